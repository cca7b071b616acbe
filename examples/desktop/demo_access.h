// Short late-bound reads, writes and calls on the forms' objects, as the
// demo client makes them (through the members a program uses).
#pragma once

#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/error.h"

namespace vorn::demo {

inline Variant prop(Dispatch& d, std::u16string_view name) { return d.invoke(d.idOf(name), kGet, {}); }
inline void put(Dispatch& d, std::u16string_view name, Variant v) {
  std::vector<Variant> args{std::move(v)};
  d.invoke(d.idOf(name), kPut, args);
}
inline Variant invoke(Dispatch& d, std::u16string_view name, std::vector<Variant> args = {}) {
  return d.invoke(d.idOf(name), kGetOrCall, args);
}
inline void call(Dispatch& d, std::u16string_view name) { invoke(d, name); }

// The control `name` (element `index` of a control array) of `form`.
inline Dispatch& control(Dispatch& form, std::u16string_view name, int index = -1) {
  std::vector<Variant> args;
  if (index >= 0) args.emplace_back(static_cast<int16_t>(index));
  Variant v = form.invoke(form.idOf(name), kGet, args);
  if (!v.objectIf()) raise(424, std::u16string(name));
  return *v.objectIf();
}

}  // namespace vorn::demo
