// ChkPass on every backend: the expected password is the section's
// followed by the person's, compared exactly; the staff number is bound,
// the table name must be an identifier, and the password goes nowhere.
#include "support/error_of.h"
#include "web_fixture.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::failureOf;

class Login : public WebDataTest {
 protected:
  void SetUp() override {
    WebDataTest::SetUp();
    if (IsSkipped()) return;
    // The expected password is 課PW followed by 担当者PW, so for 0001 it is Ka1 + Taro = Ka1Taro. The
    // next rows leave out one half each, as null or as empty text, and both count as nothing.
    exec(u"create table 担当m (社員番号 varchar(20), 氏名 varchar(40), 事業所CD varchar(4), 部CD varchar(4), "
         u"課CD varchar(4), レベル varchar(2), 担当者PW varchar(20), 課PW varchar(20))");
    exec(u"insert into 担当m values ('0001', '山田太郎', '10', '20', '30', '5', 'Taro', 'Ka1')");
    exec(u"insert into 担当m values ('0002', '佐藤', '11', '21', '31', '1', 'sato', null)");
    exec(u"insert into 担当m values ('0003', '鈴木', '12', '22', '32', '2', '', 'onlyKa')");
    // Stored as O'Neil, with null in the name and all the codes. The quote also checks that the
    // number is passed as a value.
    exec(u"insert into 担当m values ('O''Neil', null, null, null, null, null, 'q', '')");
    // The same staff number twice with different passwords, to show which row is used.
    exec(u"insert into 担当m values ('0005', '先', '1', '1', '1', '1', 'first', '')");
    exec(u"insert into 担当m values ('0005', '後', '2', '2', '2', '2', 'second', '')");
  }

  // The name is the return value of ChkPass; the other four are written back into its last
  // arguments.
  struct Outcome {
    Variant name, jgcd, bucd, kacd, level;
  };
  Outcome check(const Variant& id, const Variant& pass, std::u16string_view table = u"担当m",
                Ref<Dispatch> cn = {}) {
    // The codes start as 9, so a refusal that merely left them alone would not pass for one that
    // blanks them.
    std::vector<Variant> a{Variant(Ref<Dispatch>(cn ? cn : cn_)), Variant(table), id, pass,
                           Variant(int16_t{9}), Variant(int16_t{9}), Variant(int16_t{9}), Variant(int16_t{9})};
    Variant name = web_->call(u"ChkPass", a);
    return {name, a[4], a[5], a[6], a[7]};
  }
  // A refusal sets the name and all four codes to empty text. A login without a name differs from
  // it by giving Null.
  static bool refused(const Outcome& o) {
    for (const Variant* v : {&o.name, &o.jgcd, &o.bucd, &o.kacd, &o.level})
      if (!v->sameAs(Variant(u""))) return false;
    return true;
  }

  Ref<Dispatch> web_ = make<VornWebCls>();
};

TEST_P(Login, TheSectionPasswordThenThePersonalOneLogsIn) {
  Outcome ok = check(Variant(u"0001"), Variant(u"Ka1Taro"));
  EXPECT_EQ(ok.name.toStr(), u"山田太郎");
  EXPECT_EQ(ok.jgcd.toStr(), u"10");
  EXPECT_EQ(ok.bucd.toStr(), u"20");
  EXPECT_EQ(ok.kacd.toStr(), u"30");
  EXPECT_EQ(ok.level.toStr(), u"5");
  EXPECT_EQ(check(Variant(u"0002"), Variant(u"sato")).name.toStr(), u"佐藤");     // no section password
  EXPECT_EQ(check(Variant(u"0003"), Variant(u"onlyKa")).name.toStr(), u"鈴木");  // no personal password
  // A person without a name logs in with Null, and Null codes.
  Outcome nameless = check(Variant(u"O'Neil"), Variant(u"q"));
  // Null therefore does not mean a failed login; a caller has to look for empty text.
  EXPECT_TRUE(nameless.name.isNull());
  EXPECT_TRUE(nameless.jgcd.isNull());
  // Two rows of one staff number: the first decides.
  EXPECT_EQ(check(Variant(u"0005"), Variant(u"first")).name.toStr(), u"先");
  // This password fits the second row, but only the first row is compared.
  EXPECT_TRUE(refused(check(Variant(u"0005"), Variant(u"second"))));
}

TEST_P(Login, AnythingButTheExactPasswordIsRefused) {
  // Starting from Ka1Taro: other case, a blank at either end, each half alone, then empty text,
  // Null and an empty Variant. Nothing is trimmed or folded before comparing.
  for (const Variant& pass : {Variant(u"ka1taro"), Variant(u"Ka1Taro "), Variant(u" Ka1Taro"), Variant(u"Taro"),
                              Variant(u"Ka1"), Variant(u""), Variant(Null), Variant()}) {
    EXPECT_TRUE(refused(check(Variant(u"0001"), pass))) << pass.debugString();
  }
  EXPECT_TRUE(refused(check(Variant(u"9999"), Variant(u"Ka1Taro"))));
  // Staff numbers are values, never statement text.
  for (std::u16string_view id : {u"' or '1'='1", u"0001' --", u"0001'; delete from 担当m; --", u"0001 OR 1=1"}) {
    EXPECT_TRUE(refused(check(Variant(id), Variant(u"Ka1Taro")))) << toUtf8(id);
    // The empty password is tried as well, because a number that finds no row must not be treated
    // as a person whose password is empty.
    EXPECT_TRUE(refused(check(Variant(id), Variant(u"")))) << toUtf8(id);
  }
  Ref<Dispatch> rs = call(*cn_, u"OpenResultset", {Variant(u"select count(*) as n from 担当m")}).toObject();
  // SetUp inserted six rows, so the delete inside the third text did not run.
  EXPECT_EQ(column(*rs, u"n").toI4(), 6);
  call(*rs, u"Close");
}

TEST_P(Login, ATableNameThatIsNoIdentifierIsRefusedBeforeAnyStatement) {
  // A condition, a second statement, an alias, quotes, no name, a leading digit, three parts and a
  // comment sign. Each raises error 5 instead of giving the blank result of a wrong password.
  for (std::u16string_view table :
       {u"担当m where 1=1 --", u"担当m; drop table 担当m", u"担当m a", u"\"担当m\"", u"", u"1担当", u"a.b.c", u"担当m--"}) {
    auto e = failureOf([&] { check(Variant(u"0001"), Variant(u"Ka1Taro"), table); });
    ASSERT_TRUE(e) << toUtf8(table);
    EXPECT_EQ(e->number(), 5) << toUtf8(table);
    EXPECT_EQ(e->description().find(u"Ka1Taro"), std::u16string::npos);
  }
  // A schema-qualified or plain name of any script passes.
  EXPECT_EQ(check(Variant(u"0001"), Variant(u"Ka1Taro")).name.toStr(), u"山田太郎");
}

TEST_P(Login, DatabaseErrorsReachTheCallerWithoutThePassword) {
  const std::u16string secret = u"Ka1Taro-secret";
  // This name is a valid identifier, so it passes the name check and the failure comes from the
  // database, as 40002 and not 5.
  auto e = failureOf([&] { check(Variant(u"0001"), Variant(secret), u"no_such_table"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), 40002);
  EXPECT_EQ(e->description().find(secret), std::u16string::npos);
  call(*cn_, u"Close");
  // On a closed connection only the fact of an error and its text are checked, not its number.
  e = failureOf([&] { check(Variant(u"0001"), Variant(secret)); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->description().find(secret), std::u16string::npos);
  // The connection is closed by now, so the test gives up its reference before teardown.
  cn_ = {};
}

// Runs every test of the suite once for each backend case.
INSTANTIATE_TEST_SUITE_P(Backends, Login, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
