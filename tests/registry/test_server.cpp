// A small in-process server for the registry and vornctl tests: one class,
// "VornTest.Echo", with a handful of methods covering each argument kind,
// write-back into by-reference arguments and a failing call.
#include "vorn/automation/method_table.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/component/server.h"

namespace {

vorn::ServerModule module;

const vorn::ServerClass echoClass{
    vorn::registry::Guid(VornGuid{0x5A3C9E10, 0x27B4, 0x4F6D, {0x8E, 0x11, 0x90, 0x3A, 0x6B, 0xC2, 0x1D, 0x47}}),
    u"VornTest.Echo", u"VornTest", u"EchoCls", "1.00"};

class EchoCls final : public vorn::TableDispatch {
 public:
  EchoCls() : count_(module) {}

  // Returns its argument.
  std::u16string Echo(std::u16string& s) { return s; }
  // Upper-cases `s` in place (a write-back) and returns its length.
  int32_t Upper(std::u16string& s) {
    for (char16_t& c : s)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return static_cast<int32_t>(s.size());
  }
  int32_t Add(int16_t& a, int32_t& b) { return a + b; }
  // Fills `items` as 1..n with "item1".."itemN"; returns n.
  int16_t Fill(vorn::SafeArray& items, int16_t& n) {
    items.redim(1, n, false);
    for (int16_t k = 1; k <= n; ++k) items.set(k, vorn::Variant(u"item" + vorn::fromUtf8(std::to_string(k))));
    return n;
  }
  // Negates `b` in place and returns the value it had.
  vorn::VBool Flip(vorn::VBool& b) {
    vorn::VBool old = b;
    b = vorn::VBool(!b);
    return old;
  }
  // Fails with the number and description given.
  void Raise(int32_t& n, std::u16string& msg) { vorn::raiseText(n, msg); }
  // True for the password "secret"; clears the password it was given.
  vorn::VBool Login(std::u16string& id, std::u16string& pw) {
    bool ok = !id.empty() && pw == u"secret";
    pw.clear();
    return vorn::VBool(ok);
  }
  // Exchanges two Variants; returns the kind code of the first one received.
  int16_t Swap(vorn::Variant& a, vorn::Variant& b) {
    auto kind = static_cast<int16_t>(a.type());
    std::swap(a, b);
    return kind;
  }
  float Half(float& r) { return r / 2; }

 protected:
  const vorn::MethodTable& table() const override {
    using P = vorn::ParamType;
    using vorn::method;
    static const vorn::MethodTable t(u"EchoCls", {
        method<&EchoCls::Echo>(u"Echo", {{u"s", P::String}}, P::String),
        method<&EchoCls::Upper>(u"Upper", {{u"s", P::String}}, P::Int32),
        method<&EchoCls::Add>(u"Add", {{u"a", P::Int16}, {u"b", P::Int32}}, P::Int32),
        method<&EchoCls::Fill>(u"Fill", {{u"items", P::StringArray}, {u"n", P::Int16}}, P::Int16),
        method<&EchoCls::Flip>(u"Flip", {{u"b", P::Boolean}}, P::Boolean),
        method<&EchoCls::Raise>(u"Raise", {{u"n", P::Int32}, {u"msg", P::String}}, P::None),
        method<&EchoCls::Login>(u"Login", {{u"id", P::String}, {u"pw", P::String}}, P::Boolean),
        method<&EchoCls::Swap>(u"Swap", {{u"a", P::Variant}, {u"b", P::Variant}}, P::Int16),
        method<&EchoCls::Half>(u"Half", {{u"r", P::Float32}}, P::Float32),
    });
    return t;
  }

 private:
  vorn::ModuleCount count_;
};

vorn::Ref<vorn::Dispatch> createEcho() { return vorn::make<EchoCls>(); }

}  // namespace

VORN_DEFINE_SERVER(echoClass, module, createEcho)
