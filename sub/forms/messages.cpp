// The message line of a form: NolMsg writes a normal message, ErrMsg an
// error message with a beep and a marker. Both are tolerant: a missing or
// refusing label is skipped.
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

// The host's encoding of system colour 18 (button text): 0x80000012.
const Variant kButtonTextColor(static_cast<int32_t>(0x80000012u));
const Variant kRed(int32_t{255});
constexpr std::u16string_view kErrorMarker = u"▼ ";

}  // namespace

void VornSubCls::NolMsg(Variant& ctl, std::u16string& msg) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject c = region.valueOr(HostObject{}, [&] { return ObjectOf(ctl); });
  region.step([&] { c["ForeColor"] = kButtonTextColor; });
  region.step([&] { c["Caption"] = Variant(msg); });
}

void VornSubCls::ErrMsg(Variant& ctl, std::u16string& msg) {
  auto hold = keepAlive();
  Tolerant region;
  region.step([&] { globals().call(u"Beep"); });
  HostObject c = region.valueOr(HostObject{}, [&] { return ObjectOf(ctl); });
  region.step([&] { c["ForeColor"] = kRed; });
  region.step([&] { c["Caption"] = Variant(std::u16string(kErrorMarker) + msg); });
}

}  // namespace vorn
