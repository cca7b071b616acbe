// Menu items and lines: the two kinds of control without Left/Top/Width/Height.
#include "control_members.h"
#include "controls.h"

namespace vorn::host {

// Built once, on the first call, and shared by all instances. Scripts see the class name Menu, and
// because Caption is the default member, a value assigned to the item itself lands in Caption.
const MemberTable& MenuItem::table() const {
  static const MemberTable t = [] {
    TableBuilder<MenuItem> b(u"Menu");
    addIdentity(b);
    b.rw(u"Caption", [](MenuItem& s) { return Variant(s.caption); },
         [](MenuItem& s, const Variant& v) { s.caption = toText(v); }, kPersist | kIsDefault);
    b.rw(u"Checked", [](MenuItem& s) { return Variant(s.checked); },
         [](MenuItem& s, const Variant& v) { s.checked = toFlag(v); }, kPersist);
    addVisible(b);
    addEnabled(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

// The two end points are plain single values without a range check; only BorderWidth and
// BorderStyle restrict what they accept.
const MemberTable& Line::table() const {
  static const MemberTable t = [] {
    TableBuilder<Line> b(u"Line");
    addIdentity(b);
    b.rw(u"X1", [](Line& s) { return Variant(s.x1); }, [](Line& s, const Variant& v) { s.x1 = toSingle(v); }, kPersist);
    b.rw(u"Y1", [](Line& s) { return Variant(s.y1); }, [](Line& s, const Variant& v) { s.y1 = toSingle(v); }, kPersist);
    b.rw(u"X2", [](Line& s) { return Variant(s.x2); }, [](Line& s, const Variant& v) { s.x2 = toSingle(v); }, kPersist);
    b.rw(u"Y2", [](Line& s) { return Variant(s.y2); }, [](Line& s, const Variant& v) { s.y2 = toSingle(v); }, kPersist);
    b.rw(u"BorderColor", [](Line& s) { return Variant(s.borderColor); },
         [](Line& s, const Variant& v) { s.borderColor = toLong(v); }, kPersist);
    b.rw(u"BorderWidth", [](Line& s) { return Variant(s.borderWidth); },
         [](Line& s, const Variant& v) {
           // The value is narrowed to a short first and then checked, and it is stored only after
           // passing, so a refused width such as 0 or 8193 leaves the old one in place.
           int16_t w = toShort(v);
           if (w < 1 || w > 8192) raiseInvalidValue(s.displayName() + u".BorderWidth = " + numberText(w));
           s.borderWidth = w;
         },
         kPersist);
    b.rw(u"BorderStyle", [](Line& s) { return Variant(s.borderStyle); },
         [](Line& s, const Variant& v) {
           int16_t w = toShort(v);
           // Accepts 0 to 6 inclusive; 7 raises an error that names the property and the value.
           if (w < 0 || w > 6) raiseInvalidValue(s.displayName() + u".BorderStyle = " + numberText(w));
           s.borderStyle = w;
         },
         kPersist);
    // This is the default member of a line, so assigning a value to the line itself shows or hides
    // it.
    b.rw(u"Visible", [](Line& s) { return Variant(s.visible()); },
         [](Line& s, const Variant& v) { s.setVisible(toFlag(v)); }, kPersist | kIsDefault);
    addTag(b);
    return b.build();
  }();
  return t;
}

}  // namespace vorn::host
