/*
 * Keeps one window system pointer per thread, null until set and not owned here.
 */
#include "vorn/host/window_system.h"

namespace vorn::host {

namespace {
thread_local WindowSystem* current = nullptr;
}  // namespace

void setWindowSystem(WindowSystem* ws) noexcept { current = ws; }
WindowSystem* windowSystem() noexcept { return current; }

}  // namespace vorn::host
