// ReQueryData: re-reads the caller's result set after an update through the
// common functions and tells the user, in red on `ctl`, when the data has
// changed under them and the search starts again from the top.
//
// Tolerant as a whole. A re-read that fails is no re-read: it is answered
// like a refusal (message, false) rather than counted as a success.
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {
constexpr std::u16string_view kChangedByOthers = u"他のユーザが修正したため、先頭から検索し直します。";
}  // namespace

VBool VornSubCls::ReQueryData(Ref<Dispatch>& rs, Variant& ctl) {
  auto hold = keepAlive();
  Tolerant region;
  if (region.valueOr(false, [&] { return static_cast<bool>(funcs().ReQueryData(rs)); })) return vTrue;
  region.step([&] {
    std::u16string msg(kChangedByOthers);
    this->ErrMsg(ctl, msg);
  });
  return vFalse;
}

}  // namespace vorn
