// Dispatch: the late-bound interface of every automation object.
//
// A caller looks a member up by name (case does not matter) and invokes it
// as a property read, a property write or a method call. Arguments travel in
// a span of Variants that the callee may modify: that is the by-reference
// write-back. A property write receives its index arguments first and the new
// value last. Member id 0 is the default member (the value of the object
// used without a member name).
//
// A member that does not exist is a defined miss: idOf answers kUnknownMember
// and invoking it fails with error 438. Nothing undefined happens.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/error.h"
#include "vorn/automation/ref.h"
#include "vorn/automation/variant.h"
#include "vorn/export/vornauto.h"

namespace vorn {

using DispId = int32_t;
inline constexpr DispId kDefaultMember = 0;
inline constexpr DispId kUnknownMember = -1;

enum CallKind : uint8_t {
  kGet = 1,     // read a property (or call a method for its result)
  kMethod = 2,  // call a method
  kPut = 4,     // write a property; the value is the last argument
};
inline constexpr uint8_t kGetOrCall = kGet | kMethod;

// Description of one member, as a type library gives it.
enum class ParamType : uint8_t {
  String, Variant, Boolean, Int16, Int32, Float32,
  StringArray, Int16Array, Int32Array,
  RdoConnection, RdoQuery, RdoResultset,
  None,  // as a result: the method returns nothing
};
VORNAUTO_EXPORT std::u16string_view paramTypeName(ParamType t) noexcept;

struct ParamInfo {
  std::u16string_view name;
  ParamType type;
};

struct MemberInfo {
  std::u16string_view name;
  std::vector<ParamInfo> params;
  ParamType result = ParamType::None;
  // A property (read with kGet, written with kPut when writable) rather than
  // a method.
  bool property = false;
  bool writable = false;
  // False for a member that exists but is not built yet: it fails with 445.
  bool built = true;
};

class VORNAUTO_EXPORT Dispatch : public Object {
 public:
  // The class name, for messages ("VornSubCls", "TextBox").
  virtual std::u16string_view className() const = 0;
  // The id of a member, or kUnknownMember.
  virtual DispId idOf(std::u16string_view name) const = 0;
  // Performs the member; fails with the object's own errors.
  virtual Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) = 0;
  // The member list in table order, when the object has a fixed table.
  virtual std::span<const MemberInfo> members() const { return {}; }
  // The name of a member id, for messages.
  virtual std::u16string memberName(DispId id) const;

  // Name-based conveniences; unknown names fail with 438.
  Variant get(std::u16string_view name, std::span<Variant> args = {});
  void put(std::u16string_view name, const Variant& value);
  Variant call(std::u16string_view name, std::span<Variant> args = {});
  Variant invokeByName(std::u16string_view name, uint8_t kind, std::span<Variant> args);
};

// Fails with 438 naming the member of `obj`.
[[noreturn]] VORNAUTO_EXPORT void raiseMemberNotFound(const Dispatch& obj, std::u16string_view name);

}  // namespace vorn
