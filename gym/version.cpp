#include "vorn/gym/vorngym.h"

namespace vorn {

std::u16string VornGymCls::SetVerGym(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle,
                                     std::u16string& dllcopy, std::u16string& dllverl) {
  auto hold = keepAlive();
  return frame::setVersion(funcs(), ver, verl, dlltitle, dllcopy, dllverl, kComponentTitle,
                           kComponentFileName, kComponentCopyright);
}

}  // namespace vorn
