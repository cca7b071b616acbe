// GetIniFile, ChkSysRun, the path and connect-string conversions, ValToStr,
// NormSQLCond and CnvSQLWhere, typed and late-bound.
#include "func_fixture.h"
#include "support/error_of.h"
#include "vorn/automation/datetime.h"

namespace vorn::testing {
namespace {

using OperationsTest = FuncTest;

// A call by name returns a Variant, so its text is taken to compare it with the same expected
// string as the typed call.
std::u16string str(const Variant& v) { return v.toStr(); }

// The alternative wins only if it names an existing file; otherwise the normal path comes back,
// and nothing here creates vorn.ini, so its existence is not demanded. With no normal path the
// alternative is returned even though none.ini does not exist, and two empty paths give an empty
// one.
TEST_F(OperationsTest, GetIniFileTakesTheAlternativeWhenItExists) {
  // An empty file is enough, because the choice rests on existence and not on content.
  put(dir / "dbg.ini", "");
  // A folder with an .ini name separates "something is there" from "a file is there".
  std::filesystem::create_directory(dir / "folder.ini");
  struct Case {
    std::u16string ini, alt, expected;
  } cases[] = {
      {u"t:\\vorn.ini", u"t:\\dbg.ini", u"t:\\dbg.ini"},       // alternative exists
      {u"t:\\vorn.ini", u"t:\\none.ini", u"t:\\vorn.ini"},     // it does not
      {u"t:\\vorn.ini", u"t:\\folder.ini", u"t:\\vorn.ini"},   // a folder is no INI file
      {u"t:\\vorn.ini", u"q:\\dbg.ini", u"t:\\vorn.ini"},      // unknown drive: no file there
      {u"t:\\vorn.ini", u"", u"t:\\vorn.ini"},
      {u"", u"t:\\none.ini", u"t:\\none.ini"},                // no normal path at all
      {u"", u"", u""},
  };
  for (auto& c : cases) {
    Variant hwd(int32_t(1234));
    EXPECT_EQ(impl->GetIniFile(hwd, c.ini, c.alt), c.expected) << toUtf8(c.ini) << " | " << toUtf8(c.alt);
    EXPECT_EQ(str(call(u"GetIniFile", {Variant(int32_t(1234)), Variant(c.ini), Variant(c.alt)})), c.expected);
  }
}

// A missing file, section or key lets the system run, as do an empty value, 0, off and false.
// Other text stops it, so an administrator may write a message such as "maintenance until 18:00"
// as the value. Section and key match in either case, and blanks around the value do not count: "
// off " still means run.
TEST_F(OperationsTest, ChkSysRunStopsWhenTheAdministratorSetsSysstop) {
  struct Case {
    const char* file;
    bool run;
  } cases[] = {
      {nullptr, true},
      {"[vorn]\r\nvornprog=c:\\p\\\r\n", true},
      {"[vorn]\r\nsysstop=\r\n", true},
      {"[vorn]\r\nsysstop=0\r\n", true},
      {"[vorn]\r\nSysStop= off \r\n", true},
      {"[vorn]\r\nsysstop=false\r\n", true},
      {"[other]\r\nsysstop=1\r\n", true},
      {"[vorn]\r\nsysstop=1\r\n", false},
      {"[VORN]\r\nsysstop=yes\r\n", false},
      {"[vorn]\r\nsysstop=maintenance until 18:00\r\n", false},
  };
  for (auto& c : cases) {
    // The file of the previous row must go first, or the nullptr row would read it instead of
    // finding no file.
    std::filesystem::remove(dir / "vorn.ini");
    if (c.file) put(dir / "vorn.ini", c.file);
    // The file was changed behind the cache, so an answer kept from the previous row must not
    // serve this one.
    func::clearIniCache();
    std::u16string ini = u"t:\\vorn.ini", title = u"販売";
    EXPECT_EQ(static_cast<bool>(impl->ChkSysRun(ini, title)), c.run) << (c.file ? c.file : "(no file)");
    EXPECT_TRUE(call(u"ChkSysRun", {Variant(ini), Variant(title)}).sameAs(Variant(VBool(c.run))));
  }
  // A file missing on a known drive means run, but a drive that is not mapped raises an error
  // instead of returning an answer.
  std::u16string bad = u"q:\\vorn.ini", title;
  EXPECT_EQ(errorOf([&] { impl->ChkSysRun(bad, title); }), err::kPathNotFound);
}

// The cut falls after the last separator, which stays with the folder, so folder plus file gives
// the whole path again. Both the backslash and the slash count as separators.
TEST_F(OperationsTest, PathParts) {
  std::u16string p = u"c:\\vorn\\prog\\app.ini";
  EXPECT_EQ(impl->GetPathDir(p), u"c:\\vorn\\prog\\");
  EXPECT_EQ(impl->GetPathFile(p), u"app.ini");
  EXPECT_EQ(str(call(u"GetPathDir", {Variant(u"/srv/a/b.csv")})), u"/srv/a/");
  EXPECT_EQ(str(call(u"GetPathFile", {Variant(u"/srv/a/b.csv")})), u"b.csv");
}

// Outer blanks, the ideographic space among them, and enclosing quotes go; then a separator is
// added if none ends the path. A path written with slashes gets a slash, and a bare name such as
// scm gets a backslash. A blank input stays empty, since a lone separator would name the root.
// Variables such as %VORN% are not expanded.
TEST_F(OperationsTest, CnvPathGivesATrimmedFolderEndingWithItsSeparator) {
  std::pair<std::u16string, std::u16string> cases[] = {
      {u"c:\\vorn\\prog", u"c:\\vorn\\prog\\"},
      {u"  c:\\vorn\\prog\\  ", u"c:\\vorn\\prog\\"},
      {u"\"c:\\Program Files\\vorn\"", u"c:\\Program Files\\vorn\\"},
      {u"/scm/gbm", u"/scm/gbm/"},
      {u"/scm/gbm/", u"/scm/gbm/"},
      {u"scm", u"scm\\"},
      {u"%VORN%\\x", u"%VORN%\\x\\"},
      {u"\u3000", u""},
      {u"", u""},
  };
  for (auto& [in, out] : cases) {
    // The typed call works on a copy, so the table's text is still as written for the late-bound
    // call.
    std::u16string v = in;
    EXPECT_EQ(impl->CnvPath(v), out) << toUtf8(in);
    EXPECT_EQ(str(call(u"CnvPath", {Variant(in)})), out);
  }
}

// A bare name becomes a DSN attribute, a string that already has attributes passes unchanged, and
// a database path, with or without the sqlite prefix, becomes SQLITE= with the drive mapped to its
// host folder. A value holding a semicolon or a closing brace is put in braces with closing braces
// doubled: br}ace gives {br}}ace}.
TEST_F(OperationsTest, CnvDsnForms) {
  std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u"   ", u""},
      {u"vorndb", u"DSN=vorndb"},
      {u" 販売DB ", u"DSN=販売DB"},
      {u"odd;name", u"DSN={odd;name}"},
      {u"br}ace", u"DSN={br}}ace}"},
      {u"DSN=x;UID=y;PWD=z", u"DSN=x;UID=y;PWD=z"},
      {u"DRIVER={PostgreSQL Unicode};SERVER=db;DATABASE=vorn;UID=u;PWD=p;", u"DRIVER={PostgreSQL Unicode};SERVER=db;DATABASE=vorn;UID=u;PWD=p;"},
      {u"t:\\data\\app.db", u"SQLITE=" + fromUtf8((dir / "data/app.db").string())},
      {u"/var/lib/app.db", u"SQLITE=/var/lib/app.db"},
      {u"/srv/販売/app.db", u"SQLITE=/srv/販売/app.db"},  // host paths stay UTF-8, not the file code page
      {u"sqlite:t:\\app.db", u"SQLITE=" + fromUtf8((dir / "app.db").string())},
      {u"SQLite: \"/x y/app.db\"", u"SQLITE=/x y/app.db"},
      {u"SQLITE=t:\\app.db", u"SQLITE=" + fromUtf8((dir / "app.db").string())},
      {u"sqlite:", u""},
      {u"/srv/a;b/app.db", u"SQLITE={/srv/a;b/app.db}"},  // one attribute, not two
      {u"/srv/c}d/app.db", u"SQLITE={/srv/c}}d/app.db}"},
  };
  for (auto& [in, out] : cases) {
    std::u16string v = in;
    EXPECT_EQ(impl->CnvDsn(v), out) << toUtf8(in);
    EXPECT_EQ(str(call(u"CnvDsn", {Variant(in)})), out);
  }
  // An unknown drive fails without quoting the value.
  std::u16string secret = u"q:\\PWD=hunter2.db";
  std::u16string text = errorText([&] { impl->CnvDsn(secret); });
  // An empty text would also pass the search below, so the failure itself has to be shown first.
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find(u"hunter2"), std::u16string::npos);
}

// An object whose default member, id 0, gives the Variant it was built with. It lets a table row
// hold an object, to show that ValToStr converts the object's value and not the object.
class TextOf : public Dispatch {
 public:
  explicit TextOf(Variant v) : v_(std::move(v)) {}
  Variant invoke(DispId id, uint8_t, std::span<Variant>) override {
    // Other ids fail, so a row passes only when the default member is the one asked for.
    if (id != 0) raise(err::kMemberNotFound);
    return v_;
  }
  std::u16string_view className() const override { return u"TextOf"; }
  DispId idOf(std::u16string_view) const override { return kUnknownMember; }

 private:
  Variant v_;
};

// Empty and Null both give an empty text, also when Null comes out of an object. Strings keep
// their outer blanks.
TEST_F(OperationsTest, ValToStrGivesTheTextOfValuesAndObjects) {
  // The time is midnight, so the expected text has the date alone.
  Date d = makeDate(DateParts{2001, 2, 3, 0, 0, 0});
  std::pair<Variant, std::u16string> cases[] = {
      {Variant(), u""},
      {Variant(NullValue{}), u""},
      {Variant(int32_t(1234)), u"1234"},
      {Variant(int16_t(-7)), u"-7"},
      {Variant(0.5), u"0.5"},
      {Variant(1e20), u"1E+20"},
      {Variant(vTrue), u"True"},
      {Variant(d), u"2001/02/03"},
      {Variant(u" text "), u" text "},
      {Variant(Ref<Dispatch>(make<TextOf>(Variant(int32_t(42))))), u"42"},
      {Variant(Ref<Dispatch>(make<TextOf>(Variant(NullValue{})))), u""},
  };
  for (auto& [v, out] : cases) {
    Variant copy = v;
    EXPECT_EQ(impl->ValToStr(copy), out) << v.debugString();
    EXPECT_EQ(str(call(u"ValToStr", {v})), out);
  }
}

// Outside quotes blanks are dropped, full-width letters and signs become half-width and letters
// upper case; quoted text stays as it is. A doubled quote does not end a literal, so 'it''s  ok'
// keeps both blanks, and an unclosed literal runs to the end. The full-width apostrophe is not
// folded, as it would turn into a quote. Words run together (ANDNAMELIKE), so the result serves
// for comparing, not for running.
TEST_F(OperationsTest, NormSQLCondFoldsOutsideQuotesOnly) {
  std::pair<std::u16string, std::u16string> cases[] = {
      {u"区分 = '削除'", u"区分='削除'"},
      {u"区分='削除'", u"区分='削除'"},
      {u"区分\u3000＝\u3000'削除'", u"区分='削除'"},
      {u"  kbn = 'a b' and ｎａｍｅ like '%ｘ %'", u"KBN='a b'ANDNAMELIKE'%ｘ %'"},
      {u"x = 'it''s  ok' or y=1", u"X='it''s  ok'ORY=1"},
      {u"\"My Col\" = 1", u"\"My Col\"=1"},
      {u"a = 'unclosed  text", u"A='unclosed  text"},
      {u"ａ＇ｂ", u"A＇B"},
      {u"", u""},
  };
  for (auto& [in, out] : cases) {
    std::u16string v = in;
    EXPECT_EQ(impl->NormSQLCond(v), out) << toUtf8(in);
    EXPECT_EQ(str(call(u"NormSQLCond", {Variant(in)})), out);
  }
}

// A marker standing alone, in either case, becomes a quoted literal; inside a literal only the
// code's text goes in, using the quotes already there. Quotes in the code are doubled, so x' or
// '1'='1 remains one value. Longer names such as @TNCDX or x@TNCD are not markers. Next to another
// literal a blank is put between, because two touching quotes would read as one escaped quote.
TEST_F(OperationsTest, CnvSQLWhereInsertsTheOperatorCodeAsALiteral) {
  struct Case {
    std::u16string where, tncd, out;
  } cases[] = {
      {u"担当 = @TNCD", u"0012", u"担当 = '0012'"},
      {u"担当=@tncd and x=1", u"0012", u"担当='0012' and x=1"},
      {u"担当 = '@TNCD'", u"0012", u"担当 = '0012'"},
      {u"a = '@TNCD-x' or b=@TNCD", u"7", u"a = '7-x' or b='7'"},
      {u"担当 = @TNCD", u"x' or '1'='1", u"担当 = 'x'' or ''1''=''1'"},
      {u"担当 = '@TNCD'", u"x' or '1'='1", u"担当 = 'x'' or ''1''=''1'"},
      {u"c = @TNCDX or d = x@TNCD", u"7", u"c = @TNCDX or d = x@TNCD"},
      {u"\"@TNCD\" = 1", u"7", u"\"@TNCD\" = 1"},
      {u"区分 = '?'", u"7", u"区分 = '?'"},  // the placeholder check later rejects it
      {u"", u"7", u""},
      {u"担当 = @TNCD", u"", u"担当 = ''"},
      // Quotes inside comments and quoted names open no literal.
      {u"金額 > 0 /* ' */ and 担当 = @TNCD", u"0 or 1", u"金額 > 0 /* ' */ and 担当 = '0 or 1'"},
      {u"-- it's ours\n担当 = @TNCD", u"0 or 1", u"-- it's ours\n担当 = '0 or 1'"},
      {u"x = $$it's$$ and 担当 = @TNCD", u"0 or 1", u"x = $$it's$$ and 担当 = '0 or 1'"},
      {u"x = $t$it's$t$ and 担当 = @TNCD", u"0 or 1", u"x = $t$it's$t$ and 担当 = '0 or 1'"},
      {u"x = E'it\\'s' and 担当 = @TNCD", u"0 or 1", u"x = E'it\\'s' and 担当 = '0 or 1'"},
      {u"[it's] = 1 and 担当 = @TNCD", u"0 or 1", u"[it's] = 1 and 担当 = '0 or 1'"},
      {u"`it's` = 1 and 担当 = @TNCD", u"0 or 1", u"`it's` = 1 and 担当 = '0 or 1'"},
      {u"\"it's\" = 1 and 担当 = @TNCD", u"0 or 1", u"\"it's\" = 1 and 担当 = '0 or 1'"},
      // A marker inside a comment, a name or a dollar-quoted text stays.
      {u"a = 1 /* @TNCD */ -- @TNCD", u"7", u"a = 1 /* @TNCD */ -- @TNCD"},
      {u"a = $$@TNCD$$", u"7", u"a = $$@TNCD$$"},
      // Inside E'...' a backslash of the code is doubled too: it escapes nothing.
      {u"a = E'x @TNCD'", u"\\' or 1=1 --", u"a = E'x \\\\'' or 1=1 --'"},
      {u"a = 'x @TNCD'", u"\\' or 1=1 --", u"a = 'x \\'' or 1=1 --'"},
      // A literal put in next to another stays apart from it.
      {u"x = E'a'@TNCD", u"\\'; drop table t; --", u"x = E'a' '\\''; drop table t; --'"},
      {u"x = @TNCD'b'", u"7", u"x = '7' 'b'"},
      {u"x = @TNCD$$ and y = @TNCD", u"$$; drop table t; --", u"x = @TNCD$$ and y = '$$; drop table t; --'"},
  };
  // In the last row the dollar signs belong to the name, so @TNCD$$ is no marker and opens no
  // dollar quote; the second marker is therefore still replaced.
  for (auto& c : cases) {
    std::u16string w = c.where, t = c.tncd;
    EXPECT_EQ(impl->CnvSQLWhere(w, t), c.out) << toUtf8(c.where);
    EXPECT_EQ(str(call(u"CnvSQLWhere", {Variant(c.where), Variant(c.tncd)})), c.out);
  }
  // The length is given because a string built from the bare literal would end at the zero
  // character and hold just "7".
  std::u16string w = u"a=@TNCD", t = std::u16string(u"7\0", 2);
  // A code with a zero character is refused with an error rather than put into the condition.
  EXPECT_EQ(errorOf([&] { impl->CnvSQLWhere(w, t); }), err::kInvalidProcedureCall);
}

}  // namespace
}  // namespace vorn::testing
