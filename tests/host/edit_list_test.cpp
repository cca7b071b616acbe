// Text boxes (text and selection) and list controls (List, ListIndex, items).
#include "host_fixture.h"
#include "vorn/host/errors.h"

namespace vorn::host::test {
namespace {

// Checks how text boxes and list controls keep their text, selection and items in step. Writing
// one member adjusts the others: a text box fits the selection to its text, and a combo box ties
// Text to ListIndex in both directions. Adding and removing items shifts ListIndex so that it
// stays on the same item. Several tests run as a sequence on one control, so the expected indices
// follow from the steps before them.
class HostEdit : public HostTest {};

constexpr std::string_view kForm = R"({
  "name": "FrmT",
  "controls": [
    {"type": "TextBox", "name": "TextData", "Text": "hello"},
    {"type": "ComboBox", "name": "ComboSQL", "list": ["alpha", "beta", "gamma"]},
    {"type": "ComboBox", "name": "ComboKind", "Style": 2, "list": ["A", "B"]},
    {"type": "ListBox", "name": "ListPick", "list": ["one", "two"]},
    {"type": "ComboBox", "name": "ComboSorted", "Sorted": true}
  ]})";

TEST_F(HostEdit, SelectionIsClampedToTheText) {
  HostObject f = formFrom(kForm);
  auto box = f[u"TextData"];
  struct Case {
    int32_t start, length;
    int32_t wantStart, wantLength;
    const char16_t* selText;
  } cases[] = {
      {0, 5, 0, 5, u"hello"}, {1, 3, 1, 3, u"ell"}, {4, 10, 4, 1, u"o"},
      {9, 2, 5, 0, u""},      {5, 0, 5, 0, u""},
  };
  // With five characters, start 4 and length 10 leave one character, and start 9 is cut to 5,
  // which leaves none.
  for (auto& c : cases) {
    // The start is written first because the length is limited by the text that follows it.
    box[u"SelStart"] = c.start;
    box[u"SelLength"] = c.length;
    EXPECT_EQ(box[u"SelStart"].i32(), c.wantStart);
    EXPECT_EQ(box[u"SelLength"].i32(), c.wantLength);
    EXPECT_EQ(box[u"SelText"].str(), c.selText);
  }
  // Only values that are too large are cut to fit; negative ones are errors.
  EXPECT_EQ(errorOf([&] { box[u"SelStart"] = -1; }).number(), errors::kInvalidPropertyValue);
  EXPECT_EQ(errorOf([&] { box[u"SelLength"] = -1; }).number(), errors::kInvalidPropertyValue);

  box[u"SelStart"] = 1;
  box[u"SelLength"] = 3;
  box[u"SelText"] = u"ipp";  // replaces "ell", caret after the insertion
  EXPECT_EQ(box[u"Text"].str(), u"hippo");
  // The caret stands after the inserted text, at 1 + 3 = 4.
  EXPECT_EQ(box[u"SelStart"].i32(), 4);
  EXPECT_EQ(box[u"SelLength"].i32(), 0);
  box[u"Text"] = u"new";  // writing the text resets the selection
  EXPECT_EQ(box[u"SelStart"].i32(), 0);
}

TEST_F(HostEdit, MaxLengthCutsWrittenTextAndChangeFiresOnRealChanges) {
  HostObject f = formFrom(kForm);
  int changes = 0;
  setEventHandler(*f[u"TextData"].object().get(), u"Change", [&](Dispatch&) { ++changes; });
  f[u"TextData"][u"MaxLength"] = 3;
  EXPECT_EQ(f[u"TextData"][u"Text"].str(), u"hello");  // existing text stays
  f[u"TextData"] = u"abcdef";
  EXPECT_EQ(f[u"TextData"][u"Text"].str(), u"abc");
  f[u"TextData"] = u"abc";
  // The only change is from "hello" to "abc": setting MaxLength leaves the text alone, and writing
  // "abc" again alters nothing.
  EXPECT_EQ(changes, 1);
}

TEST_F(HostEdit, ListIndexStaysWithinTheList) {
  HostObject f = formFrom(kForm);
  auto combo = f[u"ComboSQL"];
  EXPECT_EQ(combo[u"ListIndex"].i32(), -1);
  // Three items allow the indices -1 to 2, where -1 means that nothing is selected.
  for (int32_t bad : {-2, 3}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(errorOf([&] { combo[u"ListIndex"] = bad; }).number(), errors::kInvalidPropertyValue);
  }
  combo[u"ListIndex"] = 2;
  EXPECT_EQ(combo[u"Text"].str(), u"gamma");
  combo[u"ListIndex"] = -1;
  EXPECT_EQ(combo[u"Text"].str(), u"");
  combo[u"Text"] = u"beta";  // a text equal to an item selects it
  EXPECT_EQ(combo[u"ListIndex"].i32(), 1);
  // The match with an item is case-sensitive, so "Beta" stays as free text and no item is
  // selected.
  combo[u"Text"] = u"Beta";
  EXPECT_EQ(combo[u"ListIndex"].i32(), -1);

  EXPECT_EQ(combo[u"List"](5).str(), u"");  // beyond the end reads empty
  EXPECT_EQ(errorOf([&] { combo[u"List"](-1).get(); }).number(), errors::kInvalidPropertyIndex);
  // Reading past the end gives an empty text, but writing there is an error: List changes items
  // and does not append them.
  EXPECT_EQ(errorOf([&] { combo[u"List"](3) = u"delta"; }).number(), errors::kInvalidPropertyIndex);
  combo[u"List"](0) = u"ALPHA";
  EXPECT_EQ(combo[u"List"](0).str(), u"ALPHA");

  auto list = f[u"ListPick"];
  list[u"ListIndex"] = 1;
  EXPECT_EQ(list.str(), u"two");
  // With Style 2 the text can only be one of the items, so "C" is refused and "B" selects index 1.
  EXPECT_EQ(errorOf([&] { f[u"ComboKind"][u"Text"] = u"C"; }).number(), errors::kReadOnlyProperty);
  f[u"ComboKind"][u"Text"] = u"B";
  EXPECT_EQ(f[u"ComboKind"][u"ListIndex"].i32(), 1);
}

TEST_F(HostEdit, AddAndRemoveItemsKeepTheSelectionOnItsItem) {
  HostObject f = formFrom(kForm);
  auto combo = f[u"ComboSQL"];
  combo[u"ListIndex"] = 1;  // beta
  combo[u"AddItem"].call({Variant(u"first"), Variant(0)});
  // Inserting before beta moves it from 1 to 2, and removing that new item moves it back to 1.
  EXPECT_EQ(combo[u"ListIndex"].i32(), 2);
  EXPECT_EQ(combo[u"NewIndex"].i32(), 0);
  combo[u"AddItem"].call({Variant(u"last")});
  EXPECT_EQ(combo[u"ListCount"].i32(), 5);
  EXPECT_EQ(combo[u"List"](4).str(), u"last");
  combo[u"RemoveItem"].call({Variant(0)});
  EXPECT_EQ(combo[u"ListIndex"].i32(), 1);
  combo[u"RemoveItem"].call({Variant(1)});  // the selected item goes
  EXPECT_EQ(combo[u"ListIndex"].i32(), -1);
  // The list is now alpha, gamma, last. AddItem accepts 0 to 3, as 3 appends, so -1 and 4 fail;
  // RemoveItem gets -2 and 3, where 3 is one past the last item.
  for (int32_t bad : {-1, 4}) {
    EXPECT_EQ(errorOf([&] { combo[u"AddItem"].call({Variant(u"x"), Variant(bad)}); }).number(),
              err::kInvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { combo[u"RemoveItem"].call({Variant(bad - 1)}); }).number(), err::kInvalidProcedureCall);
  }
  combo[u"ItemData"](0) = 42;
  EXPECT_EQ(combo[u"ItemData"](0).i32(), 42);
  combo[u"Clear"].call();
  EXPECT_EQ(combo[u"ListCount"].i32(), 0);
  // Clear takes the item data away with the items, so index 0 is no longer valid.
  EXPECT_EQ(errorOf([&] { combo[u"ItemData"](0).get(); }).number(), errors::kInvalidPropertyIndex);

  // A drop-down list whose selected item goes shows no text.
  auto kind = f[u"ComboKind"];
  kind[u"ListIndex"] = 1;
  kind[u"RemoveItem"].call({Variant(1)});
  EXPECT_EQ(kind[u"ListIndex"].i32(), -1);
  EXPECT_EQ(kind[u"Text"].str(), u"");

  auto sorted = f[u"ComboSorted"];
  // The items are added out of order, and each one goes to its sorted place rather than to the
  // end.
  for (const char16_t* item : {u"pear", u"Apple", u"fig"}) sorted[u"AddItem"].call({Variant(item)});
  EXPECT_EQ(sorted[u"List"](0).str(), u"Apple");
  EXPECT_EQ(sorted[u"List"](1).str(), u"fig");
  EXPECT_EQ(sorted[u"List"](2).str(), u"pear");
}

}  // namespace
}  // namespace vorn::host::test
