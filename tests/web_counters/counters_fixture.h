// A drive c: of the test's own holding a site: c:\site\pages\ (the page
// folder) and c:\site\data\ (the data folder beside it), and calls of the
// three counter methods as a page makes them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/automation/datetime.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"
#include "vorn/text/dos_path.h"
#include "vorn/web/vornweb.h"

namespace vorn::testing {

namespace fs = std::filesystem;

// Maps drive c: to a fresh temporary tree for each test, so the DOS paths given to the component
// lead there. The static helpers make one call on a new object each and hand back arguments as the
// call left them; the others read and write the files behind it.
class Counters : public ::testing::Test {
 public:
  struct Session {
    std::u16string result;
    Variant dnm, url, vnctup;
  };
  static Session cntWebSes(Variant vnctup, const char16_t* url = u"http://www.example.jp/shop/list.asp?id=3") {
    auto web = make<VornWebCls>();
    std::vector<Variant> a{Variant(u"C:\\Site\\Pages\\Shop\\List.asp"), Variant(url), Variant(u"\\pages"),
                           Variant(u"data\\"), vnctup, Variant(u"count.txt")};
    // The call has its own statement because the arguments in a are read back only after it has
    // returned.
    std::u16string r = web->call(u"CntWebSes", a).toStr();
    return {r, a[0], a[1], a[4]};
  }

 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("vorn-counters-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "c/site/pages/shop");
    fs::create_directories(root_ / "c/site/data");
    text::setDrive(u'c', root_ / "c");
  }
  // The drive table and the clock outlive the fixture, so both are reset before the next test in
  // this process.
  void TearDown() override {
    text::clearDrives();
    host::runtime().useSystemClock();
    fs::remove_all(root_);
  }

  fs::path data(const std::string& name) const { return root_ / "c/site/data" / name; }
  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void writeBytes(const fs::path& p, std::string_view b) { std::ofstream(p, std::ios::binary) << b; }
  // Splits at CR LF only, and a final one adds no empty line. Without another CR LF, e is npos and
  // substr takes the rest.
  static std::vector<std::string> lines(const fs::path& p) {
    std::vector<std::string> out;
    std::string all = bytesOf(p);
    for (size_t pos = 0; pos < all.size();) {
      size_t e = all.find("\r\n", pos);
      out.push_back(all.substr(pos, e - pos));
      pos = e == std::string::npos ? all.size() : e + 2;
    }
    return out;
  }
  // The names in the data folder other than the lock file, sorted.
  std::vector<std::string> dataNames() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(root_ / "c/site/data"))
      if (e.path().filename() != ".counters.lock") out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so tests need the sorted list.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Returns the first argument as the call left it.
  static Variant cntWebPage(const char16_t* ip, const char16_t* url = u"shop~list.asp", const char16_t* log = u"list") {
    auto web = make<VornWebCls>();
    std::vector<Variant> a{Variant(ip), Variant(u"c:\\site\\data\\"), Variant(url), Variant(log)};
    EXPECT_TRUE(web->call(u"CntWebPage", a).toBool());
    return a[0];
  }

  fs::path root_;
};

}  // namespace vorn::testing
