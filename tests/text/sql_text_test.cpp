// The SQL scanner: where quotes, names and comments begin and end in each
// dialect, and the one-statement rule built on it.
#include "vorn/text/sql_text.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/automation/ustring.h"

namespace vorn::sql {
namespace {

constexpr size_t npos = std::u16string_view::npos;

// The text with each piece other than code replaced by one letter of its
// part: L literal, E escape literal, D dollar literal, N name, C comment.
std::u16string shape(std::u16string_view text, Dialect d) {
  std::u16string out;
  Scanner scan(text, d);
  Piece p;
  size_t at = 0;
  while (scan.next(p)) {
    EXPECT_EQ(p.begin, at);
    EXPECT_LT(p.begin, p.end);
    at = p.end;
    switch (p.part) {
      case Part::Code: out += text.substr(p.begin, p.end - p.begin); break;
      case Part::Literal: out += u'L'; break;
      case Part::EscapeLiteral: out += u'E'; break;
      case Part::DollarLiteral: out += u'D'; break;
      case Part::Name: out += u'N'; break;
      case Part::Comment: out += u'C'; break;
    }
  }
  EXPECT_EQ(at, text.size());
  return out;
}

TEST(SqlScanner, PiecesInEachDialect) {
  struct Case {
    std::u16string_view text, sqlite, postgres, any;
  } cases[] = {
      {u"a = 'it''s;' and b", u"a = L and b", u"a = L and b", u"a = L and b"},
      {u"x /* ' */ y -- it's\nz", u"x C y C\nz", u"x C y C\nz", u"x C y C\nz"},
      {u"x = E'a\\';' ;", u"x = EL;L", u"x = E ;", u"x = E ;"},
      {u"name'x'", u"nameL", u"nameL", u"nameL"},          // no E prefix inside a name
      {u"nameE'x'", u"nameEL", u"nameEL", u"nameEL"},
      {u"$$a;b$$ ; $t$ $$ ; $t$", u"$$a;b$$ ; $t$ $$ ; $t$", u"D ; D", u"D ; D"},
      {u"$1 ;$a", u"$1 ;$a", u"$1 ;$a", u"$1 ;$a"},        // a parameter, no quote
      {u"a$$b$$", u"a$$b$$", u"a$$b$$", u"a$$b$$"},        // `$` inside a name
      {u"\"a\"\";\" [b;] `c``;`", u"N N N", u"N [b;] `c``;`", u"N N N"},
      {u"/* /* */ ; */", u"C ; */", u"C", u"C ; */"},       // PostgreSQL nests comments
      {u"-- a\r; b", u"C", u"C\r; b", u"C\r; b"},           // SQLite ends a line comment at LF only
      {u"'open; to the end", u"L", u"L", u"L"},
      {u"金額 > 0 /* ' */ and 担当 = 1", u"金額 > 0 C and 担当 = 1", u"金額 > 0 C and 担当 = 1",
       u"金額 > 0 C and 担当 = 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf8(shape(c.text, Dialect::SQLite)), toUtf8(c.sqlite)) << toUtf8(c.text);
    EXPECT_EQ(toUtf8(shape(c.text, Dialect::PostgreSQL)), toUtf8(c.postgres)) << toUtf8(c.text);
    EXPECT_EQ(toUtf8(shape(c.text, Dialect::Any)), toUtf8(c.any)) << toUtf8(c.text);
  }
}

TEST(SqlScanner, UnclosedPiecesSaySo) {
  Scanner scan(u"a 'b", Dialect::Any);
  Piece p;
  ASSERT_TRUE(scan.next(p));
  EXPECT_TRUE(p.closed);
  ASSERT_TRUE(scan.next(p));
  EXPECT_EQ(p.part, Part::Literal);
  EXPECT_FALSE(p.closed);
  EXPECT_FALSE(scan.next(p));
}

TEST(SqlScanner, TheOneStatementRule) {
  struct Case {
    std::u16string_view text;
    bool separatorAnywhere;  // a `;` in code in some dialect
    bool second;             // a second statement in some dialect
  } cases[] = {
      {u"select 1", false, false},
      {u"select 1;", true, false},
      {u"select 1; -- done\n /* and */ ;", true, false},
      {u"1=1; drop table 秘密 --", true, true},
      {u"a = ';' and b = \";\" -- ;\n/* ; */", false, false},
      {u"a = [;] and b = `;`", true, true},                   // no names on PostgreSQL
      {u"a = $$;$$", true, true},                             // no dollar quotes on SQLite
      {u"a = E'\\'; drop table t; --'", true, true},          // 'E' is a name on SQLite
      {u"/* /* */ ' */ ; drop table t; --'", true, true},     // nested on PostgreSQL only
      {u"-- x\r; drop table t", true, true},                  // a line end on PostgreSQL only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsSeparatorInAnyDialect(c.text), c.separatorAnywhere) << toUtf8(c.text);
    EXPECT_EQ(holdsSecondStatementInAnyDialect(c.text), c.second) << toUtf8(c.text);
  }
  EXPECT_FALSE(holdsSecondStatement(u"a = $$;$$", Dialect::PostgreSQL));
  EXPECT_TRUE(holdsSecondStatement(u"a = $$;$$", Dialect::SQLite));
  EXPECT_FALSE(holdsSecondStatement(u"a = [;]", Dialect::SQLite));
  EXPECT_EQ(firstSeparator(u"'a;' ; b", Dialect::Any), 5u);
  EXPECT_EQ(firstSeparator(u"'a;'", Dialect::Any), npos);
  EXPECT_TRUE(holdsNoStatement(u" ; -- x\n/* y */", Dialect::Any));
  EXPECT_FALSE(holdsNoStatement(u" ''", Dialect::Any));
}

TEST(SqlScanner, StatementEndLeavesTheClosingBlanksAndComments) {
  EXPECT_EQ(statementEnd(u"select 'a;' ; -- x\n /* y */ ;", Dialect::SQLite), 11u);
  EXPECT_EQ(statementEnd(u"select 1", Dialect::SQLite), 8u);
  EXPECT_EQ(statementEnd(u" -- only\n", Dialect::SQLite), 0u);
}

}  // namespace
}  // namespace vorn::sql
