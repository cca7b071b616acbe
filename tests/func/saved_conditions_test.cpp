// DltPrvSQL of the common functions: one saved condition leaves the private
// INI file and the caller's arrays, and the conditions behind it close up.
#include <sys/stat.h>

#include "func_fixture.h"
#include "support/error_of.h"
#include "vorn/func/saved_conditions.h"

namespace vorn::testing {
namespace {

class DltPrvSQLTest : public FuncTest {
 protected:
  // Conditions `from` .. `from` + n - 1 named "c0", "c1", ... with their
  // parts ("qw0", ...), added to the section (written directly: quicker than
  // one replace per key).
  void saveConditions(int n, int from = 0) {
    std::string bytes = std::filesystem::exists(dir / "0007.ini") ? slurp(dir / "0007.ini") : "[pgm.exe]\r\n";
    for (int i = from; i < from + n; ++i) {
      std::string d = std::to_string(i);
      for (auto part : conditions::kAllKeys)
        bytes += toUtf8(*conditions::savedKey(part, i)) + "=" + (part == conditions::kNameKey ? "c" : toUtf8(part)) + d + "\r\n";
    }
    put(dir / "0007.ini", bytes);
  }
  // The names the list would load: up to the first number without one.
  std::vector<std::u16string> loadable() {
    std::vector<std::u16string> names;
    for (int i = 0; i < conditions::kMaxSaved; ++i) {
      std::u16string n = read(file, u"pgm.exe", *conditions::savedKey(conditions::kNameKey, i), 0);
      if (n.empty()) break;
      names.push_back(n);
    }
    return names;
  }
  std::u16string part(std::u16string_view p, int i) { return read(file, u"pgm.exe", *conditions::savedKey(p, i), 0); }
  void drop(int16_t ix, int16_t max = 3, int16_t qmax = 2) {
    std::u16string prv = file, pgm = u"pgm.exe", title = u"t";
    impl->DltPrvSQL(max, qmax, qf, qw, qo, qg, ix, prv, pgm, title);
  }
  static SafeArray arr(std::initializer_list<std::u16string_view> items) { return SafeArray::strings(items); }

  std::u16string file = u"t:\\0007.ini";
  SafeArray qf = arr({u"own0", u"own1", u"own2", u"f0", u"f1", u"f2", u""});
  SafeArray qw = arr({u"own0", u"own1", u"own2", u"w0", u"w1", u"w2", u""});
  SafeArray qo = arr({u"own0", u"own1", u"own2", u"o0", u"o1", u"o2", u""});
  SafeArray qg = arr({u"own0", u"own1", u"own2", u"g0", u"g1", u"g2", u""});
};

TEST_F(DltPrvSQLTest, FirstMiddleOrLastGoesAndTheRestCloseUpUnderTheirNames) {
  struct Case {
    int16_t ix;
    std::vector<std::u16string> names;
    std::u16string arrayAfter;  // qw(ix) afterwards
  } cases[] = {{3, {u"c1", u"c2"}, u"w1"}, {4, {u"c0", u"c2"}, u"w2"}, {5, {u"c0", u"c1"}, u"x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ix);
    std::filesystem::remove(dir / "0007.ini");
    saveConditions(3);
    qw = arr({u"own0", u"own1", u"own2", u"w0", u"w1", u"w2", u"x"});
    drop(c.ix);
    EXPECT_EQ(loadable(), c.names);
    // Every part moved with its name; nothing of number 02 is left.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(part(u"qw", i), u"qw" + c.names[i].substr(1));
    for (auto p : conditions::kAllKeys) EXPECT_EQ(part(p, 2), u"") << toUtf8(p);
    EXPECT_EQ(slurp(dir / "0007.ini").find("02="), std::string::npos);
    // The arrays close up the same way, the program's own entries untouched.
    EXPECT_EQ(qw.str(2), u"own2");
    EXPECT_EQ(qw.str(c.ix), c.arrayAfter);
    EXPECT_EQ(qw.str(6), u"");
  }
}

TEST_F(DltPrvSQLTest, ArraysCloseUpAndTheTwoPartLayoutLeavesSelectAndGrouping) {
  saveConditions(3);
  drop(4);
  EXPECT_EQ(qw.str(3), u"w0");
  EXPECT_EQ(qw.str(4), u"w2");
  EXPECT_EQ(qo.str(5), u"");
  EXPECT_EQ(qf.str(4), u"f2");
  drop(3, /*max=*/1);
  EXPECT_EQ(qw.str(3), u"w2");
  EXPECT_EQ(qf.str(3), u"f0");  // two-part layout: qf and qg are not the caller's
  EXPECT_EQ(qg.str(3), u"g0");
  EXPECT_EQ(loadable(), std::vector<std::u16string>{u"c2"});
  EXPECT_EQ(part(u"qf", 0), u"qf2");  // the file keeps each condition's keys together
}

TEST_F(DltPrvSQLTest, ConditionsBeyondTheListedOnesMoveUpAndNothingBehindAGapIsTouched) {
  saveConditions(3);
  saveConditions(1, 4);  // 03 is missing: 04 was never loadable
  drop(3);
  EXPECT_EQ(loadable(), (std::vector<std::u16string>{u"c1", u"c2"}));
  EXPECT_EQ(part(u"qt", 4), u"c4");
  EXPECT_EQ(part(u"qw", 4), u"qw4");
}

TEST_F(DltPrvSQLTest, MissingFileSectionOrKeyAndNumbersWithoutAKeyChangeNothing) {
  drop(3);
  EXPECT_FALSE(std::filesystem::exists(dir / "0007.ini"));  // not created
  put(dir / "0007.ini", "[other.exe]\r\nqt00=x\r\n");
  drop(3);
  EXPECT_EQ(slurp(dir / "0007.ini"), "[other.exe]\r\nqt00=x\r\n");
  saveConditions(2);
  std::string before = slurp(dir / "0007.ini");
  qw = arr({u"own0", u"own1", u"own2", u"w0", u"w1", u"w2", u""});
  drop(2);    // a program's own condition: never stored
  drop(103);  // number 100 has no key (two digits of it would be 00)
  drop(10);   // nothing stored under 07
  EXPECT_EQ(slurp(dir / "0007.ini"), before);
  EXPECT_EQ(qw.str(2), u"own2");
  EXPECT_EQ(qw.str(3), u"w0");
  std::u16string prv = u"t:\\nofolder\\0007.ini", pgm = u"pgm.exe", title;
  int16_t max = 3, qmax = 2, ix = 3;
  EXPECT_EQ(errorOf([&] { impl->DltPrvSQL(max, qmax, qf, qw, qo, qg, ix, prv, pgm, title); }), 0);
}

TEST_F(DltPrvSQLTest, AFileThatCannotBeRewrittenRaisesAndKeepsEveryCondition) {
  saveConditions(3);
  std::string before = slurp(dir / "0007.ini");
  ::chmod((dir / "0007.ini").c_str(), 0444);
  EXPECT_EQ(errorOf([&] { drop(4); }), err::kPathFileAccess);
  EXPECT_EQ(slurp(dir / "0007.ini"), before);
  EXPECT_EQ(qw.str(4), u"w1");  // the arrays follow the file
}

TEST_F(DltPrvSQLTest, OneHundredConditionsDropTheFirstAndTheLast) {
  saveConditions(100);
  qw = SafeArray::vector(VarType::String, 0, 103);
  drop(3);
  auto names = loadable();
  ASSERT_EQ(names.size(), 99u);
  EXPECT_EQ(names.front(), u"c1");
  EXPECT_EQ(names.back(), u"c99");
  drop(101);  // number 98, now the last
  EXPECT_EQ(loadable().size(), 98u);
  EXPECT_EQ(loadable().back(), u"c98");
}

}  // namespace
}  // namespace vorn::testing
