// RdoOpen, RdoClose, GetRDBcn and GetRDBcn2: the object's two connections
// from the INI file, on every backend.
#include "support/error_of.h"
#include "vorn/automation/tolerant.h"
#include "web_fixture.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::pathOf;
using vorn::testing::writeIni;

class Connections : public WebDataTest {
 protected:
  // The keys are taken by value because the section line is put in front of them before writing.
  void writeOdbc(std::vector<std::u16string> keys, const char* file = "web.ini") {
    keys.insert(keys.begin(), u"[odbc]");
    writeIni(dir_ / file, keys);
  }
  bool open(const std::u16string& ini) { return call(*web_, u"RdoOpen", {Variant(ini)}).toBool(); }
  Variant rdbcn() { return call(*web_, u"GetRDBcn"); }
  Variant rdbcn2() { return call(*web_, u"GetRDBcn2"); }
  // Asks the connection itself, so it also works on one that has been closed. It needs an object;
  // where none was assigned the tests use isNothing.
  static bool connected(const Variant& cn) { return cn.toObject()->get(u"StillConnected").toBool(); }
  std::u16string ini() const { return pathOf(dir_ / "web.ini"); }

  Ref<Dispatch> web_ = make<VornWebCls>();
};

TEST_P(Connections, OpensBothAndTheReadOnlyOneRefusesWrites) {
  // Both keys name the same database, so a refused write is due to the connection and not to the
  // data behind it.
  writeOdbc({u"dsnrdwt=" + connect_, u"dsnadoc=" + connect_});
  ASSERT_TRUE(open(ini()));
  Ref<Dispatch> rw = rdbcn().toObject(), ro = rdbcn2().toObject();
  call(*rw, u"Execute", {Variant(u"insert into 掲示板m (区分, 日付, 時間, 番号, 枝番) values ('a', 'd', 't', 1, 0)")});
  // The delete fails with the database error 40002, the row is still there, and reading through
  // the same connection goes on working.
  EXPECT_EQ(vorn::testing::errorOf([&] { call(*ro, u"Execute", {Variant(u"delete from 掲示板m")}); }), 40002);
  EXPECT_EQ(boardRows().size(), 1u);
  Ref<Dispatch> rs = call(*ro, u"OpenResultset", {Variant(u"select 区分 from 掲示板m")}).toObject();
  EXPECT_EQ(column(*rs, u"区分").toStr(), u"a");
  call(*rs, u"Close");
  call(*web_, u"RdoClose");
  EXPECT_FALSE(connected(rdbcn()));  // closed, and still handed out
  EXPECT_FALSE(connected(rdbcn2()));
}

TEST_P(Connections, StateFollowsTheOpeningNotItsOutcome) {
  // No section "odbc": false, nothing assigned.
  writeIni(dir_ / "web.ini", {u"[other]", u"dsnrdwt=" + connect_});
  EXPECT_FALSE(open(ini()));
  EXPECT_TRUE(isNothing(rdbcn()));
  // Opened once (even when it failed), RdoOpen answers true without reading.
  writeOdbc({u"dsnrdwt=" + connect_, u"dsnadoc=" + connect_});
  // The file is complete now, but the failed attempt above already counts as the opening. The
  // answer is true although there is still no connection.
  EXPECT_TRUE(open(ini()));
  EXPECT_TRUE(isNothing(rdbcn()));
  // RdoClose clears the state: the file is read again.
  call(*web_, u"RdoClose");
  writeOdbc({u"dsnrdwt=" + connect_});
  EXPECT_FALSE(open(ini()));  // dsnadoc missing
  // Holding on to this connection keeps its address from being used again, so the pointer
  // comparison further down really tells old from new.
  Variant first = rdbcn();
  // The first connection is opened and kept even though the call as a whole answers false.
  EXPECT_TRUE(connected(first));
  EXPECT_TRUE(isNothing(rdbcn2()));
  call(*web_, u"RdoClose");
  call(*web_, u"RdoClose");  // closing twice, and a missing RDBcn2, do not raise
  writeOdbc({u"dsnrdwt=" + connect_, u"dsnadoc=" + connect_});
  EXPECT_TRUE(open(ini()));
  EXPECT_NE(rdbcn().toObject().get(), first.toObject().get());  // opened anew
  EXPECT_FALSE(connected(first));
  EXPECT_TRUE(connected(rdbcn2()));
}

TEST_P(Connections, AFailedOpeningIsFalseWithoutAnError) {
  const std::u16string secret = u"Pw-77c1";
  writeOdbc({u"dsnrdwt=" + GetParam().failingConnect(dir_, secret), u"dsnadoc=" + connect_});
  EXPECT_FALSE(open(ini()));
  EXPECT_TRUE(isNothing(rdbcn()));
  // The failure is told by the return value alone; no error is left in LastError.
  EXPECT_EQ(LastError().number, 0);
  call(*web_, u"RdoClose");
  // Now the other way round: the first connect string works and the second fails.
  writeOdbc({u"dsnrdwt=" + connect_, u"dsnadoc=" + GetParam().failingConnect(dir_, secret)});
  EXPECT_FALSE(open(ini()));
  EXPECT_TRUE(connected(rdbcn()));  // the read-write connection stays open
  EXPECT_TRUE(isNothing(rdbcn2()));
  // Blank connect strings are "not configured".
  call(*web_, u"RdoClose");
  // Only blanks after the "=", which counts the same as a missing key.
  writeOdbc({u"dsnrdwt=   "});
  EXPECT_FALSE(open(ini()));
}

TEST_P(Connections, TheIniNameIsTrimmedLowerCasedAndFoundInAnyCase) {
  std::filesystem::create_directories(dir_ / "Conf");
  writeIni(dir_ / "Conf" / "Web.INI", {u"[odbc]", u"dsnrdwt=" + connect_, u"dsnadoc=" + connect_});
  // Folder and file both differ in case from Conf/Web.INI on the disk, and there are blanks at
  // both ends.
  EXPECT_TRUE(open(u"  " + pathOf(dir_ / "CONF" / "WEB.ini") + u"  "));
  EXPECT_TRUE(connected(rdbcn2()));
}

TEST_P(Connections, TheDataAccessLibraryRegistersBothItsClasses) {
  // Counts the registered classes by the prefix of their ProgID; each match adds 1.
  auto rdoClasses = [] {
    int n = 0;
    for (const auto& c : registry::classes()) n += c.progId.starts_with(u"VornRdo.");
    return n;
  };
  EXPECT_EQ(rdoClasses(), 2);
  ASSERT_TRUE(registry::findClass(u"VornRdo.Connection"));
  // Both classes belong to one library, which is why taking that library out below brings the
  // count from 2 to 0.
  EXPECT_EQ(registry::findClass(u"VornRdo.Connection")->library, registry::findClass(u"VornRdo.rdoEngine")->library);
  registry::unregisterLibrary(lib("libvornrdo.so"));
  EXPECT_EQ(rdoClasses(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Connections, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
