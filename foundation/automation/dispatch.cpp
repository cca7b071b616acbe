/*
 * Late-bound access to automation objects by member name. The get, put and call helpers differ
 * only in the kind flag they hand to invokeByName, which resolves the name to an id through the
 * object's own idOf and then runs its invoke. An unresolved name raises an error whose detail
 * reads "Class.Member".
 */
#include "vorn/automation/dispatch.h"

#include "vorn/automation/ustring.h"

namespace vorn {

void refAdd(const Dispatch* p) noexcept { p->addRef(); }
void refRelease(const Dispatch* p) noexcept { p->release(); }

std::u16string_view paramTypeName(ParamType t) noexcept {
  switch (t) {
    case ParamType::String: return u"string";
    case ParamType::Variant: return u"Variant";
    case ParamType::Boolean: return u"Boolean";
    case ParamType::Int16: return u"int16";
    case ParamType::Int32: return u"int32";
    case ParamType::Float32: return u"float32";
    case ParamType::StringArray: return u"string array";
    case ParamType::Int16Array: return u"int16 array";
    case ParamType::Int32Array: return u"int32 array";
    case ParamType::RdoConnection: return u"rdoConnection";
    case ParamType::RdoQuery: return u"rdoQuery";
    case ParamType::RdoResultset: return u"rdoResultset";
    case ParamType::None: return u"none";
  }
  return u"?";
}

// Ids are one-based positions in members(): with three members, id 3 names m[2] and id 4 comes out
// as "#4".
std::u16string Dispatch::memberName(DispId id) const {
  auto m = members();
  if (id >= 1 && static_cast<size_t>(id) <= m.size()) return std::u16string(m[static_cast<size_t>(id - 1)].name);
  return id == kDefaultMember ? u"(default)" : u"#" + fromUtf8(std::to_string(id));
}

void raiseMemberNotFound(const Dispatch& obj, std::u16string_view name) {
  std::u16string detail(obj.className());
  detail += u'.';
  detail += name;
  raise(err::kMemberNotFound, detail);
}

Variant Dispatch::invokeByName(std::u16string_view name, uint8_t kind, std::span<Variant> args) {
  DispId id = idOf(name);
  // Stops here so that invoke never sees the unknown id and the error can still quote the name the
  // caller used.
  if (id == kUnknownMember) raiseMemberNotFound(*this, name);
  return invoke(id, kind, args);
}

Variant Dispatch::get(std::u16string_view name, std::span<Variant> args) {
  return invokeByName(name, kGetOrCall, args);
}

void Dispatch::put(std::u16string_view name, const Variant& value) {
  // The argument span is mutable, so the const value is copied first; the span points at this
  // local and is valid only during the call.
  Variant v = value;
  invokeByName(name, kPut, std::span<Variant>(&v, 1));
}

Variant Dispatch::call(std::u16string_view name, std::span<Variant> args) {
  return invokeByName(name, kMethod, args);
}

}  // namespace vorn
