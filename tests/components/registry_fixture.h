// A registration file in a temporary folder, with chosen libraries of the
// build tree registered in it; the previous file setting comes back after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "vorn/registry/registry.h"

namespace vorn::testing {

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vorn-reg-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    registry::setRegistrationFile(dir_ / "components.ini");
  }
  void TearDown() override {
    registry::setRegistrationFile({});
    std::filesystem::remove_all(dir_);
  }
  static std::filesystem::path lib(const char* name) { return std::filesystem::path(VORN_LIB_DIR) / name; }
  void registerLibs(std::initializer_list<const char*> names) {
    for (const char* n : names) registry::registerLibrary(lib(n));
  }

  std::filesystem::path dir_;
};

}  // namespace vorn::testing
