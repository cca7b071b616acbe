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
// Paths hold their names by view, and a path on a named HostObject borrows
// its object: build and use a path in one statement (or while the names and
// that HostObject live). Each step's object is held while the next step runs,
// so a member that drops the form (Unload from a handler) leaves nothing
// dangling.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/variant.h"
#include "vorn/export/vornauto.h"

namespace vorn {

class Path;

// A counted reference to a caller's object; may be empty.
class VORNAUTO_EXPORT HostObject {
 public:
  HostObject() = default;
  explicit HostObject(Ref<Dispatch> o) : obj_(std::move(o)) {}

  Dispatch* get() const noexcept { return obj_.get(); }
  const Ref<Dispatch>& ref() const noexcept { return obj_; }
  explicit operator bool() const noexcept { return static_cast<bool>(obj_); }

  // A path on this object. On a named HostObject the path borrows the
  // object (the HostObject must outlive the path, as a statement's own
  // variable does); on a temporary it takes the temporary's reference.
  Path operator[](std::u16string_view name) const&;
  Path operator[](const char16_t* name) const&;
  Path operator[](const char* asciiName) const&;
  Path operator[](std::u16string_view name) &&;
  Path operator[](const char16_t* name) &&;
  Path operator[](const char* asciiName) &&;

 private:
  friend class Path;
  Ref<Dispatch> obj_;
};

// The operations of the host-object contract.
VORNAUTO_EXPORT HostObject ObjectOf(const Variant& v);  // 424 when `v` holds no object
VORNAUTO_EXPORT HostObject GetMember(const HostObject& o, std::u16string_view name, std::span<Variant> idx = {});
VORNAUTO_EXPORT Variant GetValue(const HostObject& o, std::u16string_view name, std::span<Variant> idx = {});
VORNAUTO_EXPORT void SetValue(const HostObject& o, std::u16string_view name, std::span<Variant> idx, const Variant& v);
VORNAUTO_EXPORT Variant Invoke(const HostObject& o, std::u16string_view name, std::span<Variant> args = {});
VORNAUTO_EXPORT Variant GetDefault(const HostObject& o);
VORNAUTO_EXPORT void SetDefault(const HostObject& o, const Variant& v);

class VORNAUTO_EXPORT Path {
 public:
  // A path that holds its own reference on the root.
  Path(HostObject root, std::u16string_view name) : root_(root.get()), owned_(std::move(root.obj_)) { steps_.add(Step(name)); }
  Path(HostObject root, const char* asciiName) : root_(root.get()), owned_(std::move(root.obj_)) { steps_.add(Step(asciiName)); }
  Path(const Path&) = default;
  Path(Path&&) noexcept = default;

  // Another step. On a temporary path the step is added to it in place and
  // the same temporary is handed on (nothing is moved or copied): store the
  // result by value (Path p = f["A"]["B"]), never by reference.
  Path operator[](std::u16string_view name) const& { Path p(*this); p.steps_.add(Step(name)); return p; }
  Path&& operator[](std::u16string_view name) && { steps_.add(Step(name)); return std::move(*this); }
  Path operator[](const char16_t* name) const& { return (*this)[std::u16string_view(name)]; }
  Path&& operator[](const char16_t* name) && { return std::move(*this)[std::u16string_view(name)]; }
  // Member names are ASCII in practice and may be written as plain literals.
  Path operator[](const char* asciiName) const& { Path p(*this); p.steps_.add(Step(asciiName)); return p; }
  [[gnu::always_inline]] Path&& operator[](const char* asciiName) && { steps_.add(Step(asciiName)); return std::move(*this); }
  // Index arguments of the last step: a control-array index, List(i), ...
  template <class... A>
  Path operator()(A&&... idx) const& { Path p(*this); (p.addArg(Variant(std::forward<A>(idx))), ...); return p; }
  template <class... A>
  Path&& operator()(A&&... idx) && { (addArg(Variant(std::forward<A>(idx))), ...); return std::move(*this); }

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
  friend class HostObject;
  // A path on the root of a HostObject that outlives it (the caller's
  // variable, which keeps the root alive for the whole statement): it
  // borrows the root and counts no reference.
  struct Borrow {};
  Path(Borrow, Dispatch* root, std::u16string_view name) : root_(root) { steps_.add(Step(name)); }
  [[gnu::always_inline]] Path(Borrow, Dispatch* root, const char* asciiName) : root_(root) { steps_.add(Step(asciiName)); }

  static constexpr size_t kTypicalDepth = 4;  // fm.DataCtl.Recordset.RecordCount
  // A step's name, by view: UTF-16, or ASCII widened only when looked up;
  // its index arguments are args_[firstArg, firstArg + argCount).
  struct Step {
    Step() = default;
    explicit Step(std::u16string_view n) : wide(n.data()), length(n.size()) {}
    // Inlined, so that the length of a literal is known when compiled.
    [[gnu::always_inline]] explicit Step(const char* a) : ascii(a), length(std::char_traits<char>::length(a)) {}
    const char16_t* wide = nullptr;  // else `ascii`
    const char* ascii = nullptr;
    size_t length = 0;
    uint32_t firstArg = 0;
    uint32_t argCount = 0;
  };
  // The first steps in place, deeper ones on the heap: building and moving
  // the usual path allocates nothing.
  class Steps {
   public:
    void add(Step s) {
      if (count_ < kTypicalDepth) inline_[count_] = s;
      else more_.push_back(s);
      ++count_;
    }
    size_t size() const noexcept { return count_; }
    Step& operator[](size_t k) noexcept { return k < kTypicalDepth ? inline_[k] : more_[k - kTypicalDepth]; }
    const Step& operator[](size_t k) const noexcept { return k < kTypicalDepth ? inline_[k] : more_[k - kTypicalDepth]; }
    Step& back() noexcept { return (*this)[count_ - 1]; }

   private:
    Step inline_[kTypicalDepth];
    std::vector<Step> more_;
    size_t count_ = 0;
  };

  void addArg(Variant v) {
    Step& last = steps_.back();
    if (last.argCount == 0) last.firstArg = static_cast<uint32_t>(args_.size());
    args_.push_back(std::move(v));
    ++last.argCount;
  }
  std::span<Variant> argsOf(const Step& s) const noexcept { return std::span<Variant>(args_).subspan(s.firstArg, s.argCount); }
  // Resolves steps k.. from `o` (each step's object kept alive by the
  // Variant that answered it) and performs `act` on the owner of the last.
  template <class Act>
  Variant walk(Dispatch& o, size_t k, const Act& act) const;
  Dispatch& root() const;
  // Performs `s` on `o`, its name widened on the stack when ASCII.
  static Variant perform(Dispatch& o, const Step& s, uint8_t kind, std::span<Variant> args);

  Dispatch* root_ = nullptr;
  Ref<Dispatch> owned_;  // the root's reference when the path holds one
  Steps steps_;
  // Mutable because invoking a member may write back into its index
  // arguments; the path itself never changes once built.
  mutable std::vector<Variant> args_;
};

inline Path HostObject::operator[](std::u16string_view name) const& { return Path(Path::Borrow{}, get(), name); }
inline Path HostObject::operator[](const char16_t* name) const& { return (*this)[std::u16string_view(name)]; }
[[gnu::always_inline]] inline Path HostObject::operator[](const char* asciiName) const& { return Path(Path::Borrow{}, get(), asciiName); }
inline Path HostObject::operator[](std::u16string_view name) && { return Path(std::move(*this), name); }
inline Path HostObject::operator[](const char16_t* name) && { return Path(std::move(*this), std::u16string_view(name)); }
inline Path HostObject::operator[](const char* asciiName) && { return Path(std::move(*this), asciiName); }

}  // namespace vorn
