// JSON forms of automation values and of call outcomes.
//
// Every value is an object naming its kind:
//   {"type":"String","value":"abc"}  {"type":"I2","value":5}  {"type":"Bool","value":true}
//   {"type":"Date","value":"2026-12-22T10:20:30"}  {"type":"Null"}  {"type":"Empty"}
//   {"type":"Object","class":"EchoCls"}  {"type":"Object","value":null} (no object)
//   {"type":"Array","elem":"String","bounds":[{"lower":1,"upper":2}],"items":["a","b"]}
// Array items are plain JSON values, except in arrays of Variants, whose
// items are typed objects as above. Strings are UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vorn/automation/dispatch.h"

namespace vorn::ctl {

using Json = nlohmann::ordered_json;

// Extra members describing an object (a form's dump); nullopt for none.
using ObjectDescriber = std::function<std::optional<Json>(Dispatch&)>;

Json valueJson(const Variant& v, const ObjectDescriber& describe = {});
Json errorJson(const AutomationError& e);
std::string typeName(VarType t);

// Parameters whose values are secrets: their values are never printed.
bool isSecretParam(std::u16string_view name);
Json redacted(const Variant& v);

// One line of output: compact JSON, invalid UTF-8 replaced.
std::string jsonLine(const Json& j);

}  // namespace vorn::ctl
