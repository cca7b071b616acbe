// Test helpers for the common-function tests: a scratch folder mapped as
// drive "t:", and late-bound calls with by-reference arguments.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ini_file.h"
#include "vorn/text/codepage.h"
#include "vorn/text/dos_path.h"
#include "vornfunc_impl.h"

namespace vorn::testing {

// Gives each test its own scratch folder on drive t:, code page 932 and a new VornFuncImpl, plus
// short wrappers for INI access, raw file bytes and calls by name. The drive table and the INI
// cache live outside the fixture, so both are cleared again on the way out.
class FuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vornfunc_test_XXXXXX";
    // mkdtemp writes the final name into tmpl itself, so the buffer must be a writable array and
    // is read only after success.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    text::setCodePage(932);
    text::setDrive(u't', dir);
    func::clearIniCache();
    impl = make<VornFuncImpl>();
  }
  void TearDown() override {
    text::clearDrives();
    func::clearIniCache();
    std::error_code ec;
    // The error_code overload reports a failed delete without throwing out of TearDown.
    std::filesystem::remove_all(dir, ec);
  }

  std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void put(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::u16string read(std::u16string file, std::u16string section, std::u16string key, int16_t flag = -1) {
    return impl->ReadIni(file, section, key, flag);
  }
  bool write(std::u16string file, std::u16string section, std::u16string key, std::u16string value) {
    return static_cast<bool>(impl->WriteIni(file, section, key, value));
  }
  // A late-bound call with the arguments as Variants.
  Variant call(std::u16string_view name, std::vector<Variant> args) {
    // args is this function's own copy, so values the call writes back do not reach the test.
    Ref<Dispatch> f = impl;
    return f->call(name, args);
  }

  std::filesystem::path dir;
  Ref<VornFuncImpl> impl;
};

}  // namespace vorn::testing
