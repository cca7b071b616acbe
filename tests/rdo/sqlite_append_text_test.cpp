// The SQLite statement's text of a value written without making the value
// (Statement::appendText, what a CSV export reads): wherever it answers,
// exactly the text of what value() gives, for every declared kind and every
// way SQLite stores a value in it; and it answers for the values an export
// meets most (integers, scaled decimals, UTF-8 text, dates, NULL).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rdo/backend.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {
namespace {

namespace fs = std::filesystem;

// A column as a grid shows it: nothing for Null, otherwise its text.
std::u16string shown(const Variant& v) { return v.isNull() ? u"" : v.toStr(); }

class SqliteAppendText : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("vorn-rdo-append-" + std::to_string(::getpid()) + ".db");
    fs::remove(path_);
    ConnectOptions o;
    o.connect = u"SQLITE=" + fromUtf8(path_.string()) + u";Create=Yes";
    cn_ = connect(o);
  }
  void TearDown() override {
    cn_.reset();
    fs::remove(path_);
  }
  void run(std::u16string_view sql) {
    auto st = cn_->prepare(sql);
    st->execute();
    while (st->step()) {
    }
  }

  fs::path path_;
  std::unique_ptr<Connection> cn_;
};

TEST_F(SqliteAppendText, IsTheTextOfTheValueWhereverItAnswers) {
  const std::vector<std::u16string> kinds{u"integer", u"smallint", u"bigint", u"boolean", u"real", u"double",
                                          u"numeric(12,2)", u"numeric(8,0)", u"numeric", u"varchar(20)", u"text",
                                          u"date", u"timestamp", u"time", u"blob", u"whatever"};
  // Each value goes into every column, where the column's affinity stores it
  // as an integer, a float, text, a blob or NULL.
  const std::vector<std::u16string> values{
      u"42", u"-7", u"0", u"1099511627776", u"-9223372036854775808", u"3.25", u"1234.5", u"-0.004", u"1e20",
      u"-0.0", u"9e999", u"'2024-02-29'", u"'2023-02-29'", u"'0099-01-01'", u"'2024-1-05'", u"'2024-01-05 13:45:00'",
      u"'13:45:00'", u"'abc'", u"''", u"'12.5'", u"'1234'", u"'-0'", u"'佐藤商事 札幌本店 No.1'",
      u"cast(x'ff41' as text)", u"cast(x'efbfbf' as text)", u"x'0102'", u"null",
      // Longer than the decoder's stack buffer: well-formed, and cut off at its end.
      u"'" + std::u16string(120, u'名') + u"'", u"cast(x'" + std::u16string(600, u'4') + u"e5' as text)"};
  std::u16string create = u"create table t (";
  for (size_t k = 0; k < kinds.size(); ++k) create += (k ? u", c" : u"c") + fromUtf8(std::to_string(k)) + u" " + kinds[k];
  run(create + u")");
  for (const auto& v : values) {
    std::u16string insert = u"insert into t values (";
    for (size_t k = 0; k < kinds.size(); ++k) insert += (k ? u", " : u"") + v;
    run(insert + u")");
  }

  auto st = cn_->prepare(u"select * from t");
  st->execute();
  size_t row = 0, direct = 0;
  while (st->step()) {
    for (int c = 0; c < st->columnCount(); ++c) {
      SCOPED_TRACE(toUtf8(values[row] + u" in " + kinds[static_cast<size_t>(c)]));
      std::u16string out = u"<";  // appended to, never replaced
      if (st->appendText(c, out)) {
        ++direct;
        EXPECT_EQ(out, u"<" + shown(st->value(c)));
      } else {
        EXPECT_EQ(out, u"<");
      }
    }
    ++row;
  }
  EXPECT_EQ(row, values.size());
  EXPECT_GT(direct, values.size() * kinds.size() / 2);
}

// The values of an export's usual columns are written directly (a reader
// that always declined would be correct, and slow).
TEST_F(SqliteAppendText, AnswersForTheUsualColumns) {
  run(u"create table t (id integer, name varchar(40), price numeric(12,2), day date, note text)");
  run(u"insert into t values (1, '名前', 1047.29, '2000-01-14', null), (-5, 'a\"b', 12, '2024-02-29', 'x')");
  auto st = cn_->prepare(u"select * from t");
  st->execute();
  const std::vector<std::vector<std::u16string>> expected{{u"1", u"名前", u"1047.29", u"2000/01/14", u""},
                                                          {u"-5", u"a\"b", u"12.00", u"2024/02/29", u"x"}};
  for (const auto& texts : expected) {
    ASSERT_TRUE(st->step());
    for (int c = 0; c < st->columnCount(); ++c) {
      std::u16string out;
      EXPECT_TRUE(st->appendText(c, out)) << c;
      EXPECT_EQ(out, texts[static_cast<size_t>(c)]) << c;
    }
  }
}

}  // namespace
}  // namespace vorn::rdo
