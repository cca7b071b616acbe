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

Path::Step::Step(const char* ascii) {
  size_t n = std::char_traits<char>::length(ascii);
  if (n <= sizeof inline_ / sizeof inline_[0]) {
    for (size_t k = 0; k < n; ++k) inline_[k] = static_cast<unsigned char>(ascii[k]);
    inlineLen = static_cast<uint8_t>(n);
  } else {
    heap.assign(ascii, ascii + n);
  }
}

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
  p.steps_.emplace_back(name);
  return p;
}

Path Path::operator[](std::u16string_view name) && {
  steps_.emplace_back(name);
  return std::move(*this);
}

Path Path::operator[](const char* asciiName) const& {
  Path p(*this);
  p.steps_.emplace_back(asciiName);
  return p;
}

Path Path::operator[](const char* asciiName) && {
  steps_.emplace_back(asciiName);
  return std::move(*this);
}

Ref<Dispatch> Path::owner() const {
  Ref<Dispatch> cur = root_.ref();
  if (!cur) raise(err::kNoObject);
  for (size_t k = 0; k + 1 < steps_.size(); ++k) {
    Step& s = steps_[k];
    Variant next = cur->invokeByName(s.name(), kGetOrCall, s.args);
    cur = next.toObject();
  }
  return cur;
}

Variant Path::get() const {
  Ref<Dispatch> o = owner();
  Step& last = steps_.back();
  return o->invokeByName(last.name(), kGetOrCall, last.args);
}

Variant Path::value() const { return get().valueOf(); }

HostObject Path::object() const { return ObjectOf(get()); }

void Path::set(const Variant& v) const {
  Ref<Dispatch> o = owner();
  Step& last = steps_.back();
  if (last.args.empty()) {
    Variant arg = v;
    o->invokeByName(last.name(), kPut, std::span<Variant>(&arg, 1));
    return;
  }
  std::vector<Variant> args = last.args;
  args.push_back(v);
  o->invokeByName(last.name(), kPut, args);
}

Variant Path::call(std::initializer_list<Variant> args) const {
  std::vector<Variant> a(args);
  return callWith(a);
}

Variant Path::callWith(std::span<Variant> args) const {
  Ref<Dispatch> o = owner();
  Step& last = steps_.back();
  if (last.args.empty()) return o->invokeByName(last.name(), kMethod, args);
  std::vector<Variant> all = last.args;
  all.insert(all.end(), args.begin(), args.end());
  return o->invokeByName(last.name(), kMethod, all);
}

}  // namespace vorn
