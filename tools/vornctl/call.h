// One late-bound call and its JSON record.
//
// The call looks the member up by name (Dispatch::idOf) and invokes it as a
// method that may return a value (kMethod | kGet) with the argument Variants
// as they are: the callee's write-back lands in them. An automation error
// of the lookup or of the call is captured in the outcome, never thrown.
// When a call fails with a conversion error (13, 6, 94) and an argument does
// not convert to its parameter's type, the error gains a context line naming
// that argument: the boundary's own message does not say which one it was.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "json_output.h"
#include "session.h"
#include "vorn/automation/dispatch.h"

namespace vorn::ctl {

struct CallOutcome {
  Variant result;
  std::optional<AutomationError> error;
  std::vector<std::u16string> paramNames;  // from the member table, when it lists the method
  std::vector<ParamType> paramTypes;
};

CallOutcome callLateBound(Dispatch& obj, std::u16string_view method, std::span<Variant> args);

// An argument to show after the call: its position (0-based) and, in a
// script, the variable it came from.
struct ShownArg {
  size_t index;
  std::string var;
};

// {"object":..., "method":..., "result"|"error":..., "args":[...]}; the
// values of secret parameters (passwords) are replaced by "redacted". With
// `before` (the arguments as they were passed) only the arguments whose
// value the call changed are listed.
Json callRecord(const std::string& object, const std::string& method, const CallOutcome& outcome,
                std::span<const Variant> args, const std::vector<ShownArg>& shown, const Session& session,
                const std::vector<Variant>* before = nullptr);

// Whether a call left a value as it was: the same object, or the same kind
// and value (arrays element by element).
bool sameValue(const Variant& a, const Variant& b);

}  // namespace vorn::ctl
