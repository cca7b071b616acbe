// Method tables: typed C++ methods made callable late-bound by name.
//
// A component class declares its methods as ordinary virtual member
// functions taking every parameter by reference:
//
//   virtual std::u16string SetVerSub(std::u16string& ver, ...);
//
// and lists them once in a MethodTable, in type-library order, with their
// parameter names and types. A call by name converts each argument Variant to
// the parameter's type, calls the typed method, and writes every by-reference
// parameter back into the caller's Variant when the method changed it (also
// when the call fails: nothing already done is undone). Variant and array
// parameters are the caller's own objects, so their changes need no copy.
//
// Argument checks at the boundary: a wrong count fails with 450, a missing
// argument with 449, an argument that does not convert with the conversion's
// own error (13, 6 or 94), an array of the wrong element kind with 13.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/name_index.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/export/vornauto.h"

namespace vorn {

namespace detail {

[[noreturn]] VORNAUTO_EXPORT void raiseParamType(std::u16string_view param);
VORNAUTO_EXPORT VarType arrayElemFor(ParamType t) noexcept;

// Binds one argument Variant to a typed by-reference parameter.
template <class T> struct Binder;

template <> struct Binder<Variant> {
  Variant& v;
  Binder(Variant& a, const ParamInfo&) : v(a) {}
  Variant& ref() { return v; }
  void writeBack() {}
};

template <class T>
struct ValueBinder {
  Variant& src;
  T local;
  T original;
  ValueBinder(Variant& a, T value) : src(a), local(value), original(local) {}
  T& ref() { return local; }
  void writeBack() { if (!(local == original)) src = Variant(local); }
};

// A scalar parameter whose argument already holds exactly its kind is the
// caller's own variable for the length of the call, as a by-reference
// argument of the declared type is: what the caller's code (an event
// handler run while the method waits) stores there, the method reads at
// once. Any other argument is converted into a copy and written back.
// The caller must not change the variable's kind during the call.
template <class T>
struct ScalarBinder {
  Variant& src;
  T* live;
  T local;
  T original;
  template <class Convert>
  ScalarBinder(Variant& a, Convert convert) : src(a), live(a.getIf<T>()), local(live ? *live : convert(a)), original(local) {}
  T& ref() { return live ? *live : local; }
  void writeBack() { if (!live && !(local == original)) src = Variant(local); }
};

template <> struct Binder<std::u16string> : ValueBinder<std::u16string> {
  Binder(Variant& a, const ParamInfo&) : ValueBinder(a, a.toStr()) {}
};
template <> struct Binder<VBool> : ScalarBinder<VBool> {
  Binder(Variant& a, const ParamInfo&) : ScalarBinder(a, [](const Variant& v) { return v.toVBool(); }) {}
  void writeBack() { if (!live && local.raw != original.raw) src = Variant(local); }
};
template <> struct Binder<int16_t> : ScalarBinder<int16_t> {
  Binder(Variant& a, const ParamInfo&) : ScalarBinder(a, [](const Variant& v) { return v.toI2(); }) {}
};
template <> struct Binder<int32_t> : ScalarBinder<int32_t> {
  Binder(Variant& a, const ParamInfo&) : ScalarBinder(a, [](const Variant& v) { return v.toI4(); }) {}
};
template <> struct Binder<float> : ScalarBinder<float> {
  Binder(Variant& a, const ParamInfo&) : ScalarBinder(a, [](const Variant& v) { return v.toR4(); }) {}
};

template <> struct Binder<SafeArray> {
  SafeArray& a;
  Binder(Variant& v, const ParamInfo& p) : a(check(v, p)) {}
  static SafeArray& check(Variant& v, const ParamInfo& p) {
    if (!v.isArray() || v.array().elemType() != arrayElemFor(p.type)) raiseParamType(p.name);
    return v.array();
  }
  SafeArray& ref() { return a; }
  void writeBack() {}
};

// Object parameters (the database types): Empty and Nothing bind as none.
template <> struct Binder<Ref<Dispatch>> {
  Variant& src;
  Ref<Dispatch> local;
  Ref<Dispatch> original;
  Binder(Variant& v, const ParamInfo& p) : src(v), local(bind(v, p)), original(local) {}
  static Ref<Dispatch> bind(const Variant& v, const ParamInfo& p) {
    if (v.isEmpty()) return nullptr;
    if (!v.isObject()) raiseParamType(p.name);
    return v.toObject();
  }
  Ref<Dispatch>& ref() { return local; }
  void writeBack() { if (!(local == original)) src = Variant(local); }
};

template <class M> struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  static constexpr size_t arity = sizeof...(A);
  template <size_t I> using Arg = std::remove_cvref_t<std::tuple_element_t<I, std::tuple<A...>>>;
};

template <class R> Variant toResult(R&& r) { return Variant(std::forward<R>(r)); }

// Binds one argument; a conversion failure gains the context line
// "argument N (name)" and otherwise reaches the caller unchanged.
VORNAUTO_EXPORT std::u16string argumentContext(size_t index, std::u16string_view name);
template <class B>
B bindArgument(Variant& a, const ParamInfo& p, size_t index) {
  try {
    return B(a, p);
  } catch (AutomationError& e) {
    e.addContext(argumentContext(index, p.name));
    throw;
  }
}

template <auto Fn, size_t... I>
Variant callTyped(Dispatch& self, [[maybe_unused]] std::span<Variant> args,
                  [[maybe_unused]] std::span<const ParamInfo> params, std::index_sequence<I...>) {
  using T = MethodTraits<decltype(Fn)>;
  auto& obj = static_cast<typename T::Class&>(self);
  std::tuple<Binder<typename T::template Arg<I>>...> b{
      bindArgument<Binder<typename T::template Arg<I>>>(args[I], params[I], I)...};
  auto writeBack = [&] { (std::get<I>(b).writeBack(), ...); };
  try {
    if constexpr (std::is_void_v<typename T::Result>) {
      (obj.*Fn)(std::get<I>(b).ref()...);
      writeBack();
      return Variant();
    } else {
      Variant r = toResult((obj.*Fn)(std::get<I>(b).ref()...));
      writeBack();
      return r;
    }
  } catch (...) {
    writeBack();
    throw;
  }
}

}  // namespace detail

using Thunk = Variant (*)(Dispatch& self, std::span<Variant> args, std::span<const ParamInfo> params);

// The thunk of a typed method: `thunk<&VornSubCls::SetVerSub>`.
template <auto Fn>
Variant thunk(Dispatch& self, std::span<Variant> args, std::span<const ParamInfo> params) {
  using T = detail::MethodTraits<decltype(Fn)>;
  return detail::callTyped<Fn>(self, args, params, std::make_index_sequence<T::arity>{});
}

struct MethodEntry {
  MemberInfo info;
  Thunk call;
  size_t arity;  // parameters of the typed method, checked against info
};

template <auto Fn>
MethodEntry method(std::u16string_view name, std::vector<ParamInfo> params, ParamType result) {
  return MethodEntry{MemberInfo{name, std::move(params), result}, &thunk<Fn>,
                     detail::MethodTraits<decltype(Fn)>::arity};
}

// A class's methods in type-library order; member ids are positions + 1.
class VORNAUTO_EXPORT MethodTable {
 public:
  // Methods named in `notBuilt` are listed with MemberInfo::built false.
  MethodTable(std::u16string_view className, std::vector<MethodEntry> entries,
              std::span<const std::u16string_view> notBuilt = {});

  std::u16string_view className() const noexcept { return className_; }
  DispId idOf(std::u16string_view name) const;
  std::span<const MemberInfo> members() const noexcept { return infos_; }
  // Checks the arguments and calls the method, holding a reference on self.
  Variant invoke(Dispatch& self, DispId id, uint8_t kind, std::span<Variant> args) const;

 private:
  std::u16string_view className_;
  std::vector<MethodEntry> entries_;
  std::vector<MemberInfo> infos_;
  NameIndex ids_;  // matched without regard to case
};

// Base of the component classes: Dispatch answered from a MethodTable.
class VORNAUTO_EXPORT TableDispatch : public Dispatch {
 public:
  std::u16string_view className() const override { return table().className(); }
  DispId idOf(std::u16string_view name) const override { return table().idOf(name); }
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override {
    return table().invoke(*this, id, kind, args);
  }
  std::span<const MemberInfo> members() const override { return table().members(); }

 protected:
  virtual const MethodTable& table() const = 0;
  // Taken at the top of every method body: the object stays alive for the
  // whole call even if its caller drops the last reference meanwhile.
  Ref<const Object> keepAlive() const { return Ref<const Object>(this); }
  // The answer of a method whose subsystem is not built yet.
  [[noreturn]] void notBuilt(std::u16string_view method) const;
};

}  // namespace vorn
