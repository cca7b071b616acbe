// What one vornctl run shares between its calls: literal parsing with form
// loading, and JSON output that dumps forms of the host model whole.
#pragma once

#include <string_view>

#include "json_output.h"
#include "vorn/automation/dispatch.h"

namespace vorn::ctl {

class Session {
 public:
  // A brief session shows objects by their class only (no form dumps).
  explicit Session(bool brief = false) : brief_(brief) {}
  bool brief() const { return brief_; }

  // A typed literal; form: literals load their file.
  Variant literal(std::string_view word);
  // The JSON form of a value; an object that is a form of the host model
  // carries its dump under "form".
  Json value(const Variant& v) const;

 private:
  bool brief_;
};

}  // namespace vorn::ctl
