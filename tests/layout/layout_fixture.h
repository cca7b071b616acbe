// Shared pieces of the layout tests: a clean runtime, the common functions
// of the build over INI files in a temporary folder (a common INI file that
// names the program and private folders), and arrays for a design layout.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "components/registry_fixture.h"
#include "support/error_of.h"
#include "support/ini_files.h"
#include "vorn/automation/host.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/codepage.h"

namespace vorn::layout::test {

using vorn::testing::errorOf;
using vorn::testing::pathOf;
using vorn::testing::writeIni;

inline HostObject formFrom(const std::string& json) { return HostObject(host::loadForm(json)); }
inline Variant var(const HostObject& f) { return Variant(f.ref()); }

// The text of an INI file as the programs keep it.
inline std::u16string iniText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text::fromCodePage(bytes);
}

// The design layout arrays, `n` elements each.
struct Layout {
  explicit Layout(int32_t n)
      : le(SafeArray::vector(VarType::I4, 0, n - 1)),
        tp(SafeArray::vector(VarType::I4, 0, n - 1)),
        wi(SafeArray::vector(VarType::I4, 0, n - 1)),
        he(SafeArray::vector(VarType::I4, 0, n - 1)),
        fo(SafeArray::vector(VarType::I2, 0, n - 1)) {}
  int32_t w = 0, h = 0;
  SafeArray le, tp, wi, he, fo;
};

class LayoutTest : public vorn::testing::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
    host::runtime().reset();
    ini = pathOf(dir_ / "common.ini");
    writeCommon({});
    std::filesystem::create_directories(dir_ / "pini");
    std::filesystem::create_directories(dir_ / "prog");
  }
  void TearDown() override {
    host::runtime().reset();
    RegistryFixture::TearDown();
  }
  // The common INI file: the program and private folders and `more` lines of section "vorn".
  void writeCommon(const std::vector<std::u16string>& more) {
    std::vector<std::u16string> lines{u"[vorn]", u"vornprog=" + pathOf(dir_ / "prog") + u"/",
                                      u"vornpini=" + pathOf(dir_ / "pini") + u"/"};
    lines.insert(lines.end(), more.begin(), more.end());
    writeIni(dir_ / "common.ini", lines);
  }
  std::filesystem::path privateIni() const { return dir_ / "pini" / "0012.ini"; }

  Ref<VornSubCls> sub = make<VornSubCls>();
  Variant hwd;
  std::u16string ini, dbg, dpg, prv;
  std::u16string pgm = u"QRY010.exe", title = u"照会";
};

}  // namespace vorn::layout::test
