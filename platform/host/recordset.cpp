/*
 * Implements a recordset held entirely in memory: rows of typed values, a cursor pos_ and the
 * Fields and Field objects that give access by name or number. Values are converted to their
 * field's type both when the recordset is made and on each later write through a Field. Reads and
 * writes go to the row under the cursor, so one Field object shows different values as the cursor
 * moves. Fields and Field point back to their recordset and are detached when it is destroyed.
 */
#include "recordset_impl.h"

#include <algorithm>

#include "values.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/errors.h"

namespace vorn::host {

Variant fieldValue(int16_t type, const Variant& v) {
  // Handled before the type switch, so a missing value becomes Null for every field type instead
  // of being converted to a number or a string.
  if (v.isNull() || v.isEmpty()) return Variant(Null);
  Variant x = v.valueOf();
  switch (type) {
    case fieldtype::kSmallInt: return Variant(x.toI2());
    case fieldtype::kInteger: return Variant(x.toI4());
    case fieldtype::kSingle: return Variant(x.toR4());
    case fieldtype::kDouble:
    case fieldtype::kCurrency:
    case fieldtype::kNumeric:
    // Currency and numeric fields are held as doubles, like kDouble.
    case fieldtype::kVarNumeric: return Variant(x.toR8());
    case fieldtype::kDate:
    case fieldtype::kDBDate:
    case fieldtype::kDBTime:
    case fieldtype::kDBTimeStamp: return Variant(x.toDate());
    case fieldtype::kBoolean: return Variant(x.toVBool());
    // Any type not listed above is stored as a string.
    default: return Variant(x.toStr());
  }
}

Ref<Dispatch> makeRecordset(RecordTable table) {
  for (size_t r = 0; r < table.rows.size(); ++r) {
    // current() indexes a row by field number without a check, so each row must have exactly one
    // value per field. The record number in the message is zero-based: a short second row is
    // reported as record 1.
    if (table.rows[r].size() != table.fields.size())
      raiseText(err::kInvalidProcedureCall, u"レコード " + numberText(static_cast<double>(r)) + u" の値の数がフィールドの数 " +
                                                numberText(static_cast<double>(table.fields.size())) + u" と違います。");
    // The conversion works on this function's own copy of the table, and a failure leaves no
    // half-built recordset behind.
    for (size_t f = 0; f < table.fields.size(); ++f) table.rows[r][f] = fieldValue(table.fields[f].type, table.rows[r][f]);
  }
  return Ref<Dispatch>(make<MemoryRecordset>(std::move(table)));
}

MemoryRecordset* asMemoryRecordset(Dispatch* d) noexcept { return dynamic_cast<MemoryRecordset*>(d); }

// --- MemoryRecordset ---

MemoryRecordset::MemoryRecordset(RecordTable table) : data_(std::move(table)), fieldsObject_(make<Fields>(this)) {
  // Creates one Field per column, in column order, so position f here and the index inside the
  // Field both refer to data_.fields[f].
  for (size_t f = 0; f < data_.fields.size(); ++f) fieldObjects_.push_back(make<Field>(this, static_cast<int32_t>(f)));
}

// A caller may still hold a reference to Fields or a Field after the recordset is gone. Detaching
// makes their recordset() raise an error instead of following a dangling pointer.
MemoryRecordset::~MemoryRecordset() {
  fieldsObject_->detach();
  for (auto& f : fieldObjects_) f->detach();
}

// Positions are one-based for callers, so pos_ 0 reads as 1. Before the first row the result is -2
// and after the last it is -3; BOF is tested first and wins if both hold.
int32_t MemoryRecordset::absolutePosition() const noexcept {
  if (bof()) return -2;
  if (eof()) return -3;
  return pos_ + 1;
}

void MemoryRecordset::setAbsolutePosition(int32_t p) {
  // Only real rows are accepted, 1 to count(). The -2 and -3 that the getter can return are
  // refused here.
  if (p < 1 || p > count())
    throw AutomationError(errors::kBadArgument, u"引数が間違った型、許容範囲外、または競合しています。 (AbsolutePosition = " +
                                                    numberText(p) + u")");
  pos_ = p - 1;
}

// Clamps instead of raising, and permits the places just outside the rows: with 5 rows, 9 becomes
// 5 and -4 becomes -1.
void MemoryRecordset::restorePosition(int32_t p) noexcept { pos_ = std::max(-1, std::min(p, count())); }

void MemoryRecordset::moveFirst() {
  if (data_.rows.empty()) raiseNoCurrentRecord();
  pos_ = 0;
}

void MemoryRecordset::moveLast() {
  if (data_.rows.empty()) raiseNoCurrentRecord();
  pos_ = count() - 1;
}

void MemoryRecordset::moveNext() {
  // Tested before the step, so moving off the last row succeeds and an error comes only when the
  // cursor is already at EOF. movePrevious mirrors this at BOF.
  if (eof()) raiseNoCurrentRecord();
  ++pos_;
}

void MemoryRecordset::movePrevious() {
  if (bof()) raiseNoCurrentRecord();
  --pos_;
}

// Returns a reference into the stored row, so assigning through it changes the recordset. Only the
// cursor is checked; f must already be a valid column, as fieldIndex ensures.
Variant& MemoryRecordset::current(int32_t f) {
  if (bof() || eof()) raiseNoCurrentRecord();
  return data_.rows[static_cast<size_t>(pos_)][static_cast<size_t>(f)];
}

int32_t MemoryRecordset::fieldIndex(const Variant& key) const {
  // A string key is always taken as a name, so the text "1" looks for a field called 1 and not the
  // second column. If two fields share a name, the first is found.
  if (const std::u16string* name = key.stringIf()) {
    for (size_t f = 0; f < data_.fields.size(); ++f)
      if (namesEqual(data_.fields[f].name, *name)) return static_cast<int32_t>(f);
    raiseItemNotFound(*name);
  }
  // Other keys become a zero-based column number, so 3 fields accept 0 to 2.
  int32_t i = toIndex(key);
  if (i < 0 || static_cast<size_t>(i) >= data_.fields.size()) raiseItemNotFound(numberText(i));
  return i;
}

const MemberTable& MemoryRecordset::table() const {
  // Requery reloads nothing and only puts the cursor back to position 0. Unlike MoveFirst it
  // raises no error on an empty recordset, because it goes through restorePosition.
  static const MemberTable t =
      TableBuilder<MemoryRecordset>(u"Recordset")
          .ro(u"Fields", [](MemoryRecordset& s) { return Variant(Ref<Dispatch>(&s.fields())); }, kIsDefault)
          .ro(u"RecordCount", [](MemoryRecordset& s) { return Variant(s.count()); })
          .ro(u"EOF", [](MemoryRecordset& s) { return Variant(s.eof()); })
          .ro(u"BOF", [](MemoryRecordset& s) { return Variant(s.bof()); })
          .rw(u"AbsolutePosition", [](MemoryRecordset& s) { return Variant(s.absolutePosition()); },
              [](MemoryRecordset& s, const Variant& v) { s.setAbsolutePosition(toLong(v)); })
          .method(u"MoveFirst", 0, 0, [](MemoryRecordset& s, std::span<Variant>) { s.moveFirst(); })
          .method(u"MoveLast", 0, 0, [](MemoryRecordset& s, std::span<Variant>) { s.moveLast(); })
          .method(u"MoveNext", 0, 0, [](MemoryRecordset& s, std::span<Variant>) { s.moveNext(); })
          .method(u"MovePrevious", 0, 0, [](MemoryRecordset& s, std::span<Variant>) { s.movePrevious(); })
          .method(u"Requery", 0, 0, [](MemoryRecordset& s, std::span<Variant>) { s.restorePosition(0); })
          .build();
  return t;
}

// --- Fields and Field ---

MemoryRecordset& Fields::recordset() const {
  if (!rs_) raise(err::kNoObject, u"Fields");
  return *rs_;
}

const MemberTable& Fields::table() const {
  static const MemberTable t =
      TableBuilder<Fields>(u"Fields")
          .indexed(u"Item", 1, 1,
                   [](Fields& s, std::span<Variant> i) {
                     MemoryRecordset& rs = s.recordset();
                     return Variant(Ref<Dispatch>(&rs.field(rs.fieldIndex(i[0]))));
                   },
                   [](Fields& s, std::span<Variant> i, const Variant& v) {
                     // rs.Fields("x") = v writes the field's value.
                     MemoryRecordset& rs = s.recordset();
                     // Writes through the Field's Value member rather than directly into the row,
                     // so the value gets the same conversion to the field's type.
                     rs.field(rs.fieldIndex(i[0])).put(u"Value", v);
                   },
                   kIsDefault)
          .ro(u"Count", [](Fields& s) { return Variant(static_cast<int32_t>(s.recordset().data().fields.size())); })
          .build();
  return t;
}

MemoryRecordset& Field::recordset() const {
  if (!rs_) raise(err::kNoObject, u"Field");
  return *rs_;
}

const MemberTable& Field::table() const {
  static const MemberTable t =
      TableBuilder<Field>(u"Field")
          .rw(u"Value", [](Field& s) { return s.recordset().current(s.index()); },
              [](Field& s, const Variant& v) {
                MemoryRecordset& rs = s.recordset();
                // Converted before the row is touched, so a value that cannot be converted leaves
                // the old one in place. The later call to current() raises if there is no current
                // record.
                Variant converted = fieldValue(rs.data().fields[static_cast<size_t>(s.index())].type, v);
                rs.current(s.index()) = std::move(converted);
              },
              kIsDefault)
          .ro(u"Name", [](Field& s) { return Variant(s.recordset().data().fields[static_cast<size_t>(s.index())].name); })
          .ro(u"Type", [](Field& s) { return Variant(s.recordset().data().fields[static_cast<size_t>(s.index())].type); })
          .ro(u"Size", [](Field& s) { return Variant(s.recordset().data().fields[static_cast<size_t>(s.index())].size); })
          .ro(u"DefinedSize",
              [](Field& s) { return Variant(s.recordset().data().fields[static_cast<size_t>(s.index())].size); })
          .build();
  return t;
}

}  // namespace vorn::host
