// Query form control: CtlQueryForm opens or closes a query form's standard
// controls in one call, with the pointer and the grid's focus.
#include "form_groups.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

void VornSubCls::CtlQueryForm(Variant& fm, VBool& ena, VBool& login, int16_t& smax) {
  auto hold = keepAlive();
  // Every statement below is tolerant: an absent or refusing control is
  // skipped, and a test that cannot be evaluated counts as true.
  Tolerant region;
  const bool on = static_cast<bool>(ena);
  const Variant onValue(on);
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  auto enable = [&](auto&& path) { region.step([&] { path["Enabled"] = onValue; }); };

  if (!login) {
    // First call: the login items, pointer and focus are the caller's.
    login = vTrue;
  } else {
    for (auto name : forms::kLoginGroup) enable(f[name]);
    if (on) {
      // The grid is asked for the focus without looking whether it is
      // enabled yet; a refusal is skipped and the focus stays where it was.
      if (region.test([&] { return f["TextTnPs"](int16_t{0})["Enabled"] == Variant(false); }))
        region.step([&] { f["GridData"]["SetFocus"].call(); });
      region.step([&] { f["MousePointer"] = Variant(forms::kPointerDefault); });
    } else {
      region.step([&] { f["MousePointer"] = Variant(forms::kPointerHourglass); });
    }
    // While the operator has not logged in, nothing else is touched.
    if (region.test([&] { return f["TextTnPs"](int16_t{0})["Enabled"].toBool(); })) return;
  }

  for (auto name : forms::kQueryDataGroup) enable(f[name]);
  for (int i = 0; i <= smax; ++i) enable(f["TextSQL"](static_cast<int16_t>(i)));
}

}  // namespace vorn
