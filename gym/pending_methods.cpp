// Methods whose subsystems are not built yet: each answers with an
// automation error naming the method. As a subsystem lands, its methods move
// to the folder named beside them in vorn/gym/vorngym.h.
#include "vorn/gym/vorngym.h"

namespace vorn {

int16_t VornGymCls::SetTrkb(SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"SetTrkb");
}

void VornGymCls::SetTrkbCtl(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"SetTrkbCtl");
}

void VornGymCls::DspTrkb(Variant&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"DspTrkb");
}

}  // namespace vorn
