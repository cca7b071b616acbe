#include "vorn/automation/host.h"

namespace vorn {

namespace {

Dispatch& need(const HostObject& o) {
  if (!o) raise(err::kNoObject);
  return *o.get();
}

}  // namespace

Path HostObject::operator[](std::u16string_view name) const { return Path(*this, name); }
Path HostObject::operator[](const char16_t* name) const { return Path(*this, std::u16string_view(name)); }
Path HostObject::operator[](const char* asciiName) const { return Path(*this, asciiName); }

Path::Step::Step(const char* a) : ascii(a), length(std::char_traits<char>::length(a)) {}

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

Path Path::operator[](std::u16string_view name) const& {
  Path p(*this);
  p.steps_.add(Step(name));
  return p;
}

Path&& Path::operator[](std::u16string_view name) && {
  steps_.add(Step(name));
  return std::move(*this);
}

Path Path::operator[](const char* asciiName) const& {
  Path p(*this);
  p.steps_.add(Step(asciiName));
  return p;
}

Path&& Path::operator[](const char* asciiName) && {
  steps_.add(Step(asciiName));
  return std::move(*this);
}

namespace {

[[gnu::noinline]] Variant performLongAscii(Dispatch& o, std::string_view ascii, uint8_t kind,
                                           std::span<Variant> args) {
  std::u16string name(ascii.begin(), ascii.end());
  return o.invokeByName(name, kind, args);
}

}  // namespace

Variant Path::perform(Dispatch& o, const Step& s, uint8_t kind, std::span<Variant> args) {
  if (s.wide) return o.invokeByName(std::u16string_view(s.wide, s.length), kind, args);
  char16_t name[64];
  if (s.length > std::size(name)) return performLongAscii(o, std::string_view(s.ascii, s.length), kind, args);
  for (size_t k = 0; k < s.length; ++k) name[k] = static_cast<unsigned char>(s.ascii[k]);
  return o.invokeByName(std::u16string_view(name, s.length), kind, args);
}

// Each step's object is kept alive by the Variant that answered it (the root
// by root_), so walking the path counts no further references.
Path::Owner Path::owner() const {
  Owner o{root_.get(), Variant()};
  if (!o.object) raise(err::kNoObject);
  for (size_t k = 0; k + 1 < steps_.size(); ++k) {
    Step& s = steps_[k];
    Variant next = perform(*o.object, s, kGetOrCall, s.args);
    Dispatch* d = next.objectIf();
    if (!d) next.toObject();  // raises the error for what `next` holds
    o.hold = std::move(next);
    o.object = d;
  }
  return o;
}

Variant Path::get() const {
  Owner o = owner();
  Step& last = steps_.back();
  return perform(*o.object, last, kGetOrCall, last.args);
}

Variant Path::value() const { return get().valueOf(); }

HostObject Path::object() const { return ObjectOf(get()); }

void Path::set(const Variant& v) const {
  Owner o = owner();
  Step& last = steps_.back();
  if (last.args.empty()) {
    Variant arg = v;
    perform(*o.object, last, kPut, std::span<Variant>(&arg, 1));
    return;
  }
  std::vector<Variant> args = last.args;
  args.push_back(v);
  perform(*o.object, last, kPut, args);
}

Variant Path::call(std::initializer_list<Variant> args) const {
  std::vector<Variant> a(args);
  return callWith(a);
}

Variant Path::callWith(std::span<Variant> args) const {
  Owner o = owner();
  Step& last = steps_.back();
  if (last.args.empty()) return perform(*o.object, last, kMethod, args);
  std::vector<Variant> all = last.args;
  all.insert(all.end(), args.begin(), args.end());
  return perform(*o.object, last, kMethod, all);
}

}  // namespace vorn
