// Shared pieces of the Internet, mail and file dialog tests: a folder per
// test (drive c: of the component paths), a form holding the controls, and
// reading and writing whole files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vorn/automation/host.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/registry/registry.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/dos_path.h"

namespace vorn::net::test {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A fresh folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-net-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A form with one control of each kind this folder drives.
inline HostObject netForm() {
  return HostObject(host::loadForm(R"({"name":"FrmNet","controls":[
    {"type":"InetTransfer","name":"Inet1","RequestTimeout":10},
    {"type":"MailSession","name":"MapiSes"},
    {"type":"MailMessage","name":"MapiMsg"},
    {"type":"CommonDialog","name":"ComDlg"},
    {"type":"Label","name":"LabelMsg"}]})"));
}

// A clean host runtime, drive c: in the test's folder.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::runtime().reset();
    text::setDrive(u'c', dir.path());
    registry::setRegistrationFile(dir.path() / "components.ini");
    registry::registerLibrary(std::filesystem::path(VORN_LIB_DIR) / "libvornfunc.so");
  }
  void TearDown() override {
    host::runtime().reset();
    text::clearDrives();
    registry::setRegistrationFile({});
  }

  TempDir dir;
  Ref<VornSubCls> sub = make<VornSubCls>();
};

}  // namespace vorn::net::test
