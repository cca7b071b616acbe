// Host-object access: the caller's objects reached by member paths.
//
// A Path is a root object followed by steps, written as in the Parts:
//
//   HostObject f = ObjectOf(fm);
//   f["TextSQL"](i)["Text"] = Trim(f["TextSQL"](i)["Text"].str());
//   f["DataCtl"]["Recordset"]["RecordCount"].get();
//   f["GridData"] = f["GridText"];          // default member to default member
//   f["TextData"](0)["SetFocus"].call();
//
// Building a path does nothing; every step is resolved afresh when the path
// is read, written or invoked, so a control added or removed in between is
// seen as it is at that moment. Every step but the last must yield an object
// (else 424); the last is read (GetValue), written (SetValue) or invoked.
// Paths hold their names by view: build and use a path in one statement.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/variant.h"

namespace vorn {

class Path;

// A counted reference to a caller's object; may be empty.
class HostObject {
 public:
  HostObject() = default;
  explicit HostObject(Ref<Dispatch> o) : obj_(std::move(o)) {}

  Dispatch* get() const noexcept { return obj_.get(); }
  const Ref<Dispatch>& ref() const noexcept { return obj_; }
  explicit operator bool() const noexcept { return static_cast<bool>(obj_); }

  Path operator[](std::u16string_view name) const;
  Path operator[](const char16_t* name) const;
  Path operator[](const char* asciiName) const;

 private:
  Ref<Dispatch> obj_;
};

// The operations of the host-object contract.
HostObject ObjectOf(const Variant& v);  // 424 when `v` holds no object
HostObject GetMember(const HostObject& o, std::u16string_view name, std::span<Variant> idx = {});
Variant GetValue(const HostObject& o, std::u16string_view name, std::span<Variant> idx = {});
void SetValue(const HostObject& o, std::u16string_view name, std::span<Variant> idx, const Variant& v);
Variant Invoke(const HostObject& o, std::u16string_view name, std::span<Variant> args = {});
Variant GetDefault(const HostObject& o);
void SetDefault(const HostObject& o, const Variant& v);

class Path {
 public:
  Path(HostObject root, std::u16string_view name) : root_(std::move(root)) {
    steps_.reserve(kTypicalDepth);
    steps_.emplace_back(name);
  }
  Path(HostObject root, const char* asciiName) : root_(std::move(root)) {
    steps_.reserve(kTypicalDepth);
    steps_.emplace_back(asciiName);
  }
  Path(const Path&) = default;
  Path(Path&&) noexcept = default;

  // Another step.
  Path operator[](std::u16string_view name) const&;
  Path operator[](std::u16string_view name) &&;
  Path operator[](const char16_t* name) const& { return (*this)[std::u16string_view(name)]; }
  Path operator[](const char16_t* name) && { return std::move(*this)[std::u16string_view(name)]; }
  // Member names are ASCII in practice and may be written as plain literals.
  Path operator[](const char* asciiName) const&;
  Path operator[](const char* asciiName) &&;
  // Index arguments of the last step: a control-array index, List(i), ...
  template <class... A>
  Path operator()(A&&... idx) const& { Path p(*this); (p.steps_.back().args.emplace_back(std::forward<A>(idx)), ...); return p; }
  template <class... A>
  Path operator()(A&&... idx) && { (steps_.back().args.emplace_back(std::forward<A>(idx)), ...); return std::move(*this); }

  // GetValue of the last step: the property as read (may be an object).
  Variant get() const;
  // The value with objects replaced by their default value.
  Variant value() const;
  // GetMember: the object the path yields (424 if it yields none).
  HostObject object() const;
  // SetValue of the last step.
  void set(const Variant& v) const;
  const Path& operator=(const Variant& v) const { set(v); return *this; }
  const Path& operator=(const Path& other) const { set(other.value()); return *this; }
  // Invoke the last step as a method.
  Variant call(std::initializer_list<Variant> args = {}) const;
  Variant callWith(std::span<Variant> args) const;

  // Conversions of value() under the Variant rules.
  std::u16string str() const { return value().toStr(); }
  bool toBool() const { return value().toBool(); }
  int16_t i16() const { return value().toI2(); }
  int32_t i32() const { return value().toI4(); }
  double dbl() const { return value().toR8(); }

  friend bool operator==(const Path& a, const Variant& b) { return a.value() == b; }
  friend bool operator!=(const Path& a, const Variant& b) { return a.value() != b; }

 private:
  // A step's name: a view of a UTF-16 name, or an ASCII name widened into
  // the step itself (no allocation for the usual short names).
  struct Step {
    explicit Step(std::u16string_view n) : wide(n) {}
    explicit Step(const char* ascii);
    std::u16string_view name() const {
      if (!heap.empty()) return heap;
      return wide.data() ? wide : std::u16string_view(inline_, inlineLen);
    }
    std::u16string_view wide;
    char16_t inline_[28] = {};
    uint8_t inlineLen = 0;
    std::u16string heap;
    std::vector<Variant> args;
  };
  // Resolves every step but the last; returns the object owning the last.
  Ref<Dispatch> owner() const;

  static constexpr size_t kTypicalDepth = 4;  // fm.DataCtl.Recordset.RecordCount
  HostObject root_;
  // Mutable because invoking a member may write back into its index
  // arguments; the path itself never changes once built.
  mutable std::vector<Step> steps_;
};

}  // namespace vorn
