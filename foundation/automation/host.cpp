#include "vorn/automation/host.h"

#include <bit>
#include <cstring>

namespace vorn {

namespace {

Dispatch& need(const HostObject& o) {
  if (!o) raise(err::kNoObject);
  return *o.get();
}

}  // namespace

HostObject ObjectOf(const Variant& v) {
  if (Dispatch* d = v.objectIf()) return HostObject(Ref<Dispatch>(d));
  if (v.isObject()) raise(err::kNoObject);
  raise(err::kObjectRequired);
}

HostObject GetMember(const HostObject& o, std::u16string_view name, std::span<Variant> idx) {
  return ObjectOf(need(o).invokeByName(name, kGetOrCall, idx));
}

Variant GetValue(const HostObject& o, std::u16string_view name, std::span<Variant> idx) {
  return need(o).invokeByName(name, kGetOrCall, idx);
}

void SetValue(const HostObject& o, std::u16string_view name, std::span<Variant> idx, const Variant& v) {
  std::vector<Variant> args(idx.begin(), idx.end());
  args.push_back(v);
  need(o).invokeByName(name, kPut, args);
}

Variant Invoke(const HostObject& o, std::u16string_view name, std::span<Variant> args) {
  return need(o).invokeByName(name, kMethod, args);
}

Variant GetDefault(const HostObject& o) { return need(o).invoke(kDefaultMember, kGet, {}); }

void SetDefault(const HostObject& o, const Variant& v) {
  Variant arg = v;
  need(o).invoke(kDefaultMember, kPut, std::span<Variant>(&arg, 1));
}

namespace {

[[gnu::noinline]] Variant performLongAscii(Dispatch& o, std::string_view ascii, uint8_t kind,
                                           std::span<Variant> args) {
  std::u16string name(ascii.begin(), ascii.end());
  return o.invokeByName(name, kind, args);
}

// Four ASCII bytes (the low half of `x`) as four UTF-16 code units.
inline uint64_t widenFour(uint64_t x) noexcept {
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

// Widens `n` ASCII bytes into `out`, eight at a time.
void widen(const char* in, size_t n, char16_t* out) noexcept {
  size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      uint64_t x;
      std::memcpy(&x, in + k, 8);
      uint64_t lo = widenFour(x & 0xFFFFFFFFu), hi = widenFour(x >> 32);
      std::memcpy(out + k, &lo, 8);
      std::memcpy(out + k + 4, &hi, 8);
    }
    if (k + 4 <= n) {
      uint32_t x;
      std::memcpy(&x, in + k, 4);
      uint64_t w = widenFour(x);
      std::memcpy(out + k, &w, 8);
      k += 4;
    }
  }
  for (; k < n; ++k) out[k] = static_cast<unsigned char>(in[k]);
}

}  // namespace

Variant Path::perform(Dispatch& o, const Step& s, uint8_t kind, std::span<Variant> args) {
  if (s.wide) return o.invokeByName(std::u16string_view(s.wide, s.length), kind, args);
  char16_t name[64];
  if (s.length > std::size(name)) return performLongAscii(o, std::string_view(s.ascii, s.length), kind, args);
  widen(s.ascii, s.length, name);
  return o.invokeByName(std::u16string_view(name, s.length), kind, args);
}

Dispatch& Path::root() const {
  if (!root_) raise(err::kNoObject);
  return *root_;
}

// Every step but the last must yield an object; `next` holds it (a counted
// reference) while the rest of the path runs on it, so a member that drops
// the form meanwhile leaves the object alive. The recursion keeps one such
// Variant per step on the stack: nothing is moved from step to step.
template <class Act>
Variant Path::walk(Dispatch& o, size_t k, const Act& act) const {
  const Step& s = steps_[k];
  if (k + 1 == steps_.size()) return act(o, s);
  Variant next = perform(o, s, kGetOrCall, argsOf(s));
  Dispatch* d = next.objectIf();
  if (!d) next.toObject();  // raises the error for what `next` holds
  return walk(*d, k + 1, act);
}

Variant Path::get() const {
  return walk(root(), 0, [this](Dispatch& o, const Step& last) { return perform(o, last, kGetOrCall, argsOf(last)); });
}

Variant Path::value() const { return get().valueOf(); }

HostObject Path::object() const { return ObjectOf(get()); }

void Path::set(const Variant& v) const {
  walk(root(), 0, [&](Dispatch& o, const Step& last) {
    if (last.argCount == 0) {
      Variant arg = v;
      return perform(o, last, kPut, std::span<Variant>(&arg, 1));
    }
    std::span<Variant> idx = argsOf(last);
    std::vector<Variant> args(idx.begin(), idx.end());
    args.push_back(v);
    return perform(o, last, kPut, args);
  });
}

Variant Path::call(std::initializer_list<Variant> args) const {
  std::vector<Variant> a(args);
  return callWith(a);
}

Variant Path::callWith(std::span<Variant> args) const {
  return walk(root(), 0, [&](Dispatch& o, const Step& last) {
    if (last.argCount == 0) return perform(o, last, kMethod, args);
    std::span<Variant> idx = argsOf(last);
    std::vector<Variant> all(idx.begin(), idx.end());
    all.insert(all.end(), args.begin(), args.end());
    return perform(o, last, kMethod, all);
  });
}

}  // namespace vorn
