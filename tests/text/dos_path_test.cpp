// DOS-style paths: mapping through the drive table, UNC shares, relative
// and POSIX paths, and the folder and file parts of a path's text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/error_of.h"
#include "vorn/automation/error.h"
#include "vorn/registry/registry.h"
#include "vorn/text/dos_path.h"

namespace vorn::text {
namespace {

using vorn::testing::errorOf;
using vorn::testing::errorText;
namespace fs = std::filesystem;

// A registration file of its own (empty unless a test writes drives) and
// drive c: set by hand.
class DosPath : public ::testing::Test {
 protected:
  // The process id and test name in the folder's name keep test processes that run side by side
  // out of each other's files. components.ini is only named here, not created, so a test starts
  // with no configured drives. clearDrives has to come before setDrive, or it would drop c: again.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-dospath-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    registry::setRegistrationFile(dir_ / "components.ini");
    clearDrives();
    setDrive(u'c', "/srv/vorn/c");
  }
  // The drive table and the registration file path are not held by the fixture, so both are reset
  // here; otherwise the next test in the same process would start with this one's mappings.
  void TearDown() override {
    clearDrives();
    registry::setRegistrationFile({});
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(DosPath, HostPaths) {
  struct Case {
    std::u16string in;
    std::string out;
  } table[] = {
      {u"c:\\vorn\\prog\\a.ini", "/srv/vorn/c/vorn/prog/a.ini"},
      {u"C:/vorn/prog/a.ini", "/srv/vorn/c/vorn/prog/a.ini"},
      {u"c:\\vorn/prog\\\\a.ini", "/srv/vorn/c/vorn/prog/a.ini"},
      {u"c:\\vorn\\prog\\", "/srv/vorn/c/vorn/prog/"},  // a folder keeps its end
      {u"c:", "/srv/vorn/c"},
      {u"c:\\", "/srv/vorn/c"},
      {u"c:a.ini", "/srv/vorn/c/a.ini"},  // counts from the drive's root
      {u"c:\\a\\.\\b\\..\\d.ini", "/srv/vorn/c/a/d.ini"},
      {u"c:\\..\\..\\etc\\passwd", "/srv/vorn/c/etc/passwd"},  // never above the drive's folder
      {u"c:\\データ\\表.ini", "/srv/vorn/c/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xE8\xA1\xA8.ini"},
      {u"sub\\file.ini", "sub/file.ini"},
      {u"..\\up\\file.ini", "../up/file.ini"},
      {u"file.ini", "file.ini"},
      {u"/etc/vorn/a.ini", "/etc/vorn/a.ini"},
      {u"/srv/vorn/prog\\a.ini", "/srv/vorn/prog/a.ini"},  // a folder from an INI file plus a DOS name
      {u"\\tmp\\a.ini", "/tmp/a.ini"},
      {u"", ""},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(hostPath(c.in).string(), c.out);
  }
}

TEST_F(DosPath, UnknownDriveIsPathNotFoundNamingIt) {
  EXPECT_EQ(errorOf([] { hostPath(u"q:\\x.ini"); }), err::kPathNotFound);
  EXPECT_NE(errorText([] { hostPath(u"q:\\x.ini"); }).find(u"q:"), std::u16string::npos);
  // c: was mapped by SetUp, so the error below comes from the unmapping and not from a letter that
  // was never known.
  setDrive(u'c', {});  // an empty folder unmaps the drive
  EXPECT_EQ(errorOf([] { hostPath(u"c:\\x"); }), err::kPathNotFound);
  // A digit is no drive letter, and it is refused when the drive is set, with a different number
  // from a failed lookup.
  EXPECT_EQ(errorOf([] { setDrive(u'1', "/x"); }), err::kInvalidProcedureCall);
}

TEST_F(DosPath, DrivesFromTheConfiguration) {
  // The slash at the end of /mnt/d/ must not be doubled in the result.
  registry::writeSetting("drives", "d", "/mnt/d/");
  registry::writeSetting("drives", "c", "/from/config");
  EXPECT_EQ(hostPath(u"D:\\x\\y").string(), "/mnt/d/x/y");
  EXPECT_EQ(hostPath(u"c:\\x").string(), "/srv/vorn/c/x");  // set by hand wins
  // Set in upper case and looked up in lower case: both name the same drive.
  setDrive(u'D', "/override");
  EXPECT_EQ(hostPath(u"d:\\x").string(), "/override/x");
  // This drops only the drives set by hand. The settings file still holds c and d, so both fall
  // back to their configured folders.
  clearDrives();
  EXPECT_EQ(hostPath(u"c:\\x").string(), "/from/config/x");
  EXPECT_EQ(hostPath(u"d:\\x").string(), "/mnt/d/x");
}

TEST_F(DosPath, UncSharesMapThroughTheTable) {
  // The key is in lower case with forward slashes; the lookups below reach it in either case and
  // with either slash.
  registry::writeSetting("drives", "//files/common", "/mnt/common");
  EXPECT_EQ(hostPath(u"\\\\files\\common\\vorn\\a.ini").string(), "/mnt/common/vorn/a.ini");
  EXPECT_EQ(hostPath(u"\\\\FILES\\Common\\a.ini").string(), "/mnt/common/a.ini");
  EXPECT_EQ(hostPath(u"//files/common/a.ini").string(), "/mnt/common/a.ini");
  EXPECT_EQ(hostPath(u"\\\\files\\common").string(), "/mnt/common");
  // ".." stops at the share's folder as it does at a drive's, so both are dropped and x lands
  // directly in /mnt/common.
  EXPECT_EQ(hostPath(u"\\\\files\\common\\..\\..\\x").string(), "/mnt/common/x");
  // In order: a share without a mapping, a server without a share, the bare prefix, and an empty
  // server name.
  for (const char16_t* p : {u"\\\\files\\other\\a.ini", u"\\\\files", u"\\\\", u"\\\\\\common\\a"})
    EXPECT_EQ(errorOf([&] { hostPath(p); }), err::kPathNotFound);
  EXPECT_NE(errorText([] { hostPath(u"\\\\files\\other\\a.ini"); }).find(u"\\\\files\\other"),
            std::u16string::npos);
}

TEST_F(DosPath, FolderAndFileParts) {
  struct Case {
    std::u16string path, dir, file;
  } table[] = {
      {u"c:\\a\\b.ini", u"c:\\a\\", u"b.ini"},
      {u"c:/a/b.ini", u"c:/a/", u"b.ini"},
      {u"c:\\a/b.ini", u"c:\\a/", u"b.ini"},
      {u"/x/y", u"/x/", u"y"},
      {u"file.ini", u"", u"file.ini"},
      {u"c:", u"c:", u""},
      {u"c:\\", u"c:\\", u""},
      {u"c:file.ini", u"c:", u"file.ini"},
      {u"dir\\", u"dir\\", u""},
      {u"\\\\server\\share\\x.ini", u"\\\\server\\share\\", u"x.ini"},
      {u"表\\示.ini", u"表\\", u"示.ini"},
      {u"1:x", u"", u"1:x"},
      {u"", u"", u""},
  };
  // A colon ends the folder part only after a drive letter: c:file.ini splits into c: and
  // file.ini, while 1:x is all file name.
  for (const auto& c : table) {
    EXPECT_EQ(pathDir(c.path), c.dir);
    EXPECT_EQ(pathFile(c.path), c.file);
    // The two parts must join to the exact input, so neither may drop or change a separator.
    EXPECT_EQ(pathDir(c.path) + pathFile(c.path), c.path);
  }
}

}  // namespace
}  // namespace vorn::text
