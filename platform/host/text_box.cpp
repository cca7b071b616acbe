/*
 * Maps property names to getter and setter lambdas over the text box. Text and selection live in
 * edit, which does the work and reports back; the plain settings are fields of the box. A write is
 * converted first, then range-checked where a range applies, then stored, so a value refused on
 * the way leaves the field as it was.
 */
#include "control_members.h"
#include "controls.h"

namespace vorn::host {

std::span<const std::u16string_view> TextBox::events() const {
  static constexpr std::u16string_view kEvents[] = {u"Change", u"GotFocus", u"LostFocus"};
  return kEvents;
}

// Change fires only when edit.setText returns true; a write made directly on edit would raise no
// event.
void TextBox::setText(std::u16string_view v) {
  if (edit.setText(v)) fire(u"Change");
}

void TextBox::setSelText(std::u16string_view v) {
  if (edit.setSelText(v)) fire(u"Change");
}

const MemberTable& TextBox::table() const {
  // Built on the first call and shared by all text boxes: the lambdas capture nothing and get the
  // object as an argument.
  static const MemberTable t = [] {
    TableBuilder<TextBox> b(u"TextBox");
    addIdentity(b);
    b.rw(u"Text", [](TextBox& s) { return Variant(s.edit.text()); },
         [](TextBox& s, const Variant& v) { s.setText(toText(v)); }, kPersist | kIsDefault);
    b.rw(u"SelStart", [](TextBox& s) { return Variant(s.edit.selStart()); },
         [](TextBox& s, const Variant& v) { s.edit.setSelStart(toLong(v), s.displayName()); }, kPersist);
    b.rw(u"SelLength", [](TextBox& s) { return Variant(s.edit.selLength()); },
         [](TextBox& s, const Variant& v) { s.edit.setSelLength(toLong(v), s.displayName()); }, kPersist);
    // Writes through setSelText so that replacing the selection can fire Change; unlike SelStart
    // and SelLength it carries no kPersist.
    b.rw(u"SelText", [](TextBox& s) { return Variant(s.edit.selText()); },
         [](TextBox& s, const Variant& v) { s.setSelText(toText(v)); });
    b.rw(u"MaxLength", [](TextBox& s) { return Variant(s.edit.maxLength()); },
         [](TextBox& s, const Variant& v) { s.edit.setMaxLength(toLong(v), s.displayName()); }, kPersist);
    b.rw(u"Locked", [](TextBox& s) { return Variant(s.locked); },
         [](TextBox& s, const Variant& v) { s.locked = toFlag(v); }, kPersist);
    b.rw(u"MultiLine", [](TextBox& s) { return Variant(s.multiLine); },
         [](TextBox& s, const Variant& v) { s.multiLine = toFlag(v); }, kPersist | kDesignOnly);
    b.rw(u"PasswordChar", [](TextBox& s) { return Variant(s.passwordChar); },
         [](TextBox& s, const Variant& v) {
           std::u16string c = toText(v);
           // size() counts UTF-16 units: empty text and one unit pass, while a character that
           // needs a surrogate pair is refused.
           if (c.size() > 1) raiseInvalidValue(s.displayName() + u".PasswordChar");
           s.passwordChar = std::move(c);
         },
         kPersist);
    b.rw(u"Alignment", [](TextBox& s) { return Variant(s.alignment); },
         [](TextBox& s, const Variant& v) {
           int16_t a = toShort(v);
           // Accepts 0, 1 and 2; a 3 raises with a detail ending in ".Alignment = 3".
           if (a < 0 || a > 2) raiseInvalidValue(s.displayName() + u".Alignment = " + numberText(a));
           s.alignment = a;
         },
         kPersist);
    b.rw(u"ForeColor", [](TextBox& s) { return Variant(s.foreColor); },
         [](TextBox& s, const Variant& v) { s.foreColor = toLong(v); }, kPersist);
    b.rw(u"BackColor", [](TextBox& s) { return Variant(s.backColor); },
         [](TextBox& s, const Variant& v) { s.backColor = toLong(v); }, kPersist);
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    addFocus(b);
    addRefresh(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

}  // namespace vorn::host
