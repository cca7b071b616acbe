// ChkTimer: the clock line, the system check every chk / sys ticks through
// the common functions, and the close after eck milliseconds.
#include <fstream>

#include "components/registry_fixture.h"
#include "forms_fixture.h"
#include "support/error_of.h"
#include "vorn/automation/datetime.h"
#include "vorn/host/model.h"

namespace vorn::forms::test {
namespace {

using vorn::testing::errorOf;

// The common functions come from the built library, through a temporary
// registration file.
class TimerTest : public vorn::testing::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
    host::runtime().reset();
    modelSetUp();
    form = makeForm({.extra = {R"({"type":"Label","name":"LabelToday","Caption":""})"}});
    host::runtime().load(*form.get());
    host::setEventHandler(*form.get(), u"Unload", [this](Dispatch&) { ++unloads; });
    ini = fromUtf8((dir_ / "vorn.ini").string());
    fm = var(form);
  }
  void TearDown() override {
    form = HostObject();
    modelTearDown();
    host::runtime().reset();
    RegistryFixture::TearDown();
  }
  void stopSystem() { std::ofstream(dir_ / "vorn.ini", std::ios::binary) << "[vorn]\r\nsysstop=1\r\n"; }
  // One timer tick with the caller's counters.
  void tick() {
    Variant hwd;
    std::u16string dbg, title = u"受注入力";
    sub->ChkTimer(fm, chk, eck, sys, hwd, ini, dbg, title, ct, ect, sysc);
  }

  Ref<VornSubCls> sub = make<VornSubCls>();
  HostObject form;
  Variant fm;
  std::u16string ini;
  int unloads = 0;
  int32_t chk = 60000, eck = 0, sys = 1000, ect = 0;
  int16_t ct = 0;
  VBool sysc = false;
};

TEST_F(TimerTest, ShowsTheClockWithTheWeekday) {
  host::runtime().setClock(makeDate({.year = 2024, .month = 1, .day = 2, .hour = 3, .minute = 4, .second = 5}));
  tick();
  EXPECT_EQ(form["LabelToday"].str(), u"2024.01.02 火 03:04:05");
  host::runtime().setClock(makeDate({.year = 2026, .month = 12, .day = 27, .hour = 23, .minute = 59, .second = 58}));
  tick();
  EXPECT_EQ(form["LabelToday"].str(), u"2026.12.27 日 23:59:58");
}

TEST_F(TimerTest, TheSystemCheckRunsEveryChkOverSysTicks) {
  stopSystem();
  for (int call = 1; call <= 59; ++call) tick();
  EXPECT_EQ(ct, 59);
  EXPECT_EQ(unloads, 0);
  EXPECT_FALSE(static_cast<bool>(sysc));
  tick();
  EXPECT_EQ(ct, 0);
  EXPECT_TRUE(static_cast<bool>(sysc));
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(host::runtime().forms().empty());
}

TEST_F(TimerTest, ARunningSystemKeepsTheForm) {
  // No INI file: the system runs on. sysc is only ever set, never cleared.
  chk = 3000;
  for (int call = 1; call <= 7; ++call) tick();
  EXPECT_EQ(ct, 1);
  EXPECT_EQ(unloads, 0);
  EXPECT_FALSE(static_cast<bool>(sysc));
}

TEST_F(TimerTest, TheFormClosesAfterEckWithoutActivity) {
  eck = 300000;
  chk = 1000000;
  for (int call = 1; call <= 299; ++call) tick();
  EXPECT_EQ(ect, 299000);
  EXPECT_EQ(unloads, 0);
  tick();
  EXPECT_EQ(ect, 0);
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(static_cast<bool>(sysc));
}

TEST_F(TimerTest, EckZeroNeverClosesByTime) {
  chk = 1000000;
  ect = 123;
  for (int call = 1; call <= 500; ++call) tick();
  EXPECT_EQ(ect, 123);
  EXPECT_EQ(unloads, 0);
}

TEST_F(TimerTest, BothClosesInOneTickUnloadOnce) {
  // The time step runs after the system check unloaded the form; unloading
  // an unloaded form does nothing.
  stopSystem();
  chk = 1000;
  eck = 1000;
  tick();
  EXPECT_TRUE(static_cast<bool>(sysc));
  EXPECT_EQ(ect, 0);
  EXPECT_EQ(unloads, 1);
}

TEST_F(TimerTest, FailuresLeaveEarlierStepsDone) {
  host::runtime().setClock(makeDate({.year = 2024, .month = 1, .day = 2}));
  sys = 0;
  EXPECT_EQ(errorOf([&] { tick(); }), 11);
  EXPECT_EQ(form["LabelToday"].str(), u"2024.01.02 火 00:00:00");
  EXPECT_EQ(ct, 1);

  HostObject bare = makeForm({});
  Variant b = var(bare);
  fm = b;
  sys = 1000;
  EXPECT_EQ(errorOf([&] { tick(); }), 438);
  EXPECT_EQ(ct, 1) << "nothing counted before the clock line";

  fm = Variant(u"FrmEntry");
  EXPECT_EQ(errorOf([&] { tick(); }), 424);
}

TEST_F(TimerTest, CountersAtTheirLimits) {
  // The 16-bit tick counter wraps.
  chk = INT32_MAX;
  sys = 1;
  ct = INT16_MAX;
  tick();
  EXPECT_EQ(ct, INT16_MIN);
  // The one 32-bit quotient that does not fit, and elapsed time past the
  // 32-bit range, fail with overflow instead of trapping.
  chk = INT32_MIN;
  sys = -1;
  EXPECT_EQ(errorOf([&] { tick(); }), 6);
  chk = 60000;
  sys = 1000;
  eck = 1;
  ect = INT32_MAX - 10;
  EXPECT_EQ(errorOf([&] { tick(); }), 6);
  EXPECT_EQ(unloads, 0);
}

TEST_F(TimerTest, LateBoundCountersComeBack) {
  stopSystem();
  std::vector<Variant> args{fm,           Variant(int32_t{2000}), Variant(int32_t{5000}), Variant(int32_t{1000}),
                            Variant(),    Variant(ini),           Variant(u""),           Variant(u"受注入力"),
                            Variant(int16_t{1}), Variant(int32_t{4000}), Variant(false)};
  sub->call(u"ChkTimer", args);
  EXPECT_EQ(args[8].toI2(), 0);
  EXPECT_EQ(args[9].toI4(), 0);
  EXPECT_TRUE(args[10].toBool());
  EXPECT_EQ(unloads, 1);
}

}  // namespace
}  // namespace vorn::forms::test
