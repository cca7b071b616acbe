// Tolerant regions and the per-thread LastError.
//
// Inside a region each statement is one unit: when any step of it fails, the
// rest of that statement is skipped, LastError records the failure and the
// next statement runs. A condition that cannot be evaluated counts as true,
// so the statements it guards run and a guarded exit is taken. Opening and
// closing a region clears LastError.
//
//   Tolerant region;
//   region.step([&] { f["CmdLogin"]["Enabled"] = ena; });
//   if (region.test([&] { return f["TextTnPs"](0)["Enabled"] == false; })) return;
//
// Probe by failure: clear LastError, run the step in a region, test whether
// LastError is still none (`region.step` also answers whether it succeeded).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "vorn/automation/error.h"
#include "vorn/export/vornauto.h"

namespace vorn {

struct ErrorRecord {
  int32_t number = 0;
  std::u16string description;
  explicit operator bool() const noexcept { return number != 0; }
};

// The latest failure inside a tolerant region on this thread (0: none).
VORNAUTO_EXPORT ErrorRecord& LastError() noexcept;
VORNAUTO_EXPORT void ClearLastError() noexcept;

class VORNAUTO_EXPORT Tolerant {
 public:
  Tolerant() noexcept { ClearLastError(); }
  ~Tolerant() { ClearLastError(); }
  Tolerant(const Tolerant&) = delete;
  Tolerant& operator=(const Tolerant&) = delete;

  // Runs one statement; false when it failed (and LastError holds why).
  template <class F>
  bool step(F&& statement) {
    try {
      std::forward<F>(statement)();
      return true;
    } catch (const AutomationError& e) {
      record(e);
      return false;
    }
  }

  // Evaluates one condition; a condition that fails counts as true.
  template <class F>
  bool test(F&& condition) {
    try {
      return static_cast<bool>(std::forward<F>(condition)());
    } catch (const AutomationError& e) {
      record(e);
      return true;
    }
  }

  // Evaluates a value; on failure LastError is set and `fallback` returned.
  template <class T, class F>
  T valueOr(T fallback, F&& expr) {
    try {
      return std::forward<F>(expr)();
    } catch (const AutomationError& e) {
      record(e);
      return fallback;
    }
  }

 private:
  static void record(const AutomationError& e) noexcept;
};

}  // namespace vorn
