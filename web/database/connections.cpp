#include "vorn/web/vornweb.h"

namespace vorn {

// Each held connection is closed and released; a connection that fails to
// close is released all the same, since the object is going away or the
// page asked to be done with it.
void VornWebCls::closeConnections() noexcept {
  for (Ref<Dispatch>* cn : {&rdbcn_, &rdbcn2_}) {
    if (!*cn) continue;
    try {
      (*cn)->call(u"Close");
    } catch (...) {
    }
    cn->reset();
  }
}

}  // namespace vorn
