/*
 * Runs a data control's request through a chain of providers, stores the resulting recordset and
 * tells the grids bound to it by name. Grids get an explicit call because they store columns that
 * must follow the fields. The data-bound combo stores only its edit text and looks up its row
 * source each time it translates between list text and bound value. Both controls describe their
 * late-bound members in a table built once, on first use, whose accessors receive the instance.
 */
#include "data_control.h"

#include "bound.h"
#include "control_members.h"
#include "data_grid.h"
#include "recordset_impl.h"
#include "runtime_impl.h"
#include "vorn/registry/registry.h"

namespace vorn::host {

namespace {
// A function-local static is constructed on first call, so a library can install its provider
// while it loads, whatever the order of static initialisation.
RecordsetProvider& databaseProviderSlot() {
  static RecordsetProvider slot;
  return slot;
}
}  // namespace

void setDatabaseProvider(RecordsetProvider provider) { databaseProviderSlot() = std::move(provider); }
const RecordsetProvider& databaseProvider() { return databaseProviderSlot(); }

DataControl::DataControl() {
  useFont();
  setHeight(345);
}

// Without described rows the current recordset stays as it is; with them the change goes through
// setRecordset, so bound grids hear of it.
void DataControl::openDesign() {
  if (design) setRecordset(makeRecordset(*design));
}

void DataControl::setRecordset(Ref<Dispatch> rs) {
  recordset_ = std::move(rs);
  // While a form is being built the grids keep the columns it describes.
  notifyBound(DesignScope::active());
}

namespace {

// The database provider. When none is installed (a program that does not
// link the data-access library, or whose linker dropped it because no
// function of it is called), the library is loaded through the class
// registry, which installs it. A connect string with no provider to run it
// is an error, never an empty result.
const RecordsetProvider& neededDatabaseProvider(std::u16string_view control) {
  if (databaseProvider()) return databaseProvider();
  std::u16string why;
  try {
    registry::CreateObject(u"VornRdo.rdoEngine");
  } catch (const AutomationError& e) {
    why = e.description();
  }
  // Success is judged by the slot, not by the call above: the created object is dropped, and only
  // the provider installed as a side effect counts. A failed creation merely adds its description
  // to the message.
  if (!databaseProvider())
    raise(err::kCannotCreateObject,
          u"the data control " + std::u16string(control) +
              u" has a ConnectionString but no data-access library is loaded (register libvornrdo.so: "
              u"vornctl register LIBDIR/libvornrdo.so)" + (why.empty() ? u"" : u": " + why));
  return databaseProvider();
}

}  // namespace

// Each source is tried only while rs is still null, so a provider that is unset or returns null
// passes the request on. recordset_ is replaced after the whole chain has run; if a step raises,
// the previous recordset and the grids' columns remain. The request carries that previous
// recordset too.
void DataControl::refresh() {
  RecordsetRequest req{connectionString, recordSource, name(), recordset_};
  Ref<Dispatch> rs;
  if (provider) rs = provider(req);
  if (!rs) {
    const RecordsetProvider& shared = runtime().recordsetProvider();
    if (shared) rs = shared(req);
  }
  // Only a non-empty connection string demands the database provider; a control without one goes
  // straight on to its described rows.
  if (!rs && !connectionString.empty()) rs = neededDatabaseProvider(name())(req);
  if (!rs) rs = makeRecordset(design.value_or(RecordTable{}));
  recordset_ = std::move(rs);
  notifyBound(false);
}

// Grids are found by asking each one for its data control, so a changed DataSource needs no
// registration here. A control that is not on a form has nobody to tell.
void DataControl::notifyBound(bool keepColumns) {
  Form* f = form();
  if (!f) return;
  for (auto& c : f->controls())
    if (auto* g = dynamic_cast<DataGrid*>(c.get()); g && g->dataControl() == this) g->bind(keepColumns);
}

const MemberTable& DataControl::table() const {
  static const MemberTable t = [] {
    using D = DataControl;
    TableBuilder<D> b(u"DataControl");
    addIdentity(b);
    b.rw(u"Caption", [](D& s) { return Variant(s.caption); }, [](D& s, const Variant& v) { s.caption = toText(v); },
         kPersist | kIsDefault);
    b.rw(u"ConnectionString", [](D& s) { return Variant(s.connectionString); },
         [](D& s, const Variant& v) { s.connectionString = toText(v); }, kPersist);
    b.rw(u"RecordSource", [](D& s) { return Variant(s.recordSource); },
         [](D& s, const Variant& v) { s.recordSource = toText(v); }, kPersist);
    b.method(u"Refresh", 0, 0, [](D& s, std::span<Variant>) { s.refresh(); });
    b.rw(u"Recordset", [](D& s) { return Variant(s.recordset()); },
         [](D& s, const Variant& v) {
           // Nothing (or Empty) closes the data control's result.
           bool none = v.isEmpty() || (v.isObject() && !v.objectIf());
           s.setRecordset(none ? Ref<Dispatch>() : v.toObject());
         });
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

// --- DBCombo ---

Ref<Dispatch> DBCombo::rowRecordset() const {
  // The name is resolved on each call, so a refreshed data control is picked up without notice. A
  // name that belongs to another kind of control gives null through the cast.
  if (!form() || rowSource.empty()) return {};
  auto* dc = dynamic_cast<DataControl*>(form()->find(rowSource));
  return dc ? dc->recordset() : Ref<Dispatch>();
}

std::u16string DBCombo::boundText() const {
  Ref<Dispatch> rs = rowRecordset();
  if (!rs || boundColumn.empty() || listField.empty()) return edit.text();
  std::u16string result = edit.text();
  bool found = false;
  bound::forEachRecord(*rs, [&](Dispatch& r) {
    // The callback has no return value to end the walk with, so found turns the remaining records
    // into no-ops and the first match wins. With records Ann/7 and Bob/9, Text "Bob" gives "9";
    // the comparison is exact, including case.
    if (found) return;
    if (bound::displayText(bound::value(r, Variant(listField))) == edit.text()) {
      result = bound::displayText(bound::value(r, Variant(boundColumn)));
      found = true;
    }
  });
  return result;
}

// The reverse lookup of boundText: with records Ann/7 and Bob/9, writing "9" sets the edit text to
// "Bob". When no record matches, or a field name or the recordset is missing, the written value
// itself becomes the edit text.
void DBCombo::setBoundText(std::u16string_view v) {
  Ref<Dispatch> rs = rowRecordset();
  std::u16string text(v);
  if (rs && !boundColumn.empty() && !listField.empty()) {
    bool found = false;
    bound::forEachRecord(*rs, [&](Dispatch& r) {
      if (found) return;
      if (bound::displayText(bound::value(r, Variant(boundColumn))) == v) {
        text = bound::displayText(bound::value(r, Variant(listField)));
        found = true;
      }
    });
  }
  edit.setText(text);
}

const MemberTable& DBCombo::table() const {
  static const MemberTable t = [] {
    using D = DBCombo;
    TableBuilder<D> b(u"DBCombo");
    addIdentity(b);
    b.rw(u"RowSource", [](D& s) { return Variant(s.rowSource); },
         [](D& s, const Variant& v) { s.rowSource = toText(v); }, kPersist | kDesignOnly);
    b.rw(u"ListField", [](D& s) { return Variant(s.listField); },
         [](D& s, const Variant& v) { s.listField = toText(v); }, kPersist);
    b.rw(u"BoundColumn", [](D& s) { return Variant(s.boundColumn); },
         [](D& s, const Variant& v) { s.boundColumn = toText(v); }, kPersist);
    b.rw(u"Style", [](D& s) { return Variant(s.style); },
         [](D& s, const Variant& v) {
           int16_t st = toShort(v);
           if (st < 0 || st > 2) raiseInvalidValue(s.displayName() + u".Style = " + numberText(st));
           s.style = st;
         },
         kPersist | kDesignOnly);
    b.rw(u"Text", [](D& s) { return Variant(s.edit.text()); }, [](D& s, const Variant& v) { s.edit.setText(toText(v)); },
         kPersist | kIsDefault);
    // Nothing is stored for BoundText: it is worked out from Text and the row source on each read.
    b.rw(u"BoundText", [](D& s) { return Variant(s.boundText()); },
         [](D& s, const Variant& v) { s.setBoundText(toText(v)); });
    b.rw(u"SelStart", [](D& s) { return Variant(s.edit.selStart()); },
         [](D& s, const Variant& v) { s.edit.setSelStart(toLong(v), s.displayName()); });
    b.rw(u"SelLength", [](D& s) { return Variant(s.edit.selLength()); },
         [](D& s, const Variant& v) { s.edit.setSelLength(toLong(v), s.displayName()); });
    b.rw(u"Locked", [](D& s) { return Variant(s.locked); }, [](D& s, const Variant& v) { s.locked = toFlag(v); },
         kPersist);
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
