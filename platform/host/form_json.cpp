// Form descriptions in JSON: loading builds a Form through the same member
// writes a program would make (so every value is checked as at run time,
// design-time properties included), dumping reads the saved members back.
// The format is documented in docs/host_model.md.
//
// Loading runs in three passes, so that the order of keys within a control
// matters only among plain properties:
//   1. every control is created with its structure: list items, grid shape
//      and cells, grid columns, data-control fields and rows, the names of
//      bound data controls;
//   2. the data controls open their rows (grids without columns take one
//      per field) and go to their saved position;
//   3. the plain properties of each control in the order written, then the
//      text and selection of list controls, then the form's own properties.
#include "vorn/host/form_json.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cell_grid.h"
#include "control_factory.h"
#include "controls.h"
#include "data_control.h"
#include "data_grid.h"
#include "form.h"
#include "recordset_impl.h"
#include "values.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/ustring.h"

namespace vorn::host {

namespace {

using Json = nlohmann::ordered_json;

// --- errors ---

// An error already placed in the description; passed on as it is.
class DescriptionError : public AutomationError {
 public:
  using AutomationError::AutomationError;
};

// Builds the message as prefix, place in brackets when there is one, then the detail. It throws
// DescriptionError rather than a plain AutomationError so that the handlers further out can tell
// that the place is already in the text and pass it on unchanged.
[[noreturn]] void fail(int32_t number, std::u16string_view where, std::u16string_view what) {
  std::u16string d = u"フォーム記述が不正です";
  if (!where.empty()) {
    d += u" (";
    d += where;
    d += u")";
  }
  d += u": ";
  d += what;
  throw DescriptionError(number, std::move(d));
}

// For a JSON value of the wrong kind. The number is the type mismatch one, which keeps such errors
// apart from values of the right kind that are out of range.
[[noreturn]] void failKind(std::u16string_view where, std::u16string_view expected) {
  fail(err::kTypeMismatch, where, std::u16string(expected) + u" が必要です。");
}

// Re-raises an error of a member write with the place in the description:
// conversions keep 13, everything else (unknown member, invalid value,
// read-only ...) becomes 5.
[[noreturn]] void rethrowAt(const AutomationError& e, std::u16string_view where) {
  // A misused Null counts as a mismatch too: a JSON null written to a member that cannot take Null
  // is a value of the wrong kind, not an invalid one.
  int32_t n = e.number() == err::kTypeMismatch || e.number() == err::kInvalidUseOfNull ? err::kTypeMismatch
                                                                                       : err::kInvalidProcedureCall;
  // What leaves here is a DescriptionError, so an enclosing applyProperties call does not add a
  // second place.
  fail(n, where, e.description());
}

std::u16string text(const std::string& s) { return fromUtf8(s); }

// Extends a place by one key: "controls[0] List1" and "Text" give "controls[0] List1.Text".
std::u16string at(std::u16string_view where, std::u16string_view key) {
  std::u16string s(where);
  s += u'.';
  s += key;
  return s;
}

// Keys and type names of the format are ASCII: compare without converting.
bool keyIs(std::string_view key, std::u16string_view name) {
  // Comparing bytes with UTF-16 units is valid only because `name` is ASCII, where one character
  // is one unit in both encodings.
  if (key.size() != name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    auto k = static_cast<unsigned char>(key[i]);
    // A byte from 0x80 up belongs to a multi-byte UTF-8 character and can match no ASCII name. The
    // letters are folded the way member names are, so "listindex" finds ListIndex.
    if (k >= 0x80 || foldNameChar(static_cast<char16_t>(k)) != foldNameChar(name[i])) return false;
  }
  return true;
}

// --- JSON values <-> Variants ---

Variant toVariant(const Json& j, std::u16string_view where) {
  switch (j.type()) {
    case Json::value_t::null: return Variant(Null);
    case Json::value_t::boolean: return Variant(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      double d = j.get<double>();
      // Whole numbers that fit 32 bits become an int32_t; 3000000000 is above 2147483647 and goes
      // on as a double.
      if (j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
          j.get<int64_t>() <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(j.get<int64_t>()));
      return Variant(d);
    }
    case Json::value_t::number_float: return Variant(j.get<double>());
    case Json::value_t::string: return Variant(text(j.get<std::string>()));
    // Arrays and objects have no Variant form. Callers that accept them must handle them before
    // coming here, as applyProperties does with objects.
    default: failKind(where, u"数値、文字列、真偽値または null");
  }
}

// Writes whole values without a fraction, so a width of 4800.0 appears as 4800. The bound of
// 9.0e15 stays below 2^53, where a double still holds each whole number exactly, so the cast loses
// nothing.
Json number(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return Json(static_cast<int64_t>(d));
  return Json(d);
}

// Empty and Null both become null, which toVariant reads back as Null. Dates are written as text
// and therefore come back as strings; turning them into dates again is left to whatever receives
// the value, such as fieldValue for a record.
Json toJson(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return Json(nullptr);
  if (const auto* b = v.getIf<VBool>()) return Json(b->raw != 0);
  if (const auto* s = v.stringIf()) return Json(toUtf8(*s));
  if (const auto* d = v.getIf<Date>()) return Json(toUtf8(generalDateText(*d)));
  if (const auto* f = v.getIf<float>()) return number(static_cast<double>(*f));
  if (v.isNumeric()) return number(v.toR8());
  return Json(toUtf8(v.toStr()));
}

int32_t jsonInt(const Json& j, std::u16string_view where) {
  // The JSON parser reads 3.0 as a floating-point number, so it is refused here although its value
  // is whole.
  if (!j.is_number_integer()) failKind(where, u"整数");
  int64_t v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) failKind(where, u"整数");
  return static_cast<int32_t>(v);
}

const Json& arrayAt(const Json& j, std::u16string_view where) {
  // Returns the argument itself, so a caller can check and loop in one expression; the reference
  // is good for as long as the document lives.
  if (!j.is_array()) failKind(where, u"配列");
  return j;
}

// --- properties ---

struct Keys {
  std::vector<std::u16string_view> names;
  bool has(const std::string& key) const {
    for (auto n : names)
      if (keyIs(key, n)) return true;
    return false;
  }
};

// Keys in these sets are read by dedicated code and are not written as members in pass 3. A new
// structural key needs an entry here as well as the code that reads it, or applyProperties will
// also try to put it on the control.
const Keys kControlKeys{{u"type", u"name", u"index"}};
const Keys kListKeys{{u"list", u"itemData", u"Text", u"ListIndex"}};
const Keys kCellGridKeys{{u"Rows", u"Cols", u"FixedRows", u"FixedCols", u"cells", u"colWidths", u"colAlignments",
                          u"rowHeights"}};
const Keys kDataGridKeys{{u"DataSource", u"columns"}};
const Keys kDataControlKeys{{u"fields", u"rows", u"position"}};
const Keys kDBComboKeys{{u"RowSource"}};
const Keys kFormKeys{{u"version", u"type", u"name", u"controls"}};
const Keys kNone{{}};

// One choice serves both directions: pass 3 skips these keys because other steps read them, and
// dumpControl skips them because it writes them itself. The first matching type wins, so the order
// of the tests matters if one of these classes derives from another.
const Keys& structuralKeys(const Control& c) {
  if (dynamic_cast<const ListControl*>(&c)) return kListKeys;
  if (dynamic_cast<const CellGrid*>(&c)) return kCellGridKeys;
  if (dynamic_cast<const DataGrid*>(&c)) return kDataGridKeys;
  if (dynamic_cast<const DataControl*>(&c)) return kDataControlKeys;
  if (dynamic_cast<const DBCombo*>(&c)) return kDBComboKeys;
  return kNone;
}

// Writes the plain properties of `o` to `obj` in the order written; a JSON
// object value describes the object a member yields (Font, HeadFont).
void applyProperties(Dispatch& obj, const Json& o, const Keys& skip, const Keys& skip2, std::u16string_view where) {
  // ordered_json keeps the keys as written, so a property whose write depends on an earlier one
  // sees that one's effect.
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (skip.has(it.key()) || skip2.has(it.key())) continue;
    std::u16string name = text(it.key());
    std::u16string place = at(where, name);
    try {
      if (it.value().is_object()) {
        // The member is read, not replaced, and the nested keys are written to the object it
        // yields. {"Font": {"Size": 9}} on the form gets Font and then puts Size, with
        // "form.Font.Size" as the place for errors.
        Ref<Dispatch> inner = obj.get(name).toObject();
        applyProperties(*inner, it.value(), kNone, kNone, place);
      } else {
        obj.put(name, toVariant(it.value(), place));
      }
    } catch (const DescriptionError&) {
      // This handler has to come before the next one, since DescriptionError derives from
      // AutomationError; otherwise an error from a nested object would be wrapped again and lose
      // its number and exact place.
      throw;
    } catch (const AutomationError& e) {
      rethrowAt(e, place);
    }
  }
}

// --- pass 1: structure ---

void buildList(ListControl& c, const Json& o, std::u16string_view where) {
  // The items are added in a loop of their own before itemData is looked at, so the two keys may
  // come in either order. Each item is inserted at count(), which is the end of the list.
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (keyIs(it.key(), u"list")) {
      for (auto& item : arrayAt(it.value(), at(where, u"list"))) c.addItem(toVariant(item, where).toStr(), c.count());
    }
  }
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (!keyIs(it.key(), u"itemData")) continue;
    const Json& data = arrayAt(it.value(), at(where, u"itemData"));
    // Too many values would index past the items. Fewer are accepted, and the items left over keep
    // the data they already have.
    if (data.size() > c.items.size()) fail(err::kInvalidProcedureCall, at(where, u"itemData"), u"項目より多くの値があります。");
    for (size_t i = 0; i < data.size(); ++i) c.itemData[i] = jsonInt(data[i], at(where, u"itemData"));
  }
}

void buildCellGrid(CellGrid& g, const Json& o, std::u16string_view where) {
  // Starts from the grid's present shape, so a key that is left out keeps its current value.
  int32_t rows = g.rows(), cols = g.cols(), fixedRows = g.fixedRows(), fixedCols = g.fixedCols();
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (keyIs(it.key(), u"Rows")) rows = jsonInt(it.value(), at(where, u"Rows"));
    else if (keyIs(it.key(), u"Cols")) cols = jsonInt(it.value(), at(where, u"Cols"));
    else if (keyIs(it.key(), u"FixedRows")) fixedRows = jsonInt(it.value(), at(where, u"FixedRows"));
    else if (keyIs(it.key(), u"FixedCols")) fixedCols = jsonInt(it.value(), at(where, u"FixedCols"));
  }
  try {
    // All four numbers are set in one call, after all keys are read, so that they are judged
    // together and not in half-changed combinations. It has to precede the arrays below, which are
    // stored by index into the new shape.
    g.shape(rows, cols, fixedRows, fixedCols);
  } catch (const AutomationError& e) {
    rethrowAt(e, where);
  }
  // Each array key holds at most `limit` entries, stored one by one.
  auto eachEntry = [&](const char16_t* key, int32_t limit, auto store) {
    // Goes through the whole object for each key, so the array keys can stand anywhere, even ahead
    // of Rows and Cols.
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (!keyIs(it.key(), key)) continue;
      std::u16string place = at(where, key);
      const Json& a = arrayAt(it.value(), place);
      // The store functions index directly by position, so the length is checked before the first
      // entry is written.
      if (static_cast<int32_t>(a.size()) > limit) fail(err::kInvalidProcedureCall, place, u"値が多すぎます。");
      for (size_t i = 0; i < a.size(); ++i) store(static_cast<int32_t>(i), a[i], place);
    }
  };
  eachEntry(u"cells", rows, [&](int32_t r, const Json& line, const std::u16string& place) {
    arrayAt(line, place);
    // A line may be shorter than the grid is wide; with 5 columns and 3 values, the last two cells
    // are left as they are.
    if (static_cast<int32_t>(line.size()) > cols) fail(err::kInvalidProcedureCall, place, u"列より多くのセルがあります。");
    for (size_t c = 0; c < line.size(); ++c) g.cell(r, static_cast<int32_t>(c)) = toVariant(line[c], place).toStr();
  });
  auto size = [&](const Json& j, const std::u16string& place) {
    // Sizes go straight into the grid's vectors and not through a member write, so the kind and
    // the sign have to be checked here.
    if (!j.is_number()) failKind(place, u"数値");
    float w = j.get<float>();
    if (w < 0) fail(err::kInvalidProcedureCall, place, u"負の大きさは指定できません。");
    return w;
  };
  eachEntry(u"colWidths", cols, [&](int32_t i, const Json& j, const std::u16string& place) {
    g.colWidths()[static_cast<size_t>(i)] = size(j, place);
  });
  eachEntry(u"rowHeights", rows, [&](int32_t i, const Json& j, const std::u16string& place) {
    g.rowHeights()[static_cast<size_t>(i)] = size(j, place);
  });
  eachEntry(u"colAlignments", cols, [&](int32_t i, const Json& j, const std::u16string& place) {
    int32_t a = jsonInt(j, place);
    // Also stored directly, so the range is checked before the value is narrowed to 16 bits.
    if (a < 0 || a > 9) fail(err::kInvalidProcedureCall, place, u"配置は 0 から 9 です。");
    g.colAlignments()[static_cast<size_t>(i)] = static_cast<int16_t>(a);
  });
}

void buildDataGrid(DataGrid& g, const Json& o, std::u16string_view where) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (keyIs(it.key(), u"DataSource")) {
      if (!it.value().is_string()) failKind(at(where, u"DataSource"), u"文字列");
      // Only the name is kept at this point. The data control it refers to may come later in the
      // array and does not exist yet; pass 2 runs once all controls do.
      g.dataSource = text(it.value().get<std::string>());
    } else if (keyIs(it.key(), u"columns")) {
      std::u16string place = at(where, u"columns");
      size_t i = 0;
      for (auto& col : arrayAt(it.value(), place)) {
        // The index is zero-based, so an error in the first column is placed at "columns[0]".
        std::u16string colPlace = place + u"[" + numberText(static_cast<double>(i++)) + u"]";
        if (!col.is_object()) failKind(colPlace, u"オブジェクト");
        // Columns are filled in during pass 1, with no keys set aside: everything in a column's
        // object is a plain property of the column just added.
        applyProperties(g.addColumn(), col, kNone, kNone, colPlace);
      }
    }
  }
}

void buildDataControl(DataControl& dc, const Json& o, std::u16string_view where) {
  // Both keys are located first and used afterwards, because the rows are converted by the field
  // types and may be written ahead of the fields.
  const Json* fields = nullptr;
  const Json* rows = nullptr;
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (keyIs(it.key(), u"fields")) fields = &it.value();
    else if (keyIs(it.key(), u"rows")) rows = &it.value();
  }
  // With neither key the design stays unset. Rows alone are an error, since nothing gives their
  // types, while fields alone describe a table with no records.
  if (!fields && !rows) return;
  if (!fields) fail(err::kInvalidProcedureCall, at(where, u"rows"), u"fields がありません。");
  RecordTable table;
  std::u16string fplace = at(where, u"fields");
  for (auto& f : arrayAt(*fields, fplace)) {
    if (!f.is_object()) failKind(fplace, u"オブジェクト");
    FieldInfo info;
    for (auto it = f.begin(); it != f.end(); ++it) {
      if (keyIs(it.key(), u"name")) {
        if (!it.value().is_string()) failKind(at(fplace, u"name"), u"文字列");
        info.name = text(it.value().get<std::string>());
      } else if (keyIs(it.key(), u"type")) {
        info.type = static_cast<int16_t>(jsonInt(it.value(), at(fplace, u"type")));
      } else if (keyIs(it.key(), u"size")) {
        info.size = jsonInt(it.value(), at(fplace, u"size"));
      } else {
        // Field objects have no members to write to, so an unknown key is refused here; a misspelt
        // one would otherwise go unnoticed.
        fail(err::kInvalidProcedureCall, at(fplace, text(it.key())), u"フィールドには name, type, size だけを書きます。");
      }
    }
    if (info.name.empty()) fail(err::kInvalidProcedureCall, fplace, u"フィールドに名前がありません。");
    table.fields.push_back(std::move(info));
  }
  if (rows) {
    std::u16string rplace = at(where, u"rows");
    size_t r = 0;
    for (auto& row : arrayAt(*rows, rplace)) {
      std::u16string place = rplace + u"[" + numberText(static_cast<double>(r++)) + u"]";
      const Json& values = arrayAt(row, place);
      // Values are matched to fields by position alone, so a line must have exactly one per field;
      // a missing value is written as null.
      if (values.size() != table.fields.size())
        fail(err::kInvalidProcedureCall, place, u"値の数がフィールドの数と違います。");
      std::vector<Variant> record;
      for (size_t f = 0; f < values.size(); ++f) {
        try {
          // Converts to the field's type. toVariant may already have thrown a placed error, which
          // the first handler passes on, while a failed conversion gets its place from the second.
          record.push_back(fieldValue(table.fields[f].type, toVariant(values[f], place)));
        } catch (const DescriptionError&) {
          throw;
        } catch (const AutomationError& e) {
          rethrowAt(e, place);
        }
      }
      table.rows.push_back(std::move(record));
    }
  }
  // Assigned only when the whole table has been read, so a failure above leaves no partial design
  // in the control. Pass 2 opens it.
  dc.design = std::move(table);
}

// --- the whole form ---

struct Built {
  // A plain pointer is enough: the form holds a reference to the control from form.add on.
  Control* control;
  // Points into the document, which must outlive the build; the designer set in loadForm keeps it
  // alive.
  const Json* json;
  std::u16string where;
};

// Runs for the first load and again for each return to the design state, so it must depend on
// nothing but the form and the document. Errors leave as exceptions, and controls added up to that
// point are not taken out here.
void buildForm(Form& form, const Json& doc) {
  if (!doc.is_object()) failKind(u"", u"フォームのオブジェクト");
  // Checked before any control is created. The version and type keys may be missing, but if
  // present they must be 1 and Form.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (keyIs(it.key(), u"version") && (!it.value().is_number_integer() || it.value().get<int64_t>() != 1))
      fail(err::kInvalidProcedureCall, u"version", u"この形式の版は 1 です。");
    if (keyIs(it.key(), u"type") && (!it.value().is_string() || !keyIs(it.value().get<std::string>(), u"Form")))
      fail(err::kInvalidProcedureCall, u"type", u"最上位はフォーム (Form) です。");
    if (keyIs(it.key(), u"Visible"))
      fail(err::kInvalidProcedureCall, u"Visible", u"表示は実行時の状態です (Show で表示します)。");
  }
  std::vector<Built> built;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!keyIs(it.key(), u"controls")) continue;
    size_t n = 0;
    for (auto& c : arrayAt(it.value(), u"controls")) {
      std::u16string where = u"controls[" + numberText(static_cast<double>(n++)) + u"]";
      if (!c.is_object()) failKind(where, u"オブジェクト");
      std::u16string type, name;
      // Stays -1 for a plain control, the value form.add takes to mean "no array"; that is why a
      // written index below 0 is refused.
      int32_t index = -1;
      for (auto k = c.begin(); k != c.end(); ++k) {
        if (keyIs(k.key(), u"type")) {
          if (!k.value().is_string()) failKind(at(where, u"type"), u"文字列");
          type = text(k.value().get<std::string>());
        } else if (keyIs(k.key(), u"name")) {
          if (!k.value().is_string()) failKind(at(where, u"name"), u"文字列");
          name = text(k.value().get<std::string>());
        } else if (keyIs(k.key(), u"index")) {
          index = jsonInt(k.value(), at(where, u"index"));
          if (index < 0) fail(err::kInvalidProcedureCall, at(where, u"index"), u"インデックスは 0 以上です。");
        }
      }
      if (type.empty()) fail(err::kInvalidProcedureCall, where, u"type がありません。");
      Ref<Control> control = createControl(type);
      if (!control) fail(err::kInvalidProcedureCall, where, u"コントロールの種類 " + type + u" はありません。");
      // Makes later messages easier to find in the description: the fourth control, element 2 of
      // TextSQL, is placed at "controls[3] TextSQL(2)".
      if (!name.empty()) where += u" " + name + (index >= 0 ? u"(" + numberText(index) + u")" : std::u16string());
      try {
        form.add(control, name, index);
      } catch (const AutomationError& e) {
        // A clash of names or a repeated index is a mistake in the description, so the number is
        // fixed and only the text of the original error is kept.
        fail(err::kInvalidProcedureCall, where, e.description());
      }
      // The type tests follow the order of structuralKeys and must stay in step with it: keys
      // skipped there are read here or in the later passes.
      if (auto* l = dynamic_cast<ListControl*>(control.get())) buildList(*l, c, where);
      else if (auto* g = dynamic_cast<CellGrid*>(control.get())) buildCellGrid(*g, c, where);
      else if (auto* dg = dynamic_cast<DataGrid*>(control.get())) buildDataGrid(*dg, c, where);
      else if (auto* dc = dynamic_cast<DataControl*>(control.get())) buildDataControl(*dc, c, where);
      else if (auto* db = dynamic_cast<DBCombo*>(control.get())) {
        for (auto k = c.begin(); k != c.end(); ++k)
          if (keyIs(k.key(), u"RowSource")) {
            if (!k.value().is_string()) failKind(at(where, u"RowSource"), u"文字列");
            db->rowSource = text(k.value().get<std::string>());
          }
      }
      built.push_back({control.get(), &c, std::move(where)});
    }
  }
  // Pass 2: data controls open their rows.
  for (auto& b : built) {
    auto* dc = dynamic_cast<DataControl*>(b.control);
    if (!dc) continue;
    try {
      // Must come before the position is restored, as there is no recordset to move in until the
      // design is open.
      dc->openDesign();
    } catch (const AutomationError& e) {
      rethrowAt(e, b.where);
    }
    for (auto k = b.json->begin(); k != b.json->end(); ++k) {
      if (!keyIs(k.key(), u"position")) continue;
      int32_t p = jsonInt(k.value(), at(b.where, u"position"));
      MemoryRecordset* rs = asMemoryRecordset(dc->recordset().get());
      // Both ends are allowed: with 3 records the position may be -1 to 3. A position on a data
      // control that has no in-memory recordset is refused as well.
      if (!rs || p < -1 || p > rs->count())
        fail(err::kInvalidProcedureCall, at(b.where, u"position"), u"位置は -1 からレコード数までです。");
      rs->restorePosition(p);
    }
  }
  // Pass 3: plain properties.
  for (auto& b : built) {
    // Skips what the first two passes have consumed. For list controls it also leaves out Text and
    // ListIndex, which are applied below to the list as the plain properties have left it.
    applyProperties(*b.control, *b.json, kControlKeys, structuralKeys(*b.control), b.where);
    auto* l = dynamic_cast<ListControl*>(b.control);
    if (!l) continue;
    std::u16string textValue = l->text();
    int32_t listIndex = l->listIndex;
    // The flags, not the values, decide how the selection is set, since an empty text or an index
    // of -1 may have been written on purpose.
    bool hasText = false, hasIndex = false;
    for (auto k = b.json->begin(); k != b.json->end(); ++k) {
      if (keyIs(k.key(), u"Text")) {
        textValue = toVariant(k.value(), at(b.where, u"Text")).toStr();
        hasText = true;
      } else if (keyIs(k.key(), u"ListIndex")) {
        listIndex = jsonInt(k.value(), at(b.where, u"ListIndex"));
        hasIndex = true;
      }
    }
    try {
      // A text alone selects the equal item, as a program writing Text would;
      // an index alone takes its item's text; both are restored as written.
      if (hasText && hasIndex) l->restore(textValue, listIndex);
      else if (hasText) l->setText(textValue);
      else if (hasIndex) l->setListIndex(listIndex);
    } catch (const AutomationError& e) {
      rethrowAt(e, b.where);
    }
  }
  // The form's own properties come last, when all of its controls are in place.
  applyProperties(form, doc, kFormKeys, kNone, u"form");
}

// --- dump ---

Json dumpProperties(ModelObject& obj, const Keys& skip);

Json dumpValue(const Variant& v) {
  // A model object is written as a nested JSON object, the shape that applyProperties reads back.
  // The recursion has no guard, so a persisted member must not lead back to its owner.
  if (Dispatch* d = v.objectIf())
    if (ModelObject* m = modelObject(*d)) return dumpProperties(*m, kNone);
  return toJson(v);
}

Json dumpProperties(ModelObject& obj, const Keys& skip) {
  Json o = Json::object();
  for (const MemberEntry& e : obj.table().entries()) {
    // Only members flagged as saved are dumped, and those needing arguments are left out because
    // the getter is called with none.
    if (!(e.flags & kPersist) || e.minArgs > 0) continue;
    std::string key = toUtf8(e.name);
    if (skip.has(key)) continue;
    o[key] = dumpValue(e.get(obj, {}));
  }
  return o;
}

// The counterpart of the passes in buildForm: what is read there by dedicated code is written here
// by hand, and the rest comes from the member table. A change to one side needs the matching
// change to the other.
Json dumpControl(Control& c) {
  Json o = Json::object();
  o["type"] = toUtf8(controlType(c));
  o["name"] = toUtf8(c.name());
  if (c.index() >= 0) o["index"] = c.index();
  auto* grid = dynamic_cast<CellGrid*>(&c);
  if (grid) {
    o["Rows"] = grid->rows();
    o["Cols"] = grid->cols();
    o["FixedRows"] = grid->fixedRows();
    o["FixedCols"] = grid->fixedCols();
  }
  if (auto* dg = dynamic_cast<DataGrid*>(&c)) o["DataSource"] = toUtf8(dg->dataSource);
  if (auto* db = dynamic_cast<DBCombo*>(&c)) o["RowSource"] = toUtf8(db->rowSource);
  Json props = dumpProperties(c, structuralKeys(c));
  // Assigning to a key that already exists replaces its value but keeps its place, so type and
  // name stay at the top.
  for (auto& [k, v] : props.items()) o[k] = v;

  if (auto* l = dynamic_cast<ListControl*>(&c)) {
    // A combo gets both Text and ListIndex, so loading takes the restore path and a text that
    // differs from the selected item survives. Other lists get the index alone.
    if (l->isCombo()) o["Text"] = toUtf8(l->text());
    o["ListIndex"] = l->listIndex;
    Json list = Json::array();
    for (auto& item : l->items) list.push_back(toUtf8(item));
    o["list"] = std::move(list);
    bool anyData = false;
    for (int32_t d : l->itemData) anyData = anyData || d != 0;
    // Left out when all values are zero.
    if (anyData) o["itemData"] = l->itemData;
  }
  if (grid) {
    Json cells = Json::array();
    for (int32_t r = 0; r < grid->rows(); ++r) {
      Json line = Json::array();
      for (int32_t col = 0; col < grid->cols(); ++col) line.push_back(toUtf8(grid->cell(r, col)));
      cells.push_back(std::move(line));
    }
    o["cells"] = std::move(cells);
    Json widths = Json::array(), aligns = Json::array(), heights = Json::array();
    for (float w : grid->colWidths()) widths.push_back(number(w));
    for (int16_t a : grid->colAlignments()) aligns.push_back(a);
    for (float h : grid->rowHeights()) heights.push_back(number(h));
    o["colWidths"] = std::move(widths);
    o["colAlignments"] = std::move(aligns);
    o["rowHeights"] = std::move(heights);
  }
  if (auto* dg = dynamic_cast<DataGrid*>(&c)) {
    Json cols = Json::array();
    for (auto& col : dg->columns()) cols.push_back(dumpProperties(*col, kNone));
    o["columns"] = std::move(cols);
  }
  if (auto* dc = dynamic_cast<DataControl*>(&c)) {
    MemoryRecordset* rs = asMemoryRecordset(dc->recordset().get());
    // The open recordset is preferred to the design, so records changed at run time are dumped as
    // they now are. The design serves only while no in-memory recordset is open, and with neither
    // the keys are omitted.
    const RecordTable* t = rs ? &rs->data() : dc->design ? &*dc->design : nullptr;
    if (t) {
      Json fields = Json::array();
      for (auto& f : t->fields) {
        Json fo = Json::object();
        fo["name"] = toUtf8(f.name);
        fo["type"] = f.type;
        fo["size"] = f.size;
        fields.push_back(std::move(fo));
      }
      Json rows = Json::array();
      for (auto& row : t->rows) {
        Json line = Json::array();
        for (auto& v : row) line.push_back(toJson(v));
        rows.push_back(std::move(line));
      }
      o["fields"] = std::move(fields);
      o["rows"] = std::move(rows);
      // Only an open recordset has a position, so a dump taken from the design has no such key.
      if (rs) o["position"] = rs->position();
    }
  }
  return o;
}

}  // namespace

// Parses once and keeps the document in a shared pointer that the designer captures. The form can
// thus be rebuilt at any later time, after the caller's text is gone.
Ref<Dispatch> loadForm(std::string_view jsonText) {
  std::shared_ptr<const Json> doc;
  try {
    doc = std::make_shared<const Json>(Json::parse(jsonText));
  } catch (const Json::exception& e) {
    fail(err::kTypeMismatch, u"", u"JSON として読めません: " + fromUtf8(e.what()));
  }
  if (!doc->is_object()) failKind(u"", u"フォームのオブジェクト");
  // This lookup is exact, unlike keyIs, so the form's own name key must be in lower case.
  auto name = doc->find("name");
  if (name == doc->end() || !name->is_string() || name->get<std::string>().empty())
    fail(err::kInvalidProcedureCall, u"name", u"フォームの名前 (name) がありません。");
  Ref<Form> form = make<Form>(text(name->get<std::string>()));
  form->setDesigner([doc](Form& f) { buildForm(f, *doc); });
  // Runs the designer set on the line above, so the first build and the later rebuilds go through
  // the same code.
  form->resetToDesign();
  return Ref<Dispatch>(form);
}

Ref<Dispatch> loadFormFile(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error_code overload, a path that cannot be examined yields false and not a filesystem
  // exception, so it ends in the same file error as a missing file.
  if (!std::filesystem::is_regular_file(file, ec)) raise(err::kFileNotFound, fromUtf8(file.string()));
  std::ifstream in(file, std::ios::binary);
  if (!in) raise(err::kFileNotFound, fromUtf8(file.string()));
  std::ostringstream buf;
  // An empty file is not caught here: the data stays empty and loadForm rejects it as unreadable
  // JSON.
  buf << in.rdbuf();
  if (in.bad()) raise(err::kFileNotFound, fromUtf8(file.string()));
  std::string data = buf.str();
  // Drops a UTF-8 byte order mark, so that loadForm gets the JSON text alone.
  if (data.starts_with("\xEF\xBB\xBF")) data.erase(0, 3);
  return loadForm(data);
}

std::string dumpFormJson(Dispatch& d) {
  Form* f = asForm(d);
  if (!f) raise(err::kTypeMismatch, u"Form");
  Json doc = Json::object();
  doc["version"] = 1;
  doc["name"] = toUtf8(f->name());
  Json props = dumpProperties(*f, kNone);
  // The normal window rectangle, also while the form is maximised.
  const Form::Rect& r = f->normalRect();
  // Overwrites what the members returned, because Left, Top, Width and Height read as the whole
  // screen while the form is maximised.
  props["Left"] = number(r.left);
  props["Top"] = number(r.top);
  props["Width"] = number(r.width);
  props["Height"] = number(r.height);
  for (auto& [k, v] : props.items()) doc[k] = v;
  Json controls = Json::array();
  for (auto& c : f->controls()) controls.push_back(dumpControl(*c));
  doc["controls"] = std::move(controls);
  // Indents by two and leaves non-ASCII text as it is. The replace handler puts a substitute
  // character for invalid UTF-8, where the default would throw and lose the whole dump.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace vorn::host
