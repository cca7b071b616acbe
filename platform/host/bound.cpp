/*
 * Reads and writes recordsets purely through their named members. A field access goes from the
 * recordset to its Fields collection, then to the Item for the key, and only then to Name or
 * Value. forEachRecord is the one function that tells the in-memory recordset apart, stepping its
 * position directly instead of issuing Move calls.
 */
#include "bound.h"

#include "recordset_impl.h"

namespace vorn::host::bound {

namespace {

Ref<Dispatch> fieldObject(Dispatch& rs, const Variant& key) {
  Ref<Dispatch> fields = rs.get(u"Fields").toObject();
  // Item's arguments travel in a mutable span, so the call gets a local copy and the caller's
  // const key stays untouched.
  Variant k = key;
  return fields->get(u"Item", std::span<Variant>(&k, 1)).toObject();
}

}  // namespace

int32_t fieldCount(Dispatch& rs) { return rs.get(u"Fields").toObject()->get(u"Count").toI4(); }

std::u16string fieldName(Dispatch& rs, int32_t i) { return fieldObject(rs, Variant(i))->get(u"Name").toStr(); }

Variant value(Dispatch& rs, const Variant& key) { return fieldObject(rs, key)->get(u"Value"); }

void setValue(Dispatch& rs, const Variant& key, const Variant& v) { fieldObject(rs, key)->put(u"Value", v); }

bool onRecord(Dispatch& rs) { return !rs.get(u"BOF").toBool() && !rs.get(u"EOF").toBool(); }

int32_t recordCount(Dispatch& rs) { return rs.get(u"RecordCount").toI4(); }

int32_t absolutePosition(Dispatch& rs) { return rs.get(u"AbsolutePosition").toI4(); }

void setAbsolutePosition(Dispatch& rs, int32_t p) { rs.put(u"AbsolutePosition", Variant(p)); }

void forEachRecord(Dispatch& rs, const std::function<void(Dispatch&)>& visit) {
  if (MemoryRecordset* m = asMemoryRecordset(&rs)) {
    int32_t saved = m->position();
    for (int32_t p = 0; p < m->count(); ++p) {
      m->restorePosition(p);
      visit(rs);
    }
    m->restorePosition(saved);
    return;
  }
  if (recordCount(rs) == 0) return;
  bool bof = rs.get(u"BOF").toBool(), eof = rs.get(u"EOF").toBool();
  // 0 stands for "no record to return to", so the position is asked for only when the recordset is
  // on a record.
  int32_t saved = bof || eof ? 0 : absolutePosition(rs);
  rs.call(u"MoveFirst");
  while (!rs.get(u"EOF").toBool()) {
    visit(rs);
    rs.call(u"MoveNext");
  }
  if (saved > 0) {
    setAbsolutePosition(rs, saved);
  } else if (bof) {
    // The loop ended at EOF; stepping back from the first record restores BOF.
    rs.call(u"MoveFirst");
    rs.call(u"MovePrevious");
  }
  // at EOF already
}

std::u16string displayText(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return {};
  return v.toStr();
}

}  // namespace vorn::host::bound
