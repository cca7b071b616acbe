#include <gtest/gtest.h>

#include "support/fake_object.h"
#include "vorn/web/vornweb.h"

namespace vorn {
namespace {

// A web object holding two connections, as after a successful open.
class OpenedWeb : public VornWebCls {
 public:
  OpenedWeb(Ref<Dispatch> a, Ref<Dispatch> b) {
    rdbcn_ = std::move(a);
    rdbcn2_ = std::move(b);
  }
};

TEST(VornWebRelease, ReleasingTheObjectClosesItsConnections) {
  int closed = 0;
  auto connection = [&] {
    Ref<testing::Bag> cn = make<testing::Bag>(u"rdoConnection");
    cn->method(u"Close", [&](std::span<Variant>) { ++closed; return Variant(); });
    return cn;
  };
  Ref<testing::Bag> failing = make<testing::Bag>(u"rdoConnection");
  failing->method(u"Close", [](std::span<Variant>) -> Variant { raise(err::kDeviceIo); });
  Ref<testing::Bag> rw = connection();
  {
    Ref<Dispatch> web = make<OpenedWeb>(rw, failing);
    EXPECT_EQ(rw->refCount(), 2);
  }
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rw->refCount(), 1);       // released as well as closed
  EXPECT_EQ(failing->refCount(), 1);  // a failing close still lets go
  {
    Ref<Dispatch> web = make<OpenedWeb>(connection(), connection());
  }
  EXPECT_EQ(closed, 3);
}

}  // namespace
}  // namespace vorn
