// Entry form control: CtlEntryForm opens or closes an entry form's standard
// controls in one call, MultEnable switches its record navigation, SetEdit
// puts the cursor into one field with its text selected.
#include "form_groups.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

void VornSubCls::CtlEntryForm(Variant& fm, VBool& ena, VBool& login, int16_t& max, int16_t& smax, int16_t& qmode) {
  auto hold = keepAlive();
  // Every statement below is tolerant: an absent or refusing control is
  // skipped, and a test that cannot be evaluated counts as true.
  Tolerant region;
  const bool on = static_cast<bool>(ena);
  const Variant onValue(on);
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  auto enable = [&](auto&& path) { region.step([&] { path["Enabled"] = onValue; }); };
  auto loginAreaClosed = [&] {
    return region.test([&] { return f["TextTnPs"](int16_t{0})["Enabled"] == Variant(false); });
  };

  if (!login) {
    // First call: the login items, pointer and focus are the caller's.
    login = vTrue;
  } else {
    for (auto name : forms::kLoginGroup) enable(f[name]);
    if (on) {
      if (loginAreaClosed()) {
        // Keep the focus on an enabled input field if there is one;
        // otherwise put it on the grid or into the first field.
        bool fieldFound = false;
        for (int i = 0; i <= max; ++i) {
          auto idx = static_cast<int16_t>(i);
          if (region.test([&] { return f["TextData"](idx)["Enabled"].toBool(); })) {
            fieldFound = true;
            break;
          }
        }
        if (!fieldFound) {
          if (region.test([&] { return f["GridData"]["Enabled"].toBool(); })) {
            region.step([&] { f["GridData"]["SetFocus"].call(); });
          } else {
            region.step([&] {
              Variant first(f["TextData"](int16_t{0}).object().ref());
              SetEdit(first);
            });
          }
        }
      }
      region.step([&] { f["MousePointer"] = Variant(forms::kPointerDefault); });
    } else {
      region.step([&] { f["MousePointer"] = Variant(forms::kPointerHourglass); });
    }
    // While the operator has not logged in, nothing else is touched.
    if (region.test([&] { return f["TextTnPs"](int16_t{0})["Enabled"].toBool(); })) return;
  }

  // Closing with an edit pending over a grid cell: store the edit box's text
  // in the current cell and hide the box before the grid is disabled.
  if (!on && region.test([&] { return f["GridText"]["Visible"].toBool(); })) {
    region.step([&] { f["GridData"] = f["GridText"]; });
    region.step([&] { f["GridText"]["Visible"] = Variant(false); });
  }

  for (auto name : forms::kEntryDataGroup) enable(f[name]);
  for (int i = 0; i <= max; ++i) enable(f["TextData"](static_cast<int16_t>(i)));
  for (int i = 0; i <= smax; ++i) enable(f["TextSQL"](static_cast<int16_t>(i)));

  // Closing always closes navigation; opening opens it only in query mode 1.
  if (!on || qmode == 1) {
    region.step([&] {
      Variant form = fm;
      VBool state = on;
      MultEnable(form, state);
    });
  }
}

void VornSubCls::MultEnable(Variant& fm, VBool& ena) {
  auto hold = keepAlive();
  Tolerant region;
  const Variant onValue(static_cast<bool>(ena));
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  for (auto name : forms::kNavigationGroup) region.step([&] { f[name]["Enabled"] = onValue; });
}

void VornSubCls::SetEdit(Variant& ctl) {
  auto hold = keepAlive();
  // Enabling is not tolerant: a control without Enabled fails the call. A
  // Null Enabled is neither true nor false and is left alone.
  HostObject c = ObjectOf(ctl);
  if (c["Enabled"] == Variant(false)) c["Enabled"] = Variant(true);
  // Focus and selection are: a control that cannot take the focus still
  // gets its text selected.
  Tolerant region;
  region.step([&] { c["SetFocus"].call(); });
  region.step([&] { c["SelStart"] = Variant(int16_t{0}); });
  region.step([&] { c["SelLength"] = Variant(static_cast<int32_t>(c["Text"].str().size())); });
}

}  // namespace vorn
