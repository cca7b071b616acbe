// GetWebFld and GetWebFldIni with the file-system object a page hands in,
// created by name as a page creates it, and one that cannot answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/fake_object.h"
#include "support/ini_files.h"
#include "vorn/automation/ustring.h"
#include "vorn/fso/fso.h"
#include "vorn/registry/registry.h"
#include "vorn/text/dos_path.h"
#include "vorn/web/vornweb.h"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

// Tests how a page's folder is chosen among four homes on drives d to g. SetUp registers the
// libraries in a registration file of the test's own and maps the drives to subfolders; the
// file-system object is created last, because its name can be resolved only after registration.
// The tests make folders or ini files on some drives, and getWebFld() or getWebFldIni() then shows
// which home wins. The drive map and the registration file are settings of the process, so
// TearDown resets both.
class WebFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vorn-webfld-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    registry::setRegistrationFile(dir_ / "components.ini");
    registry::registerLibrary(fs::path(VORN_LIB_DIR) / "libvornfunc.so");
    registry::registerLibrary(fs::path(VORN_LIB_DIR) / "libvornfso.so");
    // The installations live on drives d to g.
    for (char16_t d : {u'd', u'e', u'f', u'g'}) {
      fs::create_directories(dir_ / std::string(1, char(d)));
      text::setDrive(d, dir_ / std::string(1, char(d)));
    }
    fsObject_ = registry::CreateObject(fso::kFileSystemObjectProgId);
  }
  void TearDown() override {
    text::clearDrives();
    registry::setRegistrationFile({});
    fs::remove_all(dir_);
  }
  // The first part of the path is the drive letter: "e/site" is what a page sees as e:\site.
  void makeFolder(const char* rel) { fs::create_directories(dir_ / rel); }

  fs::path dir_;
  Ref<Dispatch> fsObject_;
};

// The order is the order of search, and it fills arguments 2 to 5 of both methods.
std::vector<Variant> homes() {
  return {Variant(u"d:\\site"), Variant(u"e:\\site"), Variant(u"f:\\site"), Variant(u"g:\\site")};
}

std::u16string getWebFld(const Variant& fsv, const char16_t* ph) {
  auto web = make<VornWebCls>();
  std::vector<Variant> args{fsv, Variant(ph)};
  for (auto& h : homes()) args.push_back(h);
  return web->call(u"GetWebFld", args).toStr();
}

TEST_F(WebFolder, TheFirstExistingHomeHoldsThePage) {
  // Only e: has the folder at first, so the search passes over d:. Once d: has it too, the earlier
  // home wins.
  makeFolder("e/site/shop/list");
  EXPECT_EQ(getWebFld(Variant(fsObject_), u"/shop/list"), u"e:\\site\\shop\\list");
  makeFolder("d/site/shop/list");
  EXPECT_EQ(getWebFld(Variant(fsObject_), u"/shop/list"), u"d:\\site\\shop\\list");
  // None exists: the last candidate.
  EXPECT_EQ(getWebFld(Variant(fsObject_), u"/nowhere/x"), u"g:\\site\\nowhere\\x");
  // An object that cannot answer counts as a missing folder everywhere.
  EXPECT_EQ(getWebFld(Variant(Ref<Dispatch>(make<Bag>())), u"/shop/list"), u"g:\\site\\shop\\list");
  // Text in place of the object raises no error; it ends at the last home, like an object without
  // the needed methods.
  EXPECT_EQ(getWebFld(Variant(u"not an object"), u"/shop/list"), u"g:\\site\\shop\\list");
}

TEST_F(WebFolder, TheFileSystemObjectAnswersLateBound) {
  makeFolder("d/site");
  writeIni(dir_ / "d/site/a.ini", {u"[x]"});
  // The single argument is passed as a span over a local Variant, which lives until the call has
  // returned.
  auto call = [&](const char16_t* member, const char16_t* path) {
    Variant arg(path);
    return fsObject_->call(member, std::span<Variant>(&arg, 1));
  };
  EXPECT_TRUE(call(u"FileExists", u"d:\\site\\a.ini").toBool());
  // A folder is not a file, and a drive without a mapping gives False, not an error.
  EXPECT_FALSE(call(u"FileExists", u"d:\\site").toBool());
  EXPECT_FALSE(call(u"FileExists", u"q:\\unmapped.ini").toBool());
  EXPECT_TRUE(call(u"FolderExists", u"d:\\site").toBool());
  Variant folder = call(u"GetFolder", u"d:\\site\\");
  // The folder's default value keeps the closing backslash of the request, while Name leaves it
  // out.
  EXPECT_EQ(folder.toStr(), u"d:\\site\\");
  EXPECT_EQ(folder.toObject()->get(u"Name").toStr(), u"site");
  try {
    call(u"GetFolder", u"d:\\site\\a.ini");
    ADD_FAILURE() << "a file is no folder";
  } catch (const AutomationError& e) {
    // Error 76 is "Path not found", raised although a file of that name exists.
    EXPECT_EQ(e.number(), 76);
  }
}

struct IniCall {
  std::u16string folder;
  std::vector<Variant> args;
};

// Argument 0 is the file-system object, 1 the page's path, 2 to 5 the homes, 6 to 9 the ini files
// and 10 the caller's own ini. Arguments 11 to 14 receive settings and start as "before" to show
// which were written. The tests read results by these numbers, so "inis" must hold exactly four
// entries.
IniCall getWebFldIni(const Variant& fsv, std::vector<Variant> inis, Variant ini) {
  auto web = make<VornWebCls>();
  std::vector<Variant> args{fsv, Variant(u"/shop")};
  for (auto& h : homes()) args.push_back(h);
  for (auto& i : inis) args.push_back(i);
  args.push_back(ini);
  for (int k = 0; k < 4; ++k) args.push_back(Variant(u"before"));
  std::u16string folder = web->call(u"GetWebFldIni", args).toStr();
  return {folder, args};
}

TEST_F(WebFolder, TheFirstExistingIniChoosesTheHomeAndGivesTheSettings) {
  // Only the third ini file exists, so the third home, f:, is chosen.
  writeIni(dir_ / "f/site.ini", {u"[scm]", u"scmgbms=f:\\scm\\gbm", u"scmpgms=", u"scmprvs=/scm/prv", u"[odbc]",
                                   u"dsnadoc=vorndb"});
  std::vector<Variant> inis{Variant(u"d:\\site.ini"), Variant(u"e:\\site.ini"), Variant(u"f:\\site.ini"),
                            Variant(u"g:\\site.ini")};
  IniCall r = getWebFldIni(Variant(fsObject_), inis, Variant(u"c:\\caller.ini"));
  EXPECT_EQ(r.folder, u"f:\\site\\shop");
  // The caller's own ini name is overwritten with the one that was found.
  EXPECT_EQ(r.args[10].toStr(), u"f:\\site.ini");
  // A closing separator is added in the style of the value: a backslash here, a slash for
  // "/scm/prv" below.
  EXPECT_EQ(r.args[11].toStr(), u"f:\\scm\\gbm\\");
  EXPECT_EQ(r.args[12].toStr(), u"before");  // empty value: unchanged
  EXPECT_EQ(r.args[13].toStr(), u"/scm/prv/");
  EXPECT_EQ(r.args[14].toStr(), u"DSN=vorndb");
}

TEST_F(WebFolder, WithoutAnIniTheCallersFileIsRead) {
  writeIni(dir_ / "d/own.ini", {u"[odbc]", u"other=1"});
  // Two files that do not exist, a Null and a blank name all count as not found, so the search
  // ends without a choice.
  std::vector<Variant> inis{Variant(u"d:\\a.ini"), Variant(u"e:\\b.ini"), Variant(Null), Variant(u"")};
  IniCall r = getWebFldIni(Variant(fsObject_), inis, Variant(u"d:\\own.ini"));
  // With no home chosen, only the page's path remains, its slash turned into a backslash.
  EXPECT_EQ(r.folder, u"\\shop");
  EXPECT_EQ(r.args[10].toStr(), u"d:\\own.ini");
  for (int k = 11; k <= 13; ++k) EXPECT_EQ(r.args[k].toStr(), u"before");
  EXPECT_EQ(r.args[14].toStr(), u"");  // always set: no data source
}

}  // namespace
}  // namespace vorn::testing
