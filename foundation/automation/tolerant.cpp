/*
 * Keeps one error record per thread, which Tolerant::record fills from a caught AutomationError
 * and ClearLastError resets.
 */
#include "vorn/automation/tolerant.h"

namespace vorn {

ErrorRecord& LastError() noexcept {
  thread_local ErrorRecord record;
  return record;
}

void ClearLastError() noexcept {
  ErrorRecord& r = LastError();
  r.number = 0;
  r.description.clear();
}

void Tolerant::record(const AutomationError& e) noexcept {
  ErrorRecord& r = LastError();
  r.number = e.number();
  // Copying the text may throw, and noexcept would then end the program; the number is kept with
  // an empty description.
  try {
    r.description = e.description();
  } catch (...) {
    r.description.clear();
  }
}

}  // namespace vorn
