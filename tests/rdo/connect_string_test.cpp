// Connect strings (pairs, braces, keys without case), the removal of
// passwords from messages, and the database error.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/rdo/errors.h"
#include "platform/rdo/sqlite/sqlite_connect_string.h"
#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"

namespace vorn::rdo {
namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Each string goes through the parser and the resulting list is compared whole, so the order of
// the pairs and the spelling of the keys count too.
TEST(ConnectString, ParsesPairsBracesAndTheOdbcPrefix) {
  struct Case {
    std::u16string_view text;
    Pairs pairs;
  };
  // Inside braces ";" and "=" are plain characters and "}}" stands for one "}": PWD={a;b=c}}d}
  // reads as a;b=c}d. Blanks around an unbraced key or value are dropped, but those inside braces
  // stay. Empty segments such as ";;" give no pair, while a word without "=" gives a key with an
  // empty value.
  const Case cases[] = {
      {u"DSN=sales;UID=staff;PWD=x", {{u"DSN", u"sales"}, {u"UID", u"staff"}, {u"PWD", u"x"}}},
      {u"ODBC;DSN=sales", {{u"DSN", u"sales"}}},
      {u" odbc ; DSN=sales", {{u"DSN", u"sales"}}},
      {u"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1", {{u"DRIVER", u"PostgreSQL Unicode"}, {u"SERVER", u"127.0.0.1"}}},
      {u"PWD={a;b=c}}d};UID=u", {{u"PWD", u"a;b=c}d"}, {u"UID", u"u"}}},
      {u" Key = value ;;k2=v2;", {{u"Key", u"value"}, {u"k2", u"v2"}}},
      {u"PWD={ spaced }", {{u"PWD", u" spaced "}}},
      {u"PWD={unclosed;UID=u", {{u"PWD", u"unclosed;UID=u"}}},  // an open brace runs to the end
      {u"SQLITE=/srv/販売/app.db;Create=Yes", {{u"SQLITE", u"/srv/販売/app.db"}, {u"Create", u"Yes"}}},
      {u"Trusted", {{u"Trusted", u""}}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnectString(c.text).pairs(), c.pairs) << toUtf8(c.text);
}

TEST(ConnectString, KeysWithoutCaseAndEditing) {
  // UID appears twice in different case, so that lookup and editing both meet a repeated key.
  ConnectString cs(u"DSN=a;uid=u;Pwd=p;UID=second");
  EXPECT_TRUE(cs.has(u"UID"));
  EXPECT_EQ(cs.get(u"UID"), u"u");  // the first of a repeated key
  EXPECT_EQ(cs.get(u"pwd"), u"p");
  // An absent key reads as empty text, so a caller that must tell it from a key given without a
  // value needs has().
  EXPECT_EQ(cs.get(u"SERVER"), u"");
  // Setting a repeated key changes the first one where it stands, keeps its spelling "uid", and
  // drops the later UID=second; otherwise the old value would survive in the text.
  cs.set(u"Uid", u"new");
  EXPECT_EQ(cs.text(), u"DSN=a;uid=new;Pwd=p");
  // A new key goes to the end, and its value is braced in the text because of the semicolon.
  cs.set(u"Database", u"x;y");
  cs.remove(u"PWD");
  EXPECT_EQ(cs.text(), u"DSN=a;uid=new;Database={x;y}");
}

TEST(ConnectString, TextBracesWhatNeedsThemAndReadsBackTheSame) {
  ConnectString cs;
  cs.set(u"DSN", u"plain");
  // The semicolon forces braces; within them only "}" is doubled, so "{" is written as it is.
  cs.set(u"PWD", u"a;b}c{d");
  // Without braces the leading blank would be trimmed when the text is read back.
  cs.set(u"X", u" lead");
  cs.set(u"E", u"");
  EXPECT_EQ(cs.text(), u"DSN=plain;PWD={a;b}}c{d};X={ lead};E=");
  EXPECT_EQ(ConnectString(cs.text()).pairs(), cs.pairs());
}

// The passwords come from the connect string and are then searched for in a separate message, in
// the value's plain form and as it was written.
TEST(ConnectString, RedactRemovesEveryPassword) {
  struct Case {
    std::u16string_view connect;
    std::u16string_view message;
    std::u16string_view redacted;
  };
  // An empty password must replace nothing, since empty text would match at every position of the
  // message. For PWD={a}}b} both a}b and a}}b are hidden, because a driver may quote either form.
  const Case cases[] = {
      {u"DSN=a;PWD=secret", u"login secret failed (secret)", u"login **** failed (****)"},
      {u"DSN=a;password=hunter2", u"bad hunter2", u"bad ****"},
      {u"DSN=a;PWD=", u"nothing to hide", u"nothing to hide"},
      {u"DSN=a;UID=secret", u"user secret", u"user secret"},  // only password keys
      {u"PWD={a}}b}", u"as given a}b, as written a}}b", u"as given ****, as written ****"},
      // The longer of two passwords first: no tail of it stays behind.
      {u"PWD=abc;PASSWORD=abcdef", u"abcdef and abc", u"**** and ****"},
      {u"PWD=秘密", u"パスワード秘密", u"パスワード****"},
      // A password among the PostgreSQL driver's libpq options.
      {u"DRIVER={PostgreSQL Unicode};pqopt={sslmode=require password=s3cret}", u"auth s3cret", u"auth ****"},
      {u"DRIVER=x;pqopt={password='it\\'s pw'}", u"it's pw or 'it\\'s pw'", u"**** or ****"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConnectString(c.connect).redact(std::u16string(c.message)), c.redacted) << toUtf8(c.message);
}

// Here the connect string itself is masked where the value stands, and the text around it, blanks
// included, stays as given.
TEST(ConnectString, MaskPasswordsHidesEveryFormAndKeepsTheRest) {
  struct Case {
    std::u16string_view given, shown;
  };
  // A braced value is hidden together with its braces, and text after the closing brace goes too,
  // up to the next semicolon: {x}y becomes ****. An unclosed brace hides everything to the end, so
  // the UID behind it disappears as well. Options inside pqopt or D5 are masked one by one, which
  // leaves sslmode and connect_timeout readable.
  const Case cases[] = {
      {u"DSN=a;UID=u;PWD=secret", u"DSN=a;UID=u;PWD=****"},
      {u"ODBC;DSN=a;Password = pw ;X=1", u"ODBC;DSN=a;Password = **** ;X=1"},
      {u"DSN=a;PWD={x;y}}z}", u"DSN=a;PWD=****"},
      {u"DSN=a;PWD={x}y;UID=u", u"DSN=a;PWD=****;UID=u"},
      {u"PWD={open;UID=u", u"PWD=****"},
      {u"DRIVER={PostgreSQL Unicode};pqopt={sslmode=require password=s3cret};UID=u",
       u"DRIVER={PostgreSQL Unicode};pqopt={sslmode=require password=****};UID=u"},
      {u"pqopt={password = 'a b\\' c' connect_timeout=3}", u"pqopt={password = **** connect_timeout=3}"},
      {u"D5=password=x", u"D5=password=****"},
      {u"DSN=a;UID=secret", u"DSN=a;UID=secret"},  // only passwords
      {u"plain text, PWD not given", u"plain text, PWD not given"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(toUtf8(maskPasswords(c.given)), toUtf8(c.shown)) << toUtf8(c.given);
}

TEST(DatabaseError, NumberStateAndText) {
  try {
    raiseDbError("42000", u"near \"SELEC\": syntax error");
    // Without this line a raiseDbError that returned normally would let the test pass with nothing
    // checked.
    FAIL() << "raiseDbError returned";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), kDatabaseError);
    EXPECT_EQ(e.sqlState(), "42000");
    // The state is put in front of the message, so it also reaches callers that show only the
    // description.
    EXPECT_EQ(e.description(), u"42000: near \"SELEC\": syntax error");
  }
}

TEST(ConnectString, WhichStringsTheNativeSqliteBackendTakes) {
  struct Case {
    std::u16string_view text;
    bool sqlite;
    std::u16string_view path;
    bool create;
  };
  // A string is taken either for its SQLITE key, in any case, or as a bare path with a database
  // ending. The ending alone does not decide: DSN=app.db is refused, while ./data/a=b.sqlite is a
  // path despite its "=". A bare path never asks for the file to be created.
  const Case cases[] = {
      {u"SQLITE=/var/lib/app.db", true, u"/var/lib/app.db", false},
      {u"sqlite=/var/lib/app.db;Create=Yes", true, u"/var/lib/app.db", true},
      {u"SQLITE=/var/lib/app.db;create=true", true, u"/var/lib/app.db", true},
      {u"SQLITE=/var/lib/app.db;Create=No", true, u"/var/lib/app.db", false},
      {u"SQLITE={/x;y/app.db};Create=1", true, u"/x;y/app.db", true},
      {u"/var/lib/app.db", true, u"/var/lib/app.db", false},
      {u"/var/lib/App.SQLite3", true, u"/var/lib/App.SQLite3", false},
      {u"./data/a=b.sqlite", true, u"./data/a=b.sqlite", false},
      {u"DSN=app.db", false, u"", false},
      {u"DRIVER=SQLite3;Database=/var/lib/app.db", false, u"", false},
      {u"ODBC;DSN=sales", false, u"", false},
      {u"/var/lib/app.txt", false, u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sqlite::isSqliteConnectString(c.text), c.sqlite) << toUtf8(c.text);
    // The path and create columns of refused rows are only fillers, so sqliteTarget is not called
    // for them.
    if (!c.sqlite) continue;
    sqlite::SqliteTarget t = sqlite::sqliteTarget(c.text);
    EXPECT_EQ(t.path, c.path) << toUtf8(c.text);
    EXPECT_EQ(t.create, c.create) << toUtf8(c.text);
  }
}

}  // namespace
}  // namespace vorn::rdo
