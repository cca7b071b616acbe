// Label, Frame and PictureBox: controls that show something and hold no text input.
#include "control_members.h"
#include "controls.h"

namespace vorn::host {

namespace {

// Adds the colour members shared by the controls below. With Fore false the ForeColor branch is
// discarded at compile time, so T needs no foreColor field; PictureBox relies on this.
template <bool Fore, class T>
void addColors(TableBuilder<T>& b) {
  if constexpr (Fore)
    b.rw(u"ForeColor", [](T& s) { return Variant(s.foreColor); },
         [](T& s, const Variant& v) { s.foreColor = toLong(v); }, kPersist);
  b.rw(u"BackColor", [](T& s) { return Variant(s.backColor); }, [](T& s, const Variant& v) { s.backColor = toLong(v); },
       kPersist);
}

}  // namespace

// The table is built on the first call and shared by all labels, so the accessors take the control
// as an argument and must capture nothing.
const MemberTable& Label::table() const {
  static const MemberTable t = [] {
    TableBuilder<Label> b(u"Label");
    addIdentity(b);
    // The default member: using a label as a value reads its caption, and assigning to it writes
    // the caption.
    b.rw(u"Caption", [](Label& s) { return Variant(s.caption); },
         [](Label& s, const Variant& v) { s.caption = toText(v); }, kPersist | kIsDefault);
    b.rw(u"Alignment", [](Label& s) { return Variant(s.alignment); },
         [](Label& s, const Variant& v) {
           int16_t a = toShort(v);
           // Checked before the field is written, so a refused value leaves the old one. For a
           // label named Label1, 3 fails with the text "Label1.Alignment = 3".
           if (a < 0 || a > 2) raiseInvalidValue(s.displayName() + u".Alignment = " + numberText(a));
           s.alignment = a;
         },
         kPersist);
    b.rw(u"BackStyle", [](Label& s) { return Variant(s.backStyle); },
         [](Label& s, const Variant& v) {
           int16_t a = toShort(v);
           if (a < 0 || a > 1) raiseInvalidValue(s.displayName() + u".BackStyle = " + numberText(a));
           s.backStyle = a;
         },
         kPersist);
    b.rw(u"AutoSize", [](Label& s) { return Variant(s.autoSize); },
         [](Label& s, const Variant& v) { s.autoSize = toFlag(v); }, kPersist);
    b.rw(u"WordWrap", [](Label& s) { return Variant(s.wordWrap); },
         [](Label& s, const Variant& v) { s.wordWrap = toFlag(v); }, kPersist);
    addColors<true>(b);
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    addRefresh(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

// Has the same default member as Label, but none of its layout properties.
const MemberTable& Frame::table() const {
  static const MemberTable t = [] {
    TableBuilder<Frame> b(u"Frame");
    addIdentity(b);
    b.rw(u"Caption", [](Frame& s) { return Variant(s.caption); },
         [](Frame& s, const Variant& v) { s.caption = toText(v); }, kPersist | kIsDefault);
    addColors<true>(b);
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    addRefresh(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

const MemberTable& PictureBox::table() const {
  static const MemberTable t = [] {
    TableBuilder<PictureBox> b(u"PictureBox");
    addIdentity(b);
    addColors<false>(b);
    b.rw(u"AutoRedraw", [](PictureBox& s) { return Variant(s.autoRedraw); },
         [](PictureBox& s, const Variant& v) { s.autoRedraw = toFlag(v); }, kPersist);
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    // Only PictureBox registers the focus members here; Label and Frame do not.
    addFocus(b);
    addRefresh(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

}  // namespace vorn::host
