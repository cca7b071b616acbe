// What one vornctl run shares between its calls: the forms its literals
// loaded (so that they are dumped as forms in the output) and the literal
// and JSON conversions that know about them.
#pragma once

#include <string_view>
#include <vector>

#include "json_output.h"
#include "vorn/automation/dispatch.h"

namespace vorn::ctl {

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A typed literal; form: literals load their file.
  Variant literal(std::string_view word);
  // The JSON form of a value; forms this session loaded are dumped whole.
  Json value(const Variant& v) const;

 private:
  std::vector<Ref<Dispatch>> forms_;  // kept alive, so their identity stays theirs
};

}  // namespace vorn::ctl
