// A common-function library for the tests that must see exactly what the
// component hands to the common functions, or choose what they answer.
//
// It registers under the common functions' ProgID. Tests that use it run on
// a thread of their own (the thread's slot then creates this class instead
// of the real one) with a registration file that names only this library.
// The test binary links the library, so the state below is the one the
// loaded class uses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vorn/automation/dispatch.h"

namespace vorn::testing {

struct ScriptedFuncState {
  // Every operation called, in order, with its arguments joined by "|"
  // ("ReadIni(file|section|key|-1)"). Tests may append their own entries.
  std::vector<std::u16string> calls;
  // ReadIni answers: "file|section|key" -> value; "" when absent.
  std::map<std::u16string, std::u16string> ini;
  // ReQueryData's answer; nullopt: it fails with error 3021.
  std::optional<bool> reQueryAnswer = true;
  // Error number ErrRollBack fails with after recording (0: none).
  int32_t errRollBackError = 0;
  // The objects ErrRollBack received: connection, query, result set.
  Ref<Dispatch> connection, query, resultset;
};

ScriptedFuncState& scriptedFunc();

}  // namespace vorn::testing
