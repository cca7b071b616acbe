/*
 * Measures a form against its design size, turns the smaller factor into whole font sizes, and
 * gives the layout methods one way to reach the host's global services.
 */
#include "scale.h"

#include <cmath>

#include "vorn/sub/vornsub.h"

namespace vorn::layout {

namespace {

// A single-precision quotient as the host's "/" assigned to a Single gives it.
float quotient(double a, int32_t b) {
  if (b == 0) {
    if (a == 0) raise(err::kOverflow);
    raise(err::kDivisionByZero);
  }
  return static_cast<float>(a / b);
}

}  // namespace

ScaleFactors scaleFactors(const HostObject& f, int32_t w, int32_t h) {
  ScaleFactors s;
  s.rx = quotient(f["Width"].dbl(), w);
  s.ry = quotient(f["Height"].dbl() - kFrameAllowance, h);
  s.r = s.rx < s.ry ? s.rx : s.ry;
  return s;
}

int32_t scaledFontSize(double size, float r) {
  const float doubled = 2.0f * static_cast<float>(size) * r;
  // The negated comparison also catches NaN, which would pass a plain "too large" test and reach
  // the integer cast.
  if (!(std::fabs(doubled) < 2.0e9f)) raise(err::kOverflow);
  return static_cast<int32_t>(std::floor(doubled)) / 2;
}

HostObject services() { return HostObject(Ref<Dispatch>(&VornSubCls::globals())); }

}  // namespace vorn::layout
