// A drive c: of the test's own (a fresh temporary folder) and the byte
// helpers of the file tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"
#include "vorn/text/dos_path.h"
#include "vorn/web/vornweb.h"

namespace vorn::testing {

namespace fs = std::filesystem;

// Gives each test an empty drive c: and a web object to call. SetUp maps a new temporary folder to
// the drive, so a DOS path passed to call() and a host path from host() name the same file. The
// drive map and the clock belong to the process, so TearDown resets both before it deletes the
// folder.
class WebFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs that run side by side apart.
    root_ = fs::temp_directory_path() /
            ("vorn-webfiles-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "c" / "work");
    text::setDrive(u'c', root_ / "c");
  }
  void TearDown() override {
    text::clearDrives();
    host::runtime().useSystemClock();
    fs::remove_all(root_);
  }

  fs::path host(const std::string& rel) const { return root_ / "c" / rel; }
  static std::string bytesOf(const fs::path& p) {
    // A missing file reads as an empty string, so this alone cannot tell it from an empty one.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void writeBytes(const fs::path& p, std::string_view b) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once.
    std::ofstream(p, std::ios::binary) << b;
  }
  static Variant byteArray(std::string_view b) { return Variant(SafeArray::bytes(std::vector<uint8_t>(b.begin(), b.end()))); }
  static std::string arrayBytes(const Variant& v) {
    auto d = v.array().byteData();
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
  }
  // The names in a folder, sorted.
  static std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // The list is passed by reference so that arguments rewritten by the method reach the test.
  Variant call(std::u16string_view method, std::vector<Variant>& args) { return web_->call(method, args); }

  fs::path root_;
  Ref<VornWebCls> web_ = make<VornWebCls>();
};

}  // namespace vorn::testing
