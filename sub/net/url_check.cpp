// ChkURL: whether an address can be opened with a user and password within
// a time limit, through the form's Internet transfer control.
#include "sub/net/transfer.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

VBool VornSubCls::ChkURL(Variant& Inet, std::u16string& url, std::u16string& id, std::u16string& pw, int32_t& tout) {
  auto hold = keepAlive();
  HostObject inet = ObjectOf(Inet);
  net::setLogin(inet, id, pw, tout);
  bool opened = false;
  {
    Tolerant region;
    opened = region.step([&] { inet["OpenURL"].call({Variant(url)}); });
  }
  net::closeTransfer(inet, url);
  return opened ? vTrue : vFalse;
}

}  // namespace vorn
