// Both component classes: the control form reads and writes ctl.Text, the
// value form the Variant; a check is made only when the field needs one, and
// a failure to make it reaches the caller. Each test runs on a thread of its
// own so that the thread's common-function slot starts empty.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "components/registry_fixture.h"
#include "support/error_of.h"
#include "support/fake_object.h"
#include "vorn/sub/vornsub.h"
#include "vorn/web/vornweb.h"

namespace vorn::testing {
namespace {

template <class F>
void onFreshThread(F&& f) {
  std::thread t(std::forward<F>(f));
  t.join();
}

class Components : public RegistryFixture {};

Ref<Bag> textBox(Variant text) {
  auto b = make<Bag>(u"TextBox", u"Text");
  b->prop(u"Text", std::move(text));
  return b;
}

// With nothing registered the common-function instance cannot be made (429).
TEST_F(Components, BlankTimeFieldIsValidWithoutAnyCheck) {
  onFreshThread([] {
    auto sub = make<VornSubCls>();
    auto box = textBox(Variant(u"   "));
    Variant ctl{Ref<Dispatch>(box)}, def(u"");
    VBool nu = false;
    EXPECT_EQ(sub->ChkHH(ctl, def, nu), vTrue);
    EXPECT_EQ(box->writes(u"Text"), 0);
    EXPECT_EQ(VornSubCls::threadFuncs(), nullptr);

    auto web = make<VornWebCls>();
    Variant value;  // nothing submitted
    EXPECT_EQ(web->ChkTime(value, def, nu), vTrue);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(VornWebCls::threadFuncs(), nullptr);
  });
}

TEST_F(Components, FailureToMakeTheCheckReachesTheCallerAfterTheDefault) {
  onFreshThread([] {
    auto sub = make<VornSubCls>();
    auto box = textBox(Variant(u""));
    Variant ctl{Ref<Dispatch>(box)}, def(u"12");
    VBool nu = false, shortYear = false;
    EXPECT_EQ(errorOf([&] { sub->ChkMM(ctl, def, nu); }), 429);
    EXPECT_TRUE(box->at(u"Text").sameAs(Variant(u"12")));

    auto web = make<VornWebCls>();
    Variant value(u" ");
    EXPECT_EQ(errorOf([&] { web->ChkDate(value, def, nu, shortYear); }), 429);
    EXPECT_TRUE(value.sameAs(Variant(u"12")));
  });
}

TEST_F(Components, LateBoundCallWritesTheValueFormBack) {
  onFreshThread([] {
    auto web = make<VornWebCls>();
    std::array<Variant, 3> args{Variant(u""), Variant(u"07"), Variant(true)};
    EXPECT_EQ(errorOf([&] { web->invoke(web->idOf(u"chkdd"), kMethod, args); }), 429);
    EXPECT_TRUE(args[0].sameAs(Variant(u"07")));  // the default reached the caller's Variant

    auto sub = make<VornSubCls>();
    auto label = make<Bag>(u"Label");
    label->prop(u"Caption", Variant(u""));
    std::array<Variant, 3> subArgs{Variant(Ref<Dispatch>(label)), Variant(u""), Variant(false)};
    EXPECT_NE(errorOf([&] { sub->invoke(sub->idOf(u"ChkSC"), kMethod, subArgs); }), 0);  // no Text
  });
}

}  // namespace
}  // namespace vorn::testing
