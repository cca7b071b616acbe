// WriteCSV over the in-memory recordset and over a recordset of the
// caller's own: the export reads the first straight from the recordset and
// the second late-bound through the grid, and both must give every kind of
// value as its text, column by column as the grid maps them to fields.
#include <vector>

#include "csv_fixture.h"
#include "vorn/automation/datetime.h"
#include "vorn/host/model.h"
#include "vorn/host/recordset.h"

namespace vorn::testing {
namespace {

Date dateOf(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return makeDate(DateParts{y, m, d, h, n, s}); }

// Every member forwards to the model's recordset: a recordset the model
// does not know, so nothing reads it but its late-bound members.
class Foreign final : public Dispatch {
 public:
  explicit Foreign(Ref<Dispatch> inner) : inner_(std::move(inner)) {}
  std::u16string_view className() const override { return inner_->className(); }
  DispId idOf(std::u16string_view name) const override { return inner_->idOf(name); }
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override { return inner_->invoke(id, kind, args); }

 private:
  Ref<Dispatch> inner_;
};

host::RecordTable values() {
  using namespace host::fieldtype;
  host::RecordTable t;
  t.fields = {{u"n", kInteger}, {u"s", kSmallInt}, {u"d", kDate}, {u"x", kDouble}, {u"t", kVarWChar}, {u"b", kBoolean}};
  t.rows = {
      {Variant(int32_t{-2147483647 - 1}), Variant(int16_t{-32768}), Variant(dateOf(2026, 12, 25)), Variant(1.5),
       Variant(u"a,\"b\" 名前"), Variant(VBool(true))},
      {Variant(int32_t{2147483647}), Variant(int16_t{32767}), Variant(dateOf(2026, 1, 2, 13, 5, 9)), Variant(-0.25),
       Variant(u""), Variant(VBool(false))},
      {Variant(int32_t{0}), Variant(int16_t{7}), Variant(Date{0.5}), Variant(1e20), Variant(Null), Variant(Null)},
      {Variant(Null), Variant(Null), Variant(Date{0}), Variant(0.1), Variant(u" x "), Variant()},
      {Variant(int32_t{-10}), Variant(int16_t{-1}), Variant(dateOf(100, 1, 1, 0, 0, 1)), Variant(Null),
       Variant(Null), Variant(Null)},
  };
  return t;
}

std::u16string shown(const Variant& v) { return v.isNull() || v.isEmpty() ? u"" : v.toStr(); }

class ExportValues : public CsvBase, public ::testing::WithParamInterface<bool> {
 protected:
  // The query form showing `table`: the in-memory recordset itself, or
  // (foreign) wrapped in a recordset of the caller's own.
  void show(host::RecordTable table) {
    owner_ = sampleForm("query_form.json");
    Ref<Dispatch> rs = host::makeRecordset(std::move(table));
    if (GetParam()) rs = make<Foreign>(rs);
    host::setRecordsetProvider(*owner_["DataCtl"].object().ref(), [rs](const host::RecordsetRequest&) { return rs; });
    owner_["DataCtl"]["Refresh"].call();
    fmown_ = Variant(owner_.ref());
  }
  Path column(int16_t i) { return owner_["GridData"]["Columns"](i); }
  VBool writeCsv(const char* name) {
    setFileName(dir_ / name);
    return sub_->WriteCSV(fm_, fmown_, prv_, pgm_, title_);
  }

  HostObject owner_;
  Variant fmown_;
};

// Numbers, dates with and without a time, a time alone, floats, Booleans,
// Null and Empty: each as the value's text; a column showing the field of
// its DataField by name in any case, or by its position when DataField is
// empty.
TEST_P(ExportValues, EveryKindOfValueIsItsTextInTheFieldTheColumnShows) {
  host::RecordTable table = values();
  show(table);
  column(0)["Alignment"] = Variant(int16_t{1});  // the common function's text of a number
  column(3)["Alignment"] = Variant(int16_t{1});
  column(1)["DataField"] = Variant(u"N");        // shows field n
  column(4)["DataField"] = Variant(u"");         // shows field 4, t, by position
  ASSERT_TRUE(static_cast<bool>(writeCsv("v.csv")));

  const std::vector<size_t> fieldOf{0, 0, 2, 3, 4, 5};
  std::u16string expected = u"\"n\",\"s\",\"d\",\"x\",\"t\",\"b\"\r\n";
  for (const auto& row : table.rows) {
    for (size_t c = 0; c < fieldOf.size(); ++c) {
      if (c > 0) expected += u',';
      bool number = c == 0 || c == 3;
      std::u16string text = shown(row[fieldOf[c]]);
      expected += number ? text : u"\"" + text + u"\"";
    }
    expected += u"\r\n";
  }
  EXPECT_EQ(readBytes(dir_ / "v.csv"), cp(expected));
  EXPECT_EQ(readBytes(dir_ / "v.csd"), "nn,ss,ss,nn,ss,ss\r\n");
  EXPECT_TRUE(prompts().empty());
}

// A column whose field does not exist fails its values: the other columns
// are written, the run reports the error and keeps no side file.
TEST_P(ExportValues, AColumnShowingNoFieldIsAnErrorOfTheRun) {
  show(values());
  column(2)["DataField"] = Variant(u"nosuch");
  EXPECT_FALSE(static_cast<bool>(writeCsv("e.csv")));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 出力ファイル作成でエラーが発生しました。"});
  std::string bytes = readBytes(dir_ / "e.csv");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n", bytes.find("\r\n") + 2) + 2),
            cp(u"\"n\",\"s\",\"d\",\"x\",\"t\",\"b\"\r\n\"-2147483648\",\"-32768\",\"\",\"1.5\",\"a,\"b\" 名前\",\"True\"\r\n"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "e.csd"));
}

INSTANTIATE_TEST_SUITE_P(Recordsets, ExportValues, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "foreign" : "model"; });

}  // namespace
}  // namespace vorn::testing
