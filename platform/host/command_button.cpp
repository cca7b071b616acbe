/*
 * Supplies the push button's event list and its member table. Most properties simply store a
 * converted value in the control, but writing a true Value acts as a press and fires Click.
 */
#include "control_members.h"
#include "controls.h"

namespace vorn::host {

// This list replaces the one from Control, so the focus events are repeated. The array is static
// because the returned span only points to it.
std::span<const std::u16string_view> CommandButton::events() const {
  static constexpr std::u16string_view kEvents[] = {u"Click", u"GotFocus", u"LostFocus"};
  return kEvents;
}

const MemberTable& CommandButton::table() const {
  static const MemberTable t = [] {
    TableBuilder<CommandButton> b(u"CommandButton");
    addIdentity(b);
    b.rw(u"Caption", [](CommandButton& s) { return Variant(s.caption); },
         [](CommandButton& s, const Variant& v) { s.caption = toText(v); }, kPersist);
    // Holds no state: it reads as False even after True was written, and writing False does
    // nothing.
    b.rw(u"Value", [](CommandButton&) { return Variant(false); },
         [](CommandButton& s, const Variant& v) {
           if (toFlag(v)) s.fire(u"Click");
         },
         kIsDefault);
    b.rw(u"Default", [](CommandButton& s) { return Variant(s.isDefault); },
         [](CommandButton& s, const Variant& v) { s.isDefault = toFlag(v); }, kPersist);
    b.rw(u"Cancel", [](CommandButton& s) { return Variant(s.isCancel); },
         [](CommandButton& s, const Variant& v) { s.isCancel = toFlag(v); }, kPersist);
    b.rw(u"BackColor", [](CommandButton& s) { return Variant(s.backColor); },
         [](CommandButton& s, const Variant& v) { s.backColor = toLong(v); }, kPersist);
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
