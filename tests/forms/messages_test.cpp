// NolMsg and ErrMsg on a form's message line.
#include "forms_fixture.h"
#include "support/error_of.h"

namespace vorn::forms::test {
namespace {

using vorn::testing::errorOf;

// Checks ErrMsg and NolMsg by what they leave behind: the label's caption, its colour and the
// runtime's beep count. SetUp builds a new form for each test and wraps its label in a Variant,
// the shape both calls take. Beeps add up within a test, so a later count includes the earlier
// ones.
constexpr int32_t kButtonText = -2147483630;  // 0x80000012
constexpr int32_t kRed = 255;

class MessagesTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    f = makeForm({});
    label = Variant(f["LabelMsg"].object().ref());
  }
  HostObject f;
  Variant label;
};

TEST_F(MessagesTest, ErrorThenNormalMessage) {
  std::u16string msg = u"該当データがありません";
  sub->ErrMsg(label, msg);
  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ 該当データがありません");
  EXPECT_EQ(f["LabelMsg"]["ForeColor"].i32(), kRed);
  EXPECT_EQ(host::runtime().beepCount(), 1);

  std::vector<Variant> args{label, Variant(u"3件")};
  sub->call(u"NolMsg", args);
  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"3件");
  EXPECT_EQ(f["LabelMsg"]["ForeColor"].i32(), kButtonText);
  // Still 1 from the ErrMsg above, because nothing resets the count in between.
  EXPECT_EQ(host::runtime().beepCount(), 1) << "a normal message makes no sound";
}

TEST_F(MessagesTest, EmptyErrorShowsTheMarkerAlone) {
  std::u16string msg;
  sub->ErrMsg(label, msg);
  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ ");
  EXPECT_EQ(host::runtime().beepCount(), 1);
}

TEST_F(MessagesTest, EachWriteStandsAlone) {
  // A text box has a colour but no caption: the colour is still written.
  Variant box(f["TextData"](int16_t{0}).object().ref());
  std::u16string msg = u"x";
  EXPECT_EQ(errorOf([&] { sub->ErrMsg(box, msg); }), 0);
  EXPECT_EQ(f["TextData"](int16_t{0})["ForeColor"].i32(), kRed);
  EXPECT_EQ(errorOf([&] { sub->NolMsg(box, msg); }), 0);
  EXPECT_EQ(f["TextData"](int16_t{0})["ForeColor"].i32(), kButtonText);
}

TEST_F(MessagesTest, NoLabelStillBeeps) {
  std::u16string msg = u"x";
  // An empty Variant, a string that merely spells the label's name, and a null object reference:
  // none of them is a control.
  for (Variant ctl : {Variant(), Variant(u"LabelMsg"), Variant(Ref<Dispatch>())}) {
    EXPECT_EQ(errorOf([&] { sub->NolMsg(ctl, msg); }), 0);
    EXPECT_EQ(errorOf([&] { sub->ErrMsg(ctl, msg); }), 0);
  }
  // ErrMsg runs once for each of the three values; NolMsg adds nothing.
  EXPECT_EQ(host::runtime().beepCount(), 3);
}

}  // namespace
}  // namespace vorn::forms::test
