/*
 * Implements the behaviour shared by list boxes and combo boxes, then publishes it as member
 * tables that callers reach by name. Entries live in two parallel vectors, items and itemData, and
 * listIndex holds the selected position, with -1 for none. A combo box also has an edit part with
 * its own text, so the setters update listIndex and the edit text together and fire Change only
 * when the edit reports a difference. The table setters convert the incoming Variant and then call
 * these methods, which do the range checks.
 */
#include <algorithm>

#include "control_members.h"
#include "controls.h"
#include "vorn/automation/ustring.h"

namespace vorn::host {

namespace {

// Compares whole strings exactly, without folding case, and returns the first match, so duplicates
// resolve to the lowest index. No match gives -1, the same value listIndex uses for no selection.
int32_t findItem(const std::vector<std::u16string>& items, std::u16string_view v) {
  auto it = std::find(items.begin(), items.end(), v);
  return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
}

[[noreturn]] void badListArg(const ListControl& s, std::u16string_view member, int32_t i) {
  raise(err::kInvalidProcedureCall, s.displayName() + u"." + std::u16string(member) + u" " + numberText(i));
}

}  // namespace

// For a combo box the edit part is the source of truth, since its text need not equal an entry. A
// list box derives its text from the selection and gives an empty string when listIndex is -1.
std::u16string ListControl::text() const {
  if (isCombo()) return edit.text();
  return listIndex >= 0 ? items[static_cast<size_t>(listIndex)] : std::u16string();
}

void ListControl::changed() {
  if (isCombo()) fire(u"Change");
}

void ListControl::setText(std::u16string_view v) {
  int32_t match = findItem(items, v);
  // In a list box, setting the text means selecting the matching entry; text that matches nothing
  // clears the selection without an error.
  if (!isCombo()) {
    listIndex = match;
    return;
  }
  // Style 2 accepts only text that is already an entry. The check runs before the edit is touched,
  // so a refused write leaves text and selection as they were.
  if (style == 2 && match < 0) raiseReadOnly(displayName() + u".Text");
  bool diff = edit.setText(v);
  // listIndex is updated before Change fires, so a handler that reads it sees the index belonging
  // to the new text.
  listIndex = match;
  if (diff) changed();
}

void ListControl::setListIndex(int32_t i) {
  // -1 is a legal value and clears the selection; with 3 entries the accepted range is -1 to 2.
  if (i < -1 || i >= count()) raiseInvalidValue(displayName() + u".ListIndex = " + numberText(i));
  listIndex = i;
  if (isCombo() && edit.setText(i >= 0 ? std::u16string_view(items[static_cast<size_t>(i)]) : std::u16string_view()))
    changed();
}

// An explicit index takes precedence over sorting, and may equal count() to append. Without one, a
// sorted list finds its own place and an unsorted list appends.
void ListControl::addItem(std::u16string item, std::optional<int32_t> index) {
  int32_t at = count();
  if (index) {
    at = *index;
    if (at < 0 || at > count()) badListArg(*this, u"AddItem", at);
  } else if (sorted) {
    std::u16string key = foldName(item);
    // The binary search relies on items already being ordered by folded name. upper_bound places a
    // new entry after those with an equal key, so equal entries keep the order in which they were
    // added.
    at = static_cast<int32_t>(std::upper_bound(items.begin(), items.end(), key,
                                               [](const std::u16string& k, const std::u16string& e) {
                                                 return k < foldName(e);
                                               }) -
                              items.begin());
  }
  items.insert(items.begin() + at, std::move(item));
  // Both vectors must grow at the same position, or ItemData would belong to the wrong entry. A
  // new entry starts with 0.
  itemData.insert(itemData.begin() + at, 0);
  // Keeps the same entry selected when it is pushed down. With listIndex 2, inserting at 1 makes
  // it 3, while inserting at 3 leaves it at 2; -1 is below every valid position and stays.
  if (listIndex >= at) ++listIndex;
  newIndex = at;
}

void ListControl::removeItem(int32_t index) {
  if (index < 0 || index >= count()) badListArg(*this, u"RemoveItem", index);
  items.erase(items.begin() + index);
  itemData.erase(itemData.begin() + index);
  if (listIndex == index) {
    listIndex = -1;
    // A drop-down list shows only a selected item; an editable box keeps its text.
    if (isCombo() && style == 2) edit.setText(u"");
  } else if (listIndex > index) {
    // The selected entry moved up by one, so its index follows it; a selection before the removed
    // entry is unaffected.
    --listIndex;
  }
  newIndex = -1;
}

void ListControl::clear() {
  items.clear();
  itemData.clear();
  listIndex = -1;
  newIndex = -1;
  // Applies to combo boxes of every style. The vectors and indexes are reset first, so a Change
  // handler already sees an empty list.
  if (isCombo() && edit.setText(u"")) changed();
}

// Sets index and text separately and fires no event, and does not check that they agree. The
// entries must be in place first, because the index is checked against count().
void ListControl::restore(std::u16string t, int32_t i) {
  if (i < -1 || i >= count()) raiseInvalidValue(displayName() + u".ListIndex = " + numberText(i));
  listIndex = i;
  if (isCombo()) edit.setText(t);
}

namespace {

// Returns the builder unbuilt so that each class can add its own members before calling finishList
// and build.
template <class T>
TableBuilder<T> listTable(std::u16string_view className) {
  TableBuilder<T> b(className);
  addIdentity(b);
  b.rw(u"Text", [](T& s) { return Variant(s.text()); }, [](T& s, const Variant& v) { s.setText(toText(v)); },
       kIsDefault);
  b.indexed(u"List", 1, 1,
            [](T& s, std::span<Variant> i) {
              int32_t k = toIndex(i[0]);
              // Reading is more lenient than writing: with 3 entries, List(3) yields an empty
              // string, but assigning to List(3) raises an error. A negative index is refused both
              // ways.
              if (k < 0) raiseBadIndex(s.displayName() + u".List(" + numberText(k) + u")");
              return Variant(k < s.count() ? s.items[static_cast<size_t>(k)] : std::u16string());
            },
            [](T& s, std::span<Variant> i, const Variant& v) {
              int32_t k = toIndex(i[0]);
              if (k < 0 || k >= s.count()) raiseBadIndex(s.displayName() + u".List(" + numberText(k) + u")");
              s.items[static_cast<size_t>(k)] = toText(v);
            });
  b.ro(u"ListCount", [](T& s) { return Variant(static_cast<int16_t>(s.count())); });
  b.rw(u"ListIndex", [](T& s) { return Variant(static_cast<int16_t>(s.listIndex)); },
       [](T& s, const Variant& v) { s.setListIndex(toIndex(v)); });
  b.indexed(u"ItemData", 1, 1,
            [](T& s, std::span<Variant> i) {
              int32_t k = toIndex(i[0]);
              if (k < 0 || k >= s.count()) raiseBadIndex(s.displayName() + u".ItemData(" + numberText(k) + u")");
              return Variant(s.itemData[static_cast<size_t>(k)]);
            },
            [](T& s, std::span<Variant> i, const Variant& v) {
              int32_t k = toIndex(i[0]);
              if (k < 0 || k >= s.count()) raiseBadIndex(s.displayName() + u".ItemData(" + numberText(k) + u")");
              s.itemData[static_cast<size_t>(k)] = toLong(v);
            });
  b.ro(u"NewIndex", [](T& s) { return Variant(static_cast<int16_t>(s.newIndex)); });
  b.method(u"AddItem", 1, 2, [](T& s, std::span<Variant> a) {
    std::optional<int32_t> at;
    // An omitted index stays nullopt, which lets addItem choose between sorted insertion and
    // appending.
    if (given(a, 1)) at = toIndex(a[1]);
    s.addItem(toText(a[0]), at);
  });
  b.method(u"RemoveItem", 1, 1, [](T& s, std::span<Variant> a) { s.removeItem(toIndex(a[0])); });
  b.method(u"Clear", 0, 0, [](T& s, std::span<Variant>) { s.clear(); });
  // The setter only stores the flag and does not reorder existing entries; addItem consults it for
  // later insertions.
  b.rw(u"Sorted", [](T& s) { return Variant(s.sorted); }, [](T& s, const Variant& v) { s.sorted = toFlag(v); },
       kPersist | kDesignOnly);
  b.rw(u"ForeColor", [](T& s) { return Variant(s.foreColor); }, [](T& s, const Variant& v) { s.foreColor = toLong(v); },
       kPersist);
  b.rw(u"BackColor", [](T& s) { return Variant(s.backColor); }, [](T& s, const Variant& v) { s.backColor = toLong(v); },
       kPersist);
  return b;
}

template <class T>
void finishList(TableBuilder<T>& b) {
  addGeometry(b);
  addVisible(b);
  addEnabled(b);
  addFont(b);
  addFocus(b);
  addRefresh(b);
  addTag(b);
}

}  // namespace

// setHandler accepts only the names listed here. The array is static because the returned span,
// and the handler keys taken from it, refer to it after the call.
std::span<const std::u16string_view> ComboBox::events() const {
  static constexpr std::u16string_view kEvents[] = {u"Change", u"GotFocus", u"LostFocus"};
  return kEvents;
}

const MemberTable& ComboBox::table() const {
  static const MemberTable t = [] {
    TableBuilder<ComboBox> b = listTable<ComboBox>(u"ComboBox");
    b.rw(u"Style", [](ComboBox& s) { return Variant(s.style); },
         [](ComboBox& s, const Variant& v) {
           int16_t st = toShort(v);
           if (st < 0 || st > 2) raiseInvalidValue(s.displayName() + u".Style = " + numberText(st));
           s.style = st;
         },
         kPersist | kDesignOnly);
    b.rw(u"Locked", [](ComboBox& s) { return Variant(s.locked); },
         [](ComboBox& s, const Variant& v) { s.locked = toFlag(v); }, kPersist);
    b.rw(u"SelStart", [](ComboBox& s) { return Variant(s.edit.selStart()); },
         [](ComboBox& s, const Variant& v) { s.edit.setSelStart(toLong(v), s.displayName()); });
    b.rw(u"SelLength", [](ComboBox& s) { return Variant(s.edit.selLength()); },
         [](ComboBox& s, const Variant& v) { s.edit.setSelLength(toLong(v), s.displayName()); });
    b.rw(u"SelText", [](ComboBox& s) { return Variant(s.edit.selText()); },
         [](ComboBox& s, const Variant& v) {
           // Style 2 refuses every write to the selected text, even one that would produce an
           // existing entry.
           if (s.style == 2) raiseReadOnly(s.displayName() + u".SelText");
           if (s.edit.setSelText(toText(v))) s.fire(u"Change");
         });
    finishList(b);
    return b.build();
  }();
  return t;
}

const MemberTable& ListBox::table() const {
  static const MemberTable t = [] {
    TableBuilder<ListBox> b = listTable<ListBox>(u"ListBox");
    finishList(b);
    return b.build();
  }();
  return t;
}

}  // namespace vorn::host
