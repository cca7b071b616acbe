// Shared pieces of the saved-condition tests: a shown query form as the
// owner with three conditions of the program's own (qmax = 2), the sample
// SQL dialog shown beside it, the caller's four arrays, a private INI file
// in a temporary folder written by the build's common functions, and short
// calls of the dialog's commands.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "components/registry_fixture.h"
#include "forms/forms_fixture.h"
#include "support/ini_files.h"
#include "vorn/automation/ustring.h"
#include "vorn/func/saved_conditions.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/codepage.h"

namespace vorn::conditions::test {

using forms::test::focusedName;
using forms::test::var;
using vorn::testing::pathOf;
using vorn::testing::writeIni;

class ConditionsTest : public vorn::testing::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
    host::runtime().reset();
    owner = openOwner(4);
    dialog = HostObject(host::loadFormFile(std::filesystem::path(VORN_SOURCE_DIR) / "examples/forms/sql_dialog.json"));
    dialog["Show"].call();
    prv = pathOf(dir_ / "0007.ini");
  }
  void TearDown() override {
    host::runtime().reset();
    RegistryFixture::TearDown();
  }

  // A shown query (4 boxes) or entry (2 boxes) form whose list holds the
  // program's own conditions.
  HostObject openOwner(int boxes) {
    forms::test::FormSpec spec;
    spec.query = boxes == 4;
    spec.textSql = boxes;
    HostObject f = forms::test::makeForm(spec);
    for (const char* own : {"今月", "大口", "全件"}) f["ComboSQL"]["AddItem"].call({Variant(fromUtf8(own))});
    f["Show"].call();
    return f;
  }

  void typeBoxes(const HostObject& f, const std::vector<std::u16string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) f["TextSQL"](static_cast<int16_t>(i))["Text"] = Variant(texts[i]);
  }
  std::vector<std::u16string> boxesOf(const HostObject& f, int n) {
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) out.push_back(f["TextSQL"](static_cast<int16_t>(i))["Text"].str());
    return out;
  }
  static std::vector<std::u16string> listOf(const HostObject& f) {
    std::vector<std::u16string> out;
    int32_t n = f["ComboSQL"]["ListCount"].i32();
    for (int32_t i = 0; i < n; ++i) out.push_back(f["ComboSQL"]["List"](i).str());
    return out;
  }
  void select(int32_t j) { dialog["ComboSQL"]["ListIndex"] = Variant(j); }
  void newName(std::u16string name) { dialog["TextNew"]["Text"] = Variant(std::move(name)); }

  // The dialog's commands, as its buttons call them.
  void save(int16_t qsys = 18) {
    Variant fm = var(dialog), fo = var(owner);
    sub->AddPrvSQL(fm, fo, max, qmax, qsys, qf, qw, qo, qg, prv, pgm, title);
  }
  void rename() {
    Variant fm = var(dialog), fo = var(owner);
    sub->RenamePrvSQL(fm, fo, qmax, prv, pgm, title);
  }
  void remove() {
    Variant fm = var(dialog), fo = var(owner);
    sub->DltPrvSQL(fm, fo, max, qmax, qf, qw, qo, qg, prv, pgm, title);
  }
  // Saves the owner's boxes as they are typed under a new name.
  void saveAs(std::u16string name, const std::vector<std::u16string>& texts, int16_t qsys = 18) {
    typeBoxes(owner, texts);
    select(-1);
    newName(std::move(name));
    save(qsys);
  }

  // What the private INI file holds for one key of a condition.
  std::u16string stored(std::u16string_view part, int number) {
    std::u16string key = *savedKey(part, number);
    int16_t flag = 0;
    return VornSubCls::funcs().ReadIni(prv, pgm, key, flag);
  }
  std::string fileBytes() {
    std::ifstream in(dir_ / "0007.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A fresh owner form and arrays loaded from the file, as a program does
  // when it opens the form again.
  struct Loaded {
    HostObject form;
    SafeArray qf, qw, qo, qg;
    bool result = false;
  };
  Loaded reload(int16_t capacity = 18) {
    Loaded l{openOwner(max > 1 ? 4 : 2), fresh(), fresh(), fresh(), fresh()};
    Variant ctl(l.form["ComboSQL"].object().ref());
    int16_t mode = max;
    l.result = static_cast<bool>(sub->SetQueryList(mode, ctl, l.qf, l.qw, l.qg, l.qo, qmax, prv, pgm, capacity));
    return l;
  }

  static SafeArray fresh() { return SafeArray::vector(VarType::String, 0, 120); }
  const std::vector<host::MsgBoxRecord>& boxes() { return host::runtime().messageBoxes(); }
  std::vector<std::u16string> prompts() {
    std::vector<std::u16string> out;
    for (const auto& b : boxes()) out.push_back(b.prompt);
    return out;
  }
  bool dialogOpen() {
    for (const char* n : {"ComboSQL", "TextNew", "CmdOK", "CmdName", "CmdDlt", "CmdCancel"})
      if (!dialog[n]["Enabled"].toBool()) return false;
    return dialog["MousePointer"].i32() == 0;
  }

  Ref<VornSubCls> sub = make<VornSubCls>();
  HostObject owner, dialog;
  SafeArray qf = fresh(), qw = fresh(), qo = fresh(), qg = fresh();
  int16_t max = 3, qmax = 2;
  std::u16string prv, pgm = u"uriage.exe", title = u"売上照会";
};

}  // namespace vorn::conditions::test
