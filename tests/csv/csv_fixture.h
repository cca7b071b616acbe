// The CSV tests' common ground: the build's common functions in a
// registration file of the test's own, the sample CSV dialog shown, files in
// the test's folder, and a clock that moves one second at each reading, so
// that every record of a run refreshes the progress line and lets events run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "components/registry_fixture.h"
#include "support/ini_files.h"
#include "vorn/automation/host.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/codepage.h"
#include "vorn/text/sequential_file.h"

namespace vorn::testing {

inline HostObject sampleForm(const char* file) {
  return HostObject(host::loadFormFile(std::string(VORN_SOURCE_DIR) + "/examples/forms/" + file));
}

inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}
// Text in the system code page (CP932).
inline std::string cp(std::u16string_view s) { return text::toCodePage(s); }

class CsvBase : public RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
    host::runtime().reset();
    dialog_ = sampleForm("csv_dialog.json");
    dialog_["Show"].call();
    fm_ = Variant(dialog_.ref());
    prv_ = pathOf(dir_ / "0007.ini");
  }
  void TearDown() override {
    text::files::closeAll();
    host::runtime().reset();
    RegistryFixture::TearDown();
  }

  // Timer moves one second at every reading.
  void stepClock() {
    auto second = std::make_shared<double>(36000);
    host::runtime().setClock([second] {
      *second += 1;
      return Date{46000 + *second / 86400.0};
    });
  }
  // The user presses Cancel (the application's handler disables CmdCancel)
  // once the progress line reads `label`.
  void cancelAt(std::u16string label) {
    cancelLabel_ = std::move(label);
    host::runtime().post([this] { watchCancel(); });
  }
  void watchCancel() {
    if (dialog_["LabelMsg"]["Caption"].str() == cancelLabel_) {
      dialog_["CmdCancel"]["Enabled"] = Variant(false);
      return;
    }
    host::runtime().post([this] { watchCancel(); });
  }
  void setFileName(const std::filesystem::path& p) { dialog_["TextCSV"]["Text"] = Variant(pathOf(p)); }
  std::u16string label() { return dialog_["LabelMsg"]["Caption"].str(); }
  // The prompts of the message boxes shown so far.
  std::vector<std::u16string> prompts() {
    std::vector<std::u16string> out;
    for (const auto& b : host::runtime().messageBoxes()) out.push_back(b.prompt);
    return out;
  }

  HostObject dialog_;
  Variant fm_;
  std::u16string cancelLabel_;
  std::u16string prv_, pgm_ = u"uriage.exe", title_ = u"売上照会";
  Ref<VornSubCls> sub_ = make<VornSubCls>();
};

}  // namespace vorn::testing
