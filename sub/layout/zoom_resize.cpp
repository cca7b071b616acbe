// Form zoom and resize: a form shown at another size than its design size
// keeps its controls in proportion, from the design layout that SavCtlPos
// recorded (element i of each array for control position i).
//
// ResizeEntryForm and ResizeQueryForm scale positions and widths by the
// horizontal factor rx, tops by the vertical factor ry, heights and fonts by
// the smaller r; the grid takes the full vertical stretch. They walk the
// form's controls up to the first menu item (a name beginning "IDM_"),
// telling a line apart by a failing Left, then show every control. Only the
// factors can fail the call; the walk is one tolerant region, so an array
// shorter than the control collection only leaves the controls past its end
// as they are. ZoomForm sets the form to a multiple of its design size
// within the screen; HCopyResize narrows a wide form to the printable width.
#include "scale.h"
#include "vorn/automation/host.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

using layout::kFrameAllowance;

constexpr int32_t kPrintableWidth = 11450;  // twips of a hard copy
constexpr int16_t kMaximised = 2;
constexpr int16_t kNormal = 0;

// Which grid font a re-layout scales: the entry form's grid like any other
// control, the query form's header and body fonts only when they follow the
// window size.
enum class GridFont { AsControl, Fonts, Fixed };

struct DesignLayout {
  int32_t w, h;
  SafeArray &le, &tp, &wi, &he, &fo;
};

double element(const SafeArray& a, int16_t i) { return a.get(i).toR8(); }

bool startsWithMenuPrefix(const std::u16string& name) { return name.substr(0, 4) == u"IDM_"; }

void relayout(Variant& fm, DesignLayout& d, GridFont gridFont) {
  HostObject f = ObjectOf(fm);
  const layout::ScaleFactors s = layout::scaleFactors(f, d.w, d.h);
  layout::services()["DoEvents"].call();

  Tolerant region;
  const int16_t count = region.valueOr(int16_t{0}, [&] { return f["Controls"]["Count"].i16(); });
  for (int16_t i = 0; i < count; ++i) {
    auto c = [&] { return f["Controls"](i); };
    if (region.test([&] { return startsWithMenuPrefix(c()["Name"].str()); })) break;
    region.step([&] { c()["Visible"] = Variant(false); });
    ClearLastError();
    if (!region.step([&] { c()["Left"] = Variant(s.rx * element(d.le, i)); })) {
      region.step([&] { c()["X1"] = Variant(s.rx * element(d.le, i)); });
      region.step([&] { c()["Y1"] = Variant(s.ry * element(d.tp, i)); });
      region.step([&] { c()["X2"] = Variant(s.rx * element(d.wi, i)); });
      region.step([&] { c()["Y2"] = Variant(s.ry * element(d.he, i)); });
      continue;
    }
    const bool isGrid = region.test([&] { return c()["Name"].str() == u"GridData"; });
    region.step([&] { c()["Top"] = Variant(s.ry * element(d.tp, i)); });
    region.step([&] { c()["Width"] = Variant(s.rx * element(d.wi, i)); });
    region.step([&] { c()["Height"] = Variant(s.r * element(d.he, i)); });
    auto scaled = [&] { return Variant(layout::scaledFontSize(element(d.fo, i), s.r)); };
    if (!isGrid || gridFont == GridFont::AsControl) region.step([&] { c()["FontSize"] = scaled(); });
    if (!isGrid) continue;
    region.step([&] { c()["Height"] = Variant(s.ry * element(d.he, i)); });
    if (gridFont == GridFont::AsControl) {
      region.step([&] { f["GridText"]["FontSize"] = f["GridData"]["FontSize"].get(); });
    } else if (gridFont == GridFont::Fonts) {
      region.step([&] { f["GridData"]["HeadFont"]["Size"] = scaled(); });
      region.step([&] { f["GridData"]["Font"]["Size"] = scaled(); });
    }
  }
  // Every control, menu items and controls hidden before the call included.
  for (int16_t i = 0; i < count; ++i) region.step([&] { f["Controls"](i)["Visible"] = Variant(true); });
}

// r x n rounded to a whole number, halves to even.
int32_t scaledLength(float r, int32_t n) { return Variant(static_cast<double>(r) * n).toI4(); }

}  // namespace

void VornSubCls::ZoomForm(Variant& fm, int32_t& w, int32_t& h, float& r) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  HostObject screen = region.valueOr(HostObject{}, [&] { return layout::services()["Screen"].object(); });
  if (region.test([&] { return f["WindowState"].i16() == kMaximised; }))
    region.step([&] { f["WindowState"] = Variant(kNormal); });

  int32_t nw = 0, nh = 0;
  region.step([&] { nw = scaledLength(r, w); });
  if (region.test([&] { return screen["Width"].dbl() < nw; })) region.step([&] { nw = screen["Width"].i32(); });
  region.step([&] { nh = scaledLength(r, h + kFrameAllowance); });
  if (region.test([&] { return screen["Height"].dbl() < nh; })) region.step([&] { nh = screen["Height"].i32(); });

  // Moved left or up so that the far edge is on the screen, never the other way.
  if (region.test([&] { return f["Left"].dbl() + nw > screen["Width"].dbl(); }))
    region.step([&] { f["Left"] = Variant(screen["Width"].dbl() - nw); });
  if (region.test([&] { return f["Top"].dbl() + nh > screen["Height"].dbl(); }))
    region.step([&] { f["Top"] = Variant(screen["Height"].dbl() - nh); });
  region.step([&] { f["Width"] = Variant(nw); });
  region.step([&] { f["Height"] = Variant(nh); });
}

void VornSubCls::ResizeEntryForm(Variant& fm, int32_t& w, int32_t& h, SafeArray& le, SafeArray& tp, SafeArray& wi,
                                 SafeArray& he, SafeArray& fo) {
  auto hold = keepAlive();
  DesignLayout d{w, h, le, tp, wi, he, fo};
  relayout(fm, d, GridFont::AsControl);
}

void VornSubCls::ResizeQueryForm(Variant& fm, int32_t& w, int32_t& h, SafeArray& le, SafeArray& tp, SafeArray& wi,
                                 SafeArray& he, SafeArray& fo, VBool& fat) {
  auto hold = keepAlive();
  DesignLayout d{w, h, le, tp, wi, he, fo};
  relayout(fm, d, fat ? GridFont::Fonts : GridFont::Fixed);
}

void VornSubCls::HCopyResize(Variant& fm, int32_t& wi, int32_t& he) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  if (!(f["Width"].dbl() > kPrintableWidth)) return;
  if (f["WindowState"].i16() == kMaximised) f["WindowState"] = Variant(kNormal);
  if (f["Width"].dbl() > kPrintableWidth) {
    if (wi == 0) raise(err::kDivisionByZero);
    const float k = static_cast<float>(static_cast<double>(kPrintableWidth) / wi);
    f["Width"] = Variant(static_cast<double>(wi) * k);
    f["Height"] = Variant(static_cast<double>(k) * (static_cast<double>(he) + kFrameAllowance));
  }
  layout::services()["DoEvents"].call();
}

}  // namespace vorn
