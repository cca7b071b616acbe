// ZoomForm, ResizeEntryForm, ResizeQueryForm, HCopyResize, SavCtlPos and
// SetCtlPos on the in-memory model.
#include "layout_fixture.h"

namespace vorn::layout::test {
namespace {

// An entry form designed 6000 x 5160 (4500 without the frame allowance):
// a label, a login box, a line, the cell grid and its editor (hidden), a
// menu item, and a hidden label after the menu item.
constexpr const char* kEntryForm = R"({"name": "FrmEntry", "Left": 2000, "Top": 1000, "Width": 6000, "Height": 5160,
  "controls": [
    {"type": "Label", "name": "LabelMsg", "Left": 120, "Top": 120, "Width": 3000, "Height": 300, "Font": {"Size": 9}},
    {"type": "TextBox", "name": "TextTnPs", "index": 0, "Left": 120, "Top": 600, "Width": 1200, "Height": 330,
     "Font": {"Size": 11}},
    {"type": "Line", "name": "LineTop", "X1": 0, "Y1": 900, "X2": 6000, "Y2": 900},
    {"type": "CellGrid", "name": "GridData", "Left": 120, "Top": 1200, "Width": 5760, "Height": 3000,
     "Font": {"Size": 9}},
    {"type": "TextBox", "name": "GridText", "Visible": false, "Left": 0, "Top": 0, "Width": 900, "Height": 240,
     "Font": {"Size": 9}},
    {"type": "Menu", "name": "IDM_EXIT", "Caption": "終了"},
    {"type": "Label", "name": "LabelAfter", "Visible": false, "Left": 500, "Top": 500, "Width": 700, "Height": 200}
  ]})";

// A query form with a data-bound grid whose header font is 9 and body font 10.
constexpr const char* kQueryForm = R"({"name": "FrmQuery", "Width": 6000, "Height": 5160, "controls": [
    {"type": "Label", "name": "LabelMsg", "Left": 120, "Top": 120, "Width": 3000, "Height": 300, "Font": {"Size": 9}},
    {"type": "DataControl", "name": "DataCtl", "Left": 0, "Top": 4500, "Width": 2000, "Height": 300,
     "fields": [{"name": "code", "type": 202}], "rows": [["A"]]},
    {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl", "Left": 120, "Top": 600, "Width": 5760,
     "Height": 3000, "Font": {"Size": 10}, "HeadFont": {"Size": 9}}
  ]})";

// Fixture that loads a form and records its design layout in d. The resize helpers pass those
// recorded values on, so load() must run before the form is resized.
class Resize : public LayoutTest {
 protected:
  // The default of 7 is the number of controls in kEntryForm; the query form needs 3. A fresh
  // Layout on each load keeps values of an earlier form out.
  void load(const char* json, int32_t elements = 7) {
    f = formFrom(json);
    fm = var(f);
    d = Layout(elements);
    sub->SavCtlPos(fm, d.w, d.h, d.le, d.tp, d.wi, d.he, d.fo);
  }
  // Takes the outer size. A height written as 2250 + 660 is half of the 4500 design height plus
  // the frame allowance, which does not scale here.
  void sizeTo(double width, double height) {
    f["Width"] = Variant(width);
    f["Height"] = Variant(height);
  }
  void resizeEntry() { sub->ResizeEntryForm(fm, d.w, d.h, d.le, d.tp, d.wi, d.he, d.fo); }
  void resizeQuery(bool fat) {
    VBool v(fat);
    sub->ResizeQueryForm(fm, d.w, d.h, d.le, d.tp, d.wi, d.he, d.fo, v);
  }
  double num(const char* control, const char* member) { return f[control][member].dbl(); }
  // TextTnPs is a control array, so its element 0 has to be picked before a member can be read.
  double text0(const char* member) { return f["TextTnPs"](int16_t{0})[member].dbl(); }

  HostObject f;
  Variant fm;
  Layout d{7};
};

TEST_F(Resize, SavCtlPosRecordsTheDesignLayoutLinesByTheirEnds) {
  load(kEntryForm);
  EXPECT_EQ(d.w, 6000);
  EXPECT_EQ(d.h, 4500) << "without the frame allowance";
  EXPECT_EQ(d.le.get(0).toI4(), 120);
  EXPECT_EQ(d.fo.get(1).toI2(), 11);
  // A line has no width or height, so the four arrays hold X1, Y1, X2 and Y2 in the order le, tp,
  // wi, he.
  EXPECT_EQ(d.le.get(2).toI4(), 0);
  EXPECT_EQ(d.tp.get(2).toI4(), 900);
  EXPECT_EQ(d.wi.get(2).toI4(), 6000);
  EXPECT_EQ(d.he.get(2).toI4(), 900);
  EXPECT_EQ(d.fo.get(2).toI2(), 0) << "a line has no font: its element stays";
  EXPECT_EQ(d.wi.get(3).toI4(), 5760);
  EXPECT_EQ(d.le.get(5).toI4(), 0) << "a menu item has no position";
  EXPECT_EQ(d.le.get(6).toI4(), 500) << "the walk goes on after a menu item not named exactly IDM_";

  // The grid is element 2. Its body font is 10 and its header font 9, so a 9 shows which of them
  // was recorded.
  load(kQueryForm, 3);
  EXPECT_EQ(d.fo.get(2).toI2(), 9) << "the data-bound grid's header font";
}

TEST_F(Resize, TwiceTheWidthStretchesOnlyHorizontally) {
  load(kEntryForm);
  sizeTo(12000, 5160);
  resizeEntry();
  EXPECT_EQ(num("LabelMsg", "Left"), 240);
  EXPECT_EQ(num("LabelMsg", "Width"), 6000);
  EXPECT_EQ(num("LabelMsg", "Top"), 120);
  EXPECT_EQ(num("LabelMsg", "Height"), 300);
  // The font follows the smaller of the two ratios: the width ratio is 2 but the height ratio is
  // 1, so 9 stays 9.
  EXPECT_EQ(num("LabelMsg", "FontSize"), 9);
  EXPECT_EQ(num("LineTop", "X2"), 12000);
  EXPECT_EQ(num("LineTop", "Y1"), 900);
  EXPECT_EQ(num("GridData", "Height"), 3000);
  EXPECT_EQ(num("GridData", "Width"), 11520);
}

TEST_F(Resize, HalfTheHeightHalvesHeightsAndFonts) {
  load(kEntryForm);
  sizeTo(6000, 2250 + 660);
  resizeEntry();
  EXPECT_EQ(num("LabelMsg", "Height"), 150);
  EXPECT_EQ(num("LabelMsg", "Top"), 60);
  EXPECT_EQ(num("LabelMsg", "Width"), 3000);
  EXPECT_EQ(num("LabelMsg", "FontSize"), 4) << "9 x 0.5";
  // 5.5 has to become 5, the whole part; rounding would give 6.
  EXPECT_EQ(text0("FontSize"), 5) << "11 x 0.5";
  EXPECT_EQ(num("GridData", "Height"), 1500);
  EXPECT_EQ(num("GridData", "FontSize"), 4);
  EXPECT_EQ(num("GridText", "FontSize"), 4) << "the editor keeps the grid's font";
  EXPECT_EQ(num("LineTop", "Y1"), 450);
}

TEST_F(Resize, FontsTakeTheWholePartOfTheScaledSize) {
  load(kEntryForm);
  sizeTo(7200, 5400 + 660);  // 1.2 both ways
  resizeEntry();
  EXPECT_EQ(num("LabelMsg", "FontSize"), 10) << "9 x 1.2 = 10.8";
  EXPECT_EQ(text0("FontSize"), 13) << "11 x 1.2 = 13.2";
}

// The resize walk differs from SavCtlPos here: it stops laying out at the first menu item, though
// SavCtlPos records the controls after it. Visibility is set for hidden controls on both sides of
// that item.
TEST_F(Resize, EveryControlIsShownAndNothingAfterTheFirstMenuItemIsLaidOut) {
  load(kEntryForm);
  sizeTo(12000, 5160);
  resizeEntry();
  EXPECT_TRUE(f["GridText"]["Visible"].toBool()) << "hidden before the call";
  EXPECT_TRUE(f["LabelAfter"]["Visible"].toBool());
  // At twice the width a laid-out label would have moved to 1000.
  EXPECT_EQ(num("LabelAfter", "Left"), 500) << "after the first menu item";
  EXPECT_EQ(num("LabelAfter", "Width"), 700);
}

TEST_F(Resize, ShortArraysLeaveTheRestAndAZeroDesignSizeFailsFirst) {
  load(kEntryForm, 2);  // elements for the label and the login box only
  sizeTo(12000, 5160);
  resizeEntry();
  EXPECT_EQ(num("LabelMsg", "Left"), 240);
  EXPECT_EQ(text0("Left"), 240);
  EXPECT_EQ(num("GridData", "Left"), 120) << "no element: left as it is";
  EXPECT_EQ(num("LineTop", "X2"), 6000);
  EXPECT_TRUE(f["GridText"]["Visible"].toBool());

  load(kEntryForm);
  // Hidden on purpose: the resize shows controls as it goes, so a label that is still hidden
  // proves that the error came before the first control was touched.
  f["LabelMsg"]["Visible"] = Variant(false);
  sizeTo(12000, 5160);
  d.w = 0;
  EXPECT_EQ(errorOf([&] { resizeEntry(); }), err::kDivisionByZero);
  d.w = 6000;
  d.h = 0;
  // The query resize is tried with the other divisor, the design height, so both functions and
  // both ratios are covered.
  EXPECT_EQ(errorOf([&] { resizeQuery(true); }), err::kDivisionByZero);
  EXPECT_FALSE(f["LabelMsg"]["Visible"].toBool()) << "nothing touched";
  EXPECT_EQ(num("LabelMsg", "Left"), 120);
}

TEST_F(Resize, TheQueryGridFontsFollowOnlyWhenAsked) {
  load(kQueryForm, 3);
  sizeTo(6000, 2250 + 660);
  // The flag holds back only the grid's fonts. The grid's height and the label's font still follow
  // the halved form.
  resizeQuery(false);
  EXPECT_EQ(f["GridData"]["Font"]["Size"].dbl(), 10);
  EXPECT_EQ(f["GridData"]["HeadFont"]["Size"].dbl(), 9);
  EXPECT_EQ(num("GridData", "Height"), 1500);
  EXPECT_EQ(num("LabelMsg", "FontSize"), 4);

  // Both fonts become 4 from 9 x 0.5 = 4.5. Scaling the body font from its own 10 would give 5.
  resizeQuery(true);
  EXPECT_EQ(f["GridData"]["HeadFont"]["Size"].dbl(), 4) << "both from the header font's element";
  EXPECT_EQ(f["GridData"]["Font"]["Size"].dbl(), 4);
}

TEST_F(Resize, ZoomFormStaysOnTheScreen) {
  // The default screen is 15360 x 11520 twips.
  struct Case {
    double left;
    int16_t state;
    float r;
    double width, height, newLeft;
  };
  // The frame allowance is zoomed too: 1.5 x (4500 + 660) = 7740. At 3 the form would be 18000 x
  // 15480 and is cut to the screen. A form at 10000 that is 9000 wide would end at 19000, so it
  // moves left to 15360 - 9000 = 6360.
  const Case cases[] = {
      {2000, 0, 1.0f, 6000, 5160, 2000},      // design size
      {2000, 0, 1.5f, 9000, 7740, 2000},      // fits
      {2000, 0, 3.0f, 15360, 11520, 0},       // wider than the screen: screen-wide, moved to 0
      {-300, 0, 3.0f, 15360, 11520, -300},    // never moved right
      {10000, 0, 1.5f, 9000, 7740, 6360},     // right edge brought back onto the screen
      {2000, 2, 1.5f, 9000, 7740, 2000},      // a maximised form is restored first
  };
  for (const Case& c : cases) {
    // A new form for each case, since ZoomForm changes the size, position and state that the next
    // case starts from.
    f = formFrom(kEntryForm);
    fm = var(f);
    f["Left"] = Variant(c.left);
    f["WindowState"] = Variant(c.state);
    int32_t w = 6000, h = 4500;
    float r = c.r;
    sub->ZoomForm(fm, w, h, r);
    EXPECT_EQ(f["WindowState"].i16(), 0);
    EXPECT_EQ(f["Width"].dbl(), c.width) << c.r << " at " << c.left;
    EXPECT_EQ(f["Height"].dbl(), c.height) << c.r;
    EXPECT_EQ(f["Left"].dbl(), c.newLeft) << c.r << " at " << c.left;
  }
  // An empty Variant raises nothing here, unlike the zero design sizes in the resize functions.
  Variant nothing;
  int32_t w = 6000, h = 4500;
  float r = 2;
  EXPECT_EQ(errorOf([&] { sub->ZoomForm(nothing, w, h, r); }), 0) << "tolerant throughout";
}

// The limit is 11450 twips. For a maximised form the screen width decides first whether anything
// happens; once restored, the form's own width is compared.
TEST_F(Resize, HCopyResizeNarrowsOnlyWideForms) {
  f = formFrom(kEntryForm);
  fm = var(f);
  int32_t wi = 11450, he = 4500;
  f["Width"] = Variant(11000);
  f["WindowState"] = Variant(int16_t{2});
  host::runtime().setScreenSize(11450, 8000);
  sub->HCopyResize(fm, wi, he);
  EXPECT_EQ(f["WindowState"].i16(), 2) << "maximised on a screen 11450 wide: nothing happens";
  host::runtime().setScreenSize(15360, 11520);
  sub->HCopyResize(fm, wi, he);
  EXPECT_EQ(f["WindowState"].i16(), 0) << "maximised wider: restored first";
  EXPECT_EQ(f["Width"].dbl(), 11000) << "and then narrow enough";

  f = formFrom(kEntryForm);
  fm = var(f);
  // Exactly at the limit the form keeps its size; only a wider one is scaled.
  f["Width"] = Variant(11450);
  sub->HCopyResize(fm, wi, he);
  EXPECT_EQ(f["Width"].dbl(), 11450);
  EXPECT_EQ(f["Height"].dbl(), 5160);

  f["Width"] = Variant(12000);
  wi = 12000;
  sub->HCopyResize(fm, wi, he);
  EXPECT_NEAR(f["Width"].dbl(), 11450, 0.01);
  // The height shrinks by the same ratio as the width: 5160 x 11450 / 12000 = 4923.5. The
  // comparison allows a small difference because the ratio is not a whole number.
  EXPECT_NEAR(f["Height"].dbl(), 5160.0 * 11450 / 12000, 0.01);

  // Widened again because the last call narrowed the form to the limit, where nothing is left to
  // scale and the zero design width would not matter.
  f["Width"] = Variant(12000);
  wi = 0;
  EXPECT_EQ(errorOf([&] { sub->HCopyResize(fm, wi, he); }), err::kDivisionByZero);
}

TEST_F(Resize, SetCtlPosCopiesTheDesignBackAndComesOntoTheScreen) {
  load(kEntryForm);
  sizeTo(12000, 8000);
  resizeEntry();
  // After the reset to 6000 wide the form would end at 18000, past the 15360 screen, so it has to
  // move left to 9360.
  f["Left"] = Variant(12000);  // half off the right edge after the reset
  // The design values come from this second, unchanged instance of the form and not from the
  // arrays in d.
  HostObject fresh = formFrom(kEntryForm);
  Variant fm2 = var(fresh);
  sub->SetCtlPos(fm, fm2);
  EXPECT_EQ(f["Width"].dbl(), 6000);
  EXPECT_EQ(f["Height"].dbl(), 5160);
  EXPECT_EQ(f["Left"].dbl(), 15360 - 6000);
  EXPECT_EQ(num("LabelMsg", "Left"), 120);
  EXPECT_EQ(num("LabelMsg", "Height"), 300);
  EXPECT_EQ(num("LineTop", "X2"), 6000);
  EXPECT_EQ(num("GridData", "Width"), 5760);
  EXPECT_FALSE(fresh["Visible"].toBool());
  EXPECT_TRUE(host::runtime().forms().empty()) << "the second instance is unloaded again";
}

}  // namespace
}  // namespace vorn::layout::test
