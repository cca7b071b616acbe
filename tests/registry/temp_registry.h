// A registration file of its own in a fresh temporary folder for each test;
// the process goes back to the default file afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vorn/registry/registry.h"

namespace vorn::testing {

class TempRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("vorn-registry-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "components.ini";
    registry::setRegistrationFile(file_);
  }
  void TearDown() override {
    registry::setRegistrationFile({});
    std::filesystem::remove_all(dir_);
  }

  std::string fileText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void writeText(const std::string& text) const {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::filesystem::path dir_;
  std::filesystem::path file_;
};

}  // namespace vorn::testing
