// The design layout of a form: SavCtlPos records it (the form's size without
// the frame allowance, and per control position its Left, Top, Width, Height
// and font size, or a line's end points), SetCtlPos copies the design
// geometry back from a freshly loaded second instance of the same form.
//
// Both walk the control collection up to a control named exactly "IDM_";
// menu items before it have no position and record nothing. A line is the
// control whose Left fails. The walks are tolerant: an array shorter than
// the collection, or a control without some member, leaves that element or
// member as it is.
#include "scale.h"
#include "vorn/automation/host.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr std::u16string_view kWalkEnd = u"IDM_";
constexpr const char* kLineEnds[] = {"X1", "Y1", "X2", "Y2"};

}  // namespace

void VornSubCls::SavCtlPos(Variant& fm, int32_t& w, int32_t& h, SafeArray& le, SafeArray& tp, SafeArray& wi,
                           SafeArray& he, SafeArray& fo) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  w = f["Width"].i32();
  h = Variant(f["Height"].dbl() - layout::kFrameAllowance).toI4();

  Tolerant region;
  SafeArray* ends[] = {&le, &tp, &wi, &he};
  const int16_t count = region.valueOr(int16_t{0}, [&] { return f["Controls"]["Count"].i16(); });
  for (int16_t i = 0; i < count; ++i) {
    auto c = [&] { return f["Controls"](i); };
    if (region.test([&] { return c()["Name"].str() == kWalkEnd; })) break;
    ClearLastError();
    if (!region.step([&] { le.set(i, Variant(c()["Left"].i32())); })) {
      for (int k = 0; k < 4; ++k) region.step([&] { ends[k]->set(i, Variant(c()[kLineEnds[k]].i32())); });
      continue;
    }
    region.step([&] { tp.set(i, Variant(c()["Top"].i32())); });
    region.step([&] { wi.set(i, Variant(c()["Width"].i32())); });
    region.step([&] { he.set(i, Variant(c()["Height"].i32())); });
    region.step([&] { fo.set(i, Variant(c()["FontSize"].i16())); });
    // A grid's header font stands for its fonts; one without keeps FontSize.
    if (region.test([&] { return c()["Name"].str() == u"GridData"; }))
      region.step([&] { fo.set(i, Variant(f["GridData"]["HeadFont"]["Size"].i16())); });
  }
}

void VornSubCls::SetCtlPos(Variant& fm, Variant& fm2) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  HostObject d = region.valueOr(HostObject{}, [&] { return ObjectOf(fm2); });
  HostObject global = layout::services();
  region.step([&] { global["Load"].call({fm2}); });
  region.step([&] { f["Width"] = d["Width"].get(); });
  region.step([&] { f["Height"] = d["Height"].get(); });
  // A form moved past the right or bottom edge comes back onto the screen.
  if (region.test([&] { return f["Left"].dbl() + f["Width"].dbl() > global["Screen"]["Width"].dbl(); }))
    region.step([&] { f["Left"] = Variant(global["Screen"]["Width"].dbl() - f["Width"].dbl()); });
  if (region.test([&] { return f["Top"].dbl() + f["Height"].dbl() > global["Screen"]["Height"].dbl(); }))
    region.step([&] { f["Top"] = Variant(global["Screen"]["Height"].dbl() - f["Height"].dbl()); });

  const int16_t count = region.valueOr(int16_t{0}, [&] { return f["Controls"]["Count"].i16(); });
  for (int16_t i = 0; i < count; ++i) {
    auto c = [&] { return f["Controls"](i); };
    auto design = [&] { return d["Controls"](i); };
    if (region.test([&] { return c()["Name"].str() == kWalkEnd; })) break;
    ClearLastError();
    if (!region.step([&] { c()["Left"] = design()["Left"].get(); })) {
      for (const char* end : kLineEnds) region.step([&] { c()[end] = design()[end].get(); });
      continue;
    }
    for (const char* member : {"Top", "Width", "Height", "FontSize"})
      region.step([&] { c()[member] = design()[member].get(); });
    if (region.test([&] { return c()["Name"].str() == u"GridData"; })) {
      region.step([&] { f["GridData"]["HeadFont"]["Size"] = d["GridData"]["HeadFont"]["Size"].get(); });
      region.step([&] { f["GridData"]["Font"]["Size"] = d["GridData"]["Font"]["Size"].get(); });
    }
  }
  region.step([&] { global["Unload"].call({fm2}); });
}

}  // namespace vorn
