// Test helper: the automation error number a statement fails with (0: none).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vorn/automation/error.h"

namespace vorn::testing {

inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

// The description of the failure ("" when the statement succeeds).
inline std::u16string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.description();
  }
  return {};
}

// The whole error (number, text, SQLSTATE, context); nullopt when none.
inline std::optional<AutomationError> failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace vorn::testing
