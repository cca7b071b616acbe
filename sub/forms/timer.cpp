// ChkTimer: the body of a form's periodic timer. It shows the clock, asks at
// longer intervals whether the system may keep running, and closes the form
// after a set time without activity. Not tolerant: a failure fails the call.
#include <cstdint>
#include <span>

#include "vorn/automation/host.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/format.h"

namespace vorn {

namespace {

constexpr std::u16string_view kClockPattern = u"yyyy.mm.dd ddd hh:mm:ss";

void unloadForm(Dispatch& services, const Variant& fm) {
  Variant form = fm;
  services.call(u"Unload", std::span<Variant>(&form, 1));
}

}  // namespace

void VornSubCls::ChkTimer(Variant& fm, int32_t& chk, int32_t& eck, int32_t& sys, Variant& hwd, std::u16string& ini,
                          std::u16string& dbg, std::u16string& title, int16_t& ct, int32_t& ect, VBool& sysc) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  Dispatch& services = globals();
  f["LabelToday"] = Variant(text::Format(services.call(u"Now"), kClockPattern));

  // The tick counter wraps like the caller's 16-bit variable.
  ct = static_cast<int16_t>(static_cast<uint16_t>(ct) + 1u);
  if (sys == 0) raise(err::kDivisionByZero);
  // The one quotient that does not fit 32 bits overflows, as 32-bit integer
  // division does in the caller's language, instead of trapping.
  if (chk == INT32_MIN && sys == -1) raise(err::kOverflow);
  if (ct >= chk / sys) {
    ct = 0;
    std::u16string common = funcs().GetIniFile(hwd, ini, dbg);
    if (!funcs().ChkSysRun(common, title)) {
      sysc = vTrue;
      unloadForm(services, fm);
    }
  }

  if (eck != 0) {
    int64_t elapsed = int64_t{ect} + sys;
    if (elapsed < INT32_MIN || elapsed > INT32_MAX) raise(err::kOverflow);
    ect = static_cast<int32_t>(elapsed);
    if (ect >= eck) {
      ect = 0;
      unloadForm(services, fm);
    }
  }
}

}  // namespace vorn
