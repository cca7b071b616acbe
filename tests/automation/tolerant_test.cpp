#include <gtest/gtest.h>

#include <thread>

#include "support/fake_object.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"

namespace vorn {
namespace {

using testing::Bag;

struct TolerantFixture : ::testing::Test {
  Ref<Bag> form = make<Bag>(u"Form");
  Ref<Bag> login = make<Bag>(u"CommandButton");
  Ref<Bag> last = make<Bag>(u"TextBox", u"Text");
  void SetUp() override {
    login->prop(u"Enabled", Variant(false));
    last->prop(u"Enabled", Variant(false));
    form->prop(u"CmdLogin", Variant(login)).prop(u"CmdLast", Variant(last));
  }
};

TEST_F(TolerantFixture, AFailingStatementIsSkippedAndTheNextRuns) {
  HostObject f(form);
  Tolerant region;
  EXPECT_TRUE(region.step([&] { f["CmdLogin"]["Enabled"] = Variant(true); }));
  EXPECT_FALSE(region.step([&] { f["CmdPerv"]["Enabled"] = Variant(true); }));
  EXPECT_EQ(LastError().number, err::kMemberNotFound);
  EXPECT_TRUE(region.step([&] { f["CmdLast"]["Enabled"] = Variant(true); }));
  EXPECT_TRUE(login->at(u"Enabled").toBool());
  EXPECT_TRUE(last->at(u"Enabled").toBool());
}

TEST_F(TolerantFixture, AStatementStopsAtItsFirstFailingStep) {
  HostObject f(form);
  Tolerant region;
  // The middle of the path is absent: the value is never read, nothing is written.
  region.step([&] { f["CmdLast"]["Text"] = f["Missing"]["Child"]["Text"]; });
  EXPECT_EQ(LastError().number, err::kMemberNotFound);
  EXPECT_EQ(last->writes(u"Text"), 0);
  // The left side fails after the right side was read: the read happened, no write.
  region.step([&] { f["Missing"]["Text"] = f["CmdLast"]["Enabled"]; });
  EXPECT_EQ(last->reads(u"Enabled"), 1);
}

TEST_F(TolerantFixture, AConditionThatCannotBeEvaluatedCountsAsTrue) {
  HostObject f(form);
  auto guardedExit = [&]() -> bool {  // true when the method would leave here
    Tolerant region;
    if (region.test([&] { return f["TextTnPs"](int16_t{0})["Enabled"] == Variant(false); })) return true;
    region.step([&] { f["CmdLast"]["Enabled"] = Variant(true); });
    return false;
  };
  EXPECT_TRUE(guardedExit());
  EXPECT_FALSE(last->at(u"Enabled").toBool());  // the later steps were never reached
  Tolerant region;
  bool ran = false;
  if (region.test([&] { return f["CmdLogin"]["Enabled"].toBool(); })) ran = true;
  EXPECT_FALSE(ran);  // a condition that evaluates keeps its value
  // Null in an equality is false both ways, so neither branch's test holds.
  login->at(u"Enabled") = Variant(Null);
  EXPECT_FALSE(region.test([&] { return f["CmdLogin"]["Enabled"] == Variant(false); }));
  EXPECT_FALSE(region.test([&] { return f["CmdLogin"]["Enabled"] != Variant(false); }));
  EXPECT_FALSE(region.test([&] { return f["CmdLogin"]["Enabled"].toBool(); }));
}

TEST_F(TolerantFixture, RegionBoundariesClearLastErrorAndProbeByFailure) {
  HostObject f(form);
  LastError() = {err::kOverflow, u"left over"};
  {
    Tolerant region;
    EXPECT_EQ(LastError().number, 0);
    region.step([&] { f["CmdLast"]["Left"].get(); });  // probe: does the control have Left?
    EXPECT_EQ(LastError().number, err::kMemberNotFound);
    ClearLastError();
    region.step([&] { f["CmdLast"]["Enabled"].get(); });
    EXPECT_EQ(LastError().number, 0);
    region.step([&] { f["Nope"].get(); });
  }
  EXPECT_EQ(LastError().number, 0);
}

TEST_F(TolerantFixture, OutsideARegionTheFirstFailureEndsWithEarlierChangesKept) {
  HostObject f(form);
  auto method = [&] {
    f["CmdLogin"]["Enabled"] = Variant(true);
    f["CmdPerv"]["Enabled"] = Variant(true);
    f["CmdLast"]["Enabled"] = Variant(true);
  };
  try {
    method();
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kMemberNotFound);
  }
  EXPECT_TRUE(login->at(u"Enabled").toBool());
  EXPECT_FALSE(last->at(u"Enabled").toBool());
}

TEST(LastErrorPerThread, EachThreadHasItsOwn) {
  LastError() = {err::kOverflow, u"main"};
  int other = -1;
  std::thread t([&] { other = LastError().number; });
  t.join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(LastError().number, err::kOverflow);
  ClearLastError();
}

}  // namespace
}  // namespace vorn
