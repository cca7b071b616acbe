// The arithmetic shared by the zoom, resize and font-size methods: the
// frame allowance, the scale factors of a form against its design size and
// the scaled font size, all in single precision as the host computes them.
//
// Private to vornsub.
#pragma once

#include <cstdint>

#include "vorn/automation/host.h"

#pragma GCC visibility push(hidden)

namespace vorn::layout {

// Title bar, menu bar and borders: a design height is stored without it.
inline constexpr int32_t kFrameAllowance = 660;

struct ScaleFactors {
  float rx = 1, ry = 1;
  float r = 1;  // the smaller of the two
};

// fm.Width / w and (fm.Height - 660) / h; a zero design size fails with 11
// (division by zero), or 6 when the form's size is 0 too.
ScaleFactors scaleFactors(const HostObject& f, int32_t w, int32_t h);

// The whole part of size x r, as Int(2 x size x r) \ 2.
int32_t scaledFontSize(double size, float r);

// The host runtime's global services object.
HostObject services();

}  // namespace vorn::layout

#pragma GCC visibility pop
