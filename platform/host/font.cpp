/*
 * Publishes the font's values by name through one member table and tells the owner about size
 * changes. Size is written through setSize, which checks and notifies; the other members write
 * their fields directly, and the owner is not called.
 */
#include "font.h"

#include "values.h"

namespace vorn::host {

void Font::setSize(float points) {
  // The test is negated so that NaN, for which both comparisons are false, is refused as well.
  if (!(points > 0 && points <= 2048)) raiseInvalidValue(u"Font.Size = " + numberText(points));
  if (points == size_) return;
  size_ = points;
  if (owner_) owner_->fontChanged(*this);
}

const MemberTable& Font::table() const {
  static const MemberTable t =
      TableBuilder<Font>(u"Font")
          .rw(u"Name", [](Font& s) { return Variant(s.name); },
              [](Font& s, const Variant& v) {
                std::u16string n = toText(v);
                // Checked before the assignment, so a refused name leaves the old one in place.
                if (n.empty()) raiseInvalidValue(u"Font.Name");
                s.name = std::move(n);
              },
              kPersist | kIsDefault)
          .rw(u"Size", [](Font& s) { return Variant(s.size()); },
              [](Font& s, const Variant& v) { s.setSize(toSingle(v)); }, kPersist)
          .rw(u"Bold", [](Font& s) { return Variant(s.bold); },
              [](Font& s, const Variant& v) { s.bold = toFlag(v); }, kPersist)
          .rw(u"Italic", [](Font& s) { return Variant(s.italic); },
              [](Font& s, const Variant& v) { s.italic = toFlag(v); }, kPersist)
          .rw(u"Underline", [](Font& s) { return Variant(s.underline); },
              [](Font& s, const Variant& v) { s.underline = toFlag(v); }, kPersist)
          .build();
  return t;
}

}  // namespace vorn::host
