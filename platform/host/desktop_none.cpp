// Built without a desktop library: the runtime stays headless.
#include "desktop.h"

namespace vorn::host {

std::unique_ptr<Desktop> openDesktop() { return nullptr; }

}  // namespace vorn::host
