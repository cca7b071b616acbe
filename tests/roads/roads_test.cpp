// A query form from its description searching a real database, an entry
// form looking up live and history rows, the search window listing codes
// and a failed update logged and rolled back: the components' methods with
// the build's common functions, on every backend.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends.h"
#include "error_log_tables.h"
#include "components/registry_fixture.h"
#include "support/ini_files.h"
#include "support/error_of.h"
#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/rdo/rdo.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/codepage.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::errorOf;

using vorn::testing::pathOf;
using vorn::testing::writeIni;

HostObject sample(const char* file) {
  return HostObject(host::loadFormFile(std::string(VORN_SOURCE_DIR) + "/examples/forms/" + file));
}

Variant call(Dispatch& o, std::u16string_view name, std::vector<Variant> args = {}) { return o.call(name, args); }
Variant column(Dispatch& rs, std::u16string_view name) {
  std::vector<Variant> a{Variant(name)};
  return rs.invoke(kDefaultMember, kGetOrCall, a).valueOf();
}

class Roads : public vorn::testing::RegistryFixture, public ::testing::WithParamInterface<BackendCase> {
 protected:
  void SetUp() override {
    if (std::string why = GetParam().skipReason(); !why.empty()) GTEST_SKIP() << GetParam().name << ": " << why;
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
    host::runtime().reset();
    connect_ = GetParam().freshDatabase(dir_);
    cn_ = openConnection(connect_);
    exec(u"CREATE TABLE 売上 (伝票番号 VARCHAR(8) NOT NULL PRIMARY KEY, 得意先名 VARCHAR(40), 金額 NUMERIC(12,2), 日付 DATE)");
    exec(u"INSERT INTO 売上 VALUES ('00000101', '山田商店', 12800, '2026-12-01')");
    exec(u"INSERT INTO 売上 VALUES ('00000102', '佐藤工業', 4500.50, '2026-12-02')");
    exec(u"INSERT INTO 売上 VALUES ('00000103', '田中', 800, '2026-12-03')");
    exec(u"INSERT INTO 売上 VALUES ('00000105', '鈴木物産', NULL, NULL)");
    exec(u"CREATE TABLE 売上履歴 (伝票番号 VARCHAR(8), 得意先名 VARCHAR(40), 金額 NUMERIC(12,2), 日付 DATE, 区分 VARCHAR(4))");
    exec(u"INSERT INTO 売上履歴 VALUES ('00000104', '高橋', 300, '2026-11-30', '削除')");
    exec(u"INSERT INTO 売上履歴 VALUES ('00000101', '山田商店', 12000, '2026-12-01', '修正')");
    // The installation's INI files: common, program, the operator's own.
    writeIni(dir_ / "vorn.ini", {u"[vorn]", u"vornprog=" + pathOf(dir_ / "prog") + u"/",
                                 u"vornpini=" + pathOf(dir_ / "pini") + u"/", u"[odbc]", u"dsnadoc=" + connect_});
    writeIni(dir_ / "prog" / "uriage.ini", {u"[field]", u"伝票番号=<8", u"得意先名=20", u"金額=10"});
    writeIni(dir_ / "pini" / "0007.ini", {u"[uriage.exe]", u"金額=>12"});
    ini_ = pathOf(dir_ / "vorn.ini");
  }
  void TearDown() override {
    if (cn_) call(*cn_, u"Close");
    cn_ = {};
    sub_ = {};
    host::runtime().reset();  // unloads the forms: their data controls' results end
    if (!connect_.empty() && GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    if (!dir_.empty()) RegistryFixture::TearDown();
  }
  void exec(std::u16string_view sql) { call(*cn_, u"Execute", {Variant(sql)}); }

  std::u16string connect_, ini_;
  Ref<Dispatch> cn_;
  Ref<VornSubCls> sub_ = make<VornSubCls>();
};

TEST_P(Roads, AQueryFormSearchesFormatsItsGridAndCountsTheRecords) {
  HostObject f = sample("query_form.json");
  f["DataCtl"]["ConnectionString"] = Variant(connect_);
  f["TextTnPs"](int16_t{0})["Text"] = Variant(u"0007");
  f["TextSQL"](int16_t{1})["Text"] = Variant(u"  金額 > 1000 ");
  f["Show"].call();
  Variant fm(f.ref());
  VBool off(false), on(true), login(true);
  int16_t smax = 3;
  sub_->CtlQueryForm(fm, off, login, smax);
  std::u16string fd = u"*", mv = u"売上", dbg, dpg, prv = pathOf(dir_ / "nowhere") + u"/", pgm = u"uriage.exe";
  Variant hwd(int32_t{0});
  sub_->RunQuerySQL(fm, fd, mv, smax, hwd, ini_, dbg, dpg, prv, pgm);
  sub_->CtlQueryForm(fm, on, login, smax);

  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"2 件のデータがあります。");
  EXPECT_EQ(f["TextSQL"](int16_t{1})["Text"].str(), u"金額 > 1000");
  EXPECT_EQ(f["DataCtl"]["RecordSource"].str(),
            u"select 伝票番号, 得意先名, 金額 from 売上 where 金額 > 1000 order by 伝票番号");
  HostObject rs = f["DataCtl"]["Recordset"].object();
  EXPECT_EQ(rs["Fields"](u"得意先名")["Value"].str(), u"山田商店");
  rs["MoveNext"].call();
  EXPECT_EQ(rs["Fields"](u"伝票番号")["Value"].str(), u"00000102");

  // Widths in units of half a row (the grid's rows are 240 high) plus a
  // third of a row; the private value of 金額 wins over the program's.
  Path cols = f["GridData"]["Columns"];
  ASSERT_EQ(cols["Count"].i32(), 3);
  EXPECT_EQ(cols(int16_t{0})["Width"].dbl(), 8 * 120 + 80);
  EXPECT_EQ(cols(int16_t{0})["Alignment"].i32(), 0);
  EXPECT_EQ(cols(int16_t{1})["Width"].dbl(), 20 * 120 + 80);
  EXPECT_EQ(cols(int16_t{1})["Alignment"].i32(), 0);  // text
  EXPECT_EQ(cols(int16_t{2})["Width"].dbl(), 12 * 120 + 80);
  EXPECT_EQ(cols(int16_t{2})["Alignment"].i32(), 1);
  EXPECT_TRUE(f["CmdExec"]["Enabled"].toBool());
}

TEST_P(Roads, AStatementTheDatabaseRejectsIsReportedOnTheForm) {
  HostObject f = sample("query_form.json");
  f["DataCtl"]["ConnectionString"] = Variant(connect_);
  f["TextTnPs"](int16_t{0})["Text"] = Variant(u"0007");
  f["TextSQL"](int16_t{1})["Text"] = Variant(u"no_such_column > 1");
  f["Show"].call();
  Variant fm(f.ref());
  int16_t smax = 3;
  std::u16string fd = u"*", mv = u"売上", dbg, dpg, prv, pgm = u"uriage.exe";
  Variant hwd(int32_t{0});
  sub_->RunQuerySQL(fm, fd, mv, smax, hwd, ini_, dbg, dpg, prv, pgm);
  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ 検索条件の指定に誤りがあります。");
  EXPECT_EQ(f["LabelMsg"]["ForeColor"].i32(), 255);
}

// Condition texts that would add a second statement, each in the box it
// is typed into: refused on the form before anything runs, on every backend.
struct Hostile {
  int16_t box;  // the query form's box; the entry form takes where (1) and order by (3) as its 0 and 1
  std::u16string_view text;
};
constexpr Hostile kHostile[] = {
    {1, u"1=1; drop table 秘密 --"},
    {1, u"1=1 /* ' */ ; drop table 秘密"},
    {1, u"得意先名 = 'x'; drop table 秘密; --'"},
    {1, u"得意先名 = E'\\''; drop table 秘密 --'"},
    {1, u"得意先名 = $$x$$; drop table 秘密"},
    {1, u"1=1 /* /* */ ' */ ; drop table 秘密; --'"},  // PostgreSQL nests comments
    {1, u"1=1 -- x\r; drop table 秘密"},                // PostgreSQL ends a line comment at CR
    {3, u"伝票番号; drop table 秘密"},
};

TEST_P(Roads, AConditionAddingASecondStatementIsRefusedBeforeAnythingRuns) {
  exec(u"CREATE TABLE 秘密 (id INTEGER)");
  exec(u"INSERT INTO 秘密 VALUES (1)");
  auto secretRows = [&] {
    Ref<Dispatch> rs = call(*cn_, u"OpenResultset", {Variant(u"select count(*) from 秘密")}).toObject();
    std::vector<Variant> zero{Variant(int16_t{0})};
    return rs->invoke(kDefaultMember, kGetOrCall, zero).valueOf().toI4();
  };
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(toUtf8(h.text));
    HostObject q = sample("query_form.json");
    q["DataCtl"]["ConnectionString"] = Variant(connect_);
    q["TextTnPs"](int16_t{0})["Text"] = Variant(u"0007");
    q["TextSQL"](h.box)["Text"] = Variant(h.text);
    q["Show"].call();
    const std::u16string before = q["DataCtl"]["RecordSource"].str();
    Variant fm(q.ref());
    int16_t smax = 0;
    std::u16string fd = u"*", mv = u"売上", dbg, dpg, prv, pgm = u"uriage.exe";
    Variant hwd(int32_t{0});
    sub_->RunQuerySQL(fm, fd, mv, smax, hwd, ini_, dbg, dpg, prv, pgm);
    EXPECT_EQ(q["LabelMsg"]["Caption"].str(), u"▼ 検索条件の指定に誤りがあります。");
    EXPECT_EQ(q["DataCtl"]["RecordSource"].str(), before);  // never handed to the data control
    EXPECT_EQ(secretRows(), 1);

    HostObject e = sample("entry_form.json");
    e["TextTnPs"](int16_t{0})["Text"] = Variant(u"0007");
    e["TextSQL"](static_cast<int16_t>(h.box == 1 ? 0 : 1))["Text"] = Variant(h.text);
    Variant em(e.ref());
    std::u16string efd = u"*", mb = u"売上履歴";
    Ref<Dispatch> rs = call(*cn_, u"OpenResultset", {Variant(u"select * from 売上")}).toObject();
    int16_t esmax = 0, qb = 0, qm = 0;
    EXPECT_FALSE(sub_->RunEntrySQL(em, efd, mv, mb, cn_, rs, esmax, qb, qm).toBool());
    EXPECT_EQ(e["LabelMsg"]["Caption"].str(), u"▼ 検索条件の指定に誤りがあります。");
    EXPECT_EQ(qm, 0);
    EXPECT_EQ(column(*rs, u"伝票番号").toStr(), u"00000101");  // the caller's result stays open
    call(*rs, u"Close");
    EXPECT_EQ(secretRows(), 1);
  }
}

TEST_P(Roads, AnEntryFormLooksUpLiveAndHistoryRows) {
  HostObject f = sample("entry_form.json");
  f["TextTnPs"](int16_t{0})["Text"] = Variant(u"0007");
  Variant fm(f.ref());
  std::u16string fd = u"伝票番号, 得意先名, 金額", mv = u"売上", mb = u"売上履歴";
  Ref<Dispatch> rs = call(*cn_, u"OpenResultset", {Variant(u"select * from 売上")}).toObject();
  Ref<Dispatch> first = rs;
  int16_t smax = 1, qb = 0, qm = 0;

  f["TextSQL"](int16_t{0})["Text"] = Variant(u"金額 >= 800");
  f["TextSQL"](int16_t{1})["Text"] = Variant(u"伝票番号 desc");
  Variant ok = sub_->RunEntrySQL(fm, fd, mv, mb, cn_, rs, smax, qb, qm);
  EXPECT_TRUE(ok.toBool());
  EXPECT_EQ(qb, 1);
  EXPECT_EQ(qm, 1);
  EXPECT_NE(rs.get(), first.get());
  EXPECT_EQ(errorOf([&] { first->get(u"EOF"); }), 40060);  // the caller's previous result was closed
  EXPECT_EQ(column(*rs, u"伝票番号").toStr(), u"00000103");
  EXPECT_EQ(rs->get(u"RowCount").toI4(), 3);

  f["ComboSQL"]["Text"] = Variant(u"修正前データ呼び出し");
  f["TextSQL"](int16_t{0})["Text"] = Variant(u"区分 = '削除'");
  f["TextSQL"](int16_t{1})["Text"] = Variant(u"");
  qm = 0;
  ok = sub_->RunEntrySQL(fm, fd, mv, mb, cn_, rs, smax, qb, qm);
  EXPECT_TRUE(ok.toBool());
  EXPECT_EQ(qb, 2);
  EXPECT_EQ(column(*rs, u"得意先名").toStr(), u"高橋");
  EXPECT_EQ(rs->get(u"RowCount").toI4(), 1);

  // History without the mark test: refused before anything is closed.
  f["TextSQL"](int16_t{0})["Text"] = Variant(u"金額 > 0");
  Ref<Dispatch> kept = rs;
  ok = sub_->RunEntrySQL(fm, fd, mv, mb, cn_, rs, smax, qb, qm);
  EXPECT_FALSE(ok.toBool());
  EXPECT_EQ(rs.get(), kept.get());
  EXPECT_EQ(column(*rs, u"得意先名").toStr(), u"高橋");
  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ 検索条件に『区分 = '削除' か '修正'』を指定して下さい。");
}

TEST_P(Roads, TheSearchWindowListsCodesFromTheReadOnlySetting) {
  exec(u"CREATE TABLE m_得意先 (得意先コード VARCHAR(5), 表示 VARCHAR(40))");
  exec(u"INSERT INTO m_得意先 VALUES ('00123', '00123 山田商店')");
  exec(u"INSERT INTO m_得意先 VALUES ('00200', '00200 鈴木物産')");
  HostObject w = sample("search_window.json");
  Variant fm(w.ref());
  std::u16string fd = u"得意先コード, 表示", tb = u"m_得意先", od = u"得意先コード", f2 = u"表示";
  sub_->InitSchWin(fm, ini_, fd, tb, od, f2);
  EXPECT_EQ(w["DataCtl"]["RecordSource"].str(), u"select 得意先コード, 表示 from m_得意先 order by 得意先コード");
  EXPECT_EQ(w["DataCtl"]["Recordset"]["RecordCount"].i32(), 2);
  w["DBComboCode"]["Text"] = Variant(u"00200 鈴木物産");
  EXPECT_EQ(w["DBComboCode"]["BoundText"].str(), u"00200");

  HostObject owner = sample("entry_form.json");
  Variant field(owner["TextData"](int16_t{0}).object().ref());
  int16_t st = 1, le = 5;
  sub_->SelSchWin(fm, field, st, le);
  EXPECT_EQ(owner["TextData"](int16_t{0})["Text"].str(), u"00200");
}

TEST_P(Roads, AFailedUpdateIsRolledBackAndLogged) {
  for (std::u16string_view ddl : kErrorLogTables) exec(ddl);
  // The program's update fails half way: the first row went in, the second is a duplicate.
  call(*cn_, u"BeginTrans");
  exec(u"INSERT INTO 売上 VALUES ('00000106', '新規', 1, '2026-12-06')");
  std::u16string sql = u"INSERT INTO 売上 VALUES ('00000101', '重複', 1, '2026-12-06')";
  std::u16string emsg;
  try {
    exec(sql);
  } catch (const AutomationError& e) {
    emsg = e.description();
  }
  ASSERT_FALSE(emsg.empty());
  std::u16string msgm = u"MSGm", logm = u"LOGm", seqm = u"SEQm", pgm = u"uriage", title = u"売上入力", jg = u"01",
                 tn = u"0007", msg = u"登録できませんでした。";
  Ref<Dispatch> q, r;
  Variant ctl(u"");  // no label, no box
  sub_->ErrRollBack(cn_, msgm, logm, seqm, q, r, pgm, title, jg, tn, msg, emsg, sql, ctl);

  Ref<Dispatch> rs = call(*cn_, u"OpenResultset", {Variant(u"select count(*) from 売上 where 伝票番号 = '00000106'")}).toObject();
  std::vector<Variant> zero{Variant(int16_t{0})};
  EXPECT_EQ(rs->invoke(kDefaultMember, kGetOrCall, zero).valueOf().toI4(), 0);  // the first insert was undone
  Ref<Dispatch> m = call(*cn_, u"OpenResultset", {Variant(u"select メッセージ, エラー, SQL文 from MSGm")}).toObject();
  EXPECT_EQ(column(*m, u"メッセージ").toStr(), msg);
  EXPECT_EQ(column(*m, u"エラー").toStr(), emsg);
  EXPECT_EQ(column(*m, u"SQL文").toStr(), sql);
  EXPECT_TRUE(host::runtime().messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, Roads, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
