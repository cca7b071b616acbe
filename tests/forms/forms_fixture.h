// Shared pieces of the form framework tests: standard entry and query forms
// described as JSON (with chosen names left out), a clean host runtime per
// test, and short readers of control states.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/sub/vornsub.h"

namespace vorn::forms::test {

// The names of the standard forms, written out here on their own so that a
// misspelt name in the component's lists shows up as a control left alone.
inline const std::vector<std::string> kLoginItems{
    "CmdLogin",    "CmdExit",     "IDM_LOGIN",   "IDM_EXIT",    "IDM_COPY",      "IDM_PAST",
    "IDM_SIZEMIN", "IDM_SIZEDEF", "IDM_SIZE110", "IDM_SIZE120", "IDM_SIZE140",   "IDM_SIZE160",
    "IDM_SIZE180", "IDM_SIZE200", "IDM_SIZEMAX", "IDM_ABOUT",   "IDM_ABOUT_SUB", "IDM_ABOUT_GYM"};

inline const std::vector<std::string> kEntryDataItems{
    "GridText",  "GridData",   "CmdRun",     "CmdRun2",   "CmdRun3",    "CmdRun4",     "CmdRun5",    "CmdRunA",
    "CmdPrint",  "CmdPreview", "CmdFirst",   "CmdClear",  "CmdHCopy",   "CmdAdd",      "CmdMent",    "CmdDlt",
    "CmdExec",   "CmdQExec",   "CmdSQL",     "CmdSQLCls", "ComboSQL",   "IDM_HCOPY",   "IDM_CIN",    "IDM_EXEC",
    "IDM_QEXEC", "IDM_RUN",    "IDM_RUN2",   "IDM_RUN3",  "IDM_RUN4",   "IDM_RUN5",    "IDM_RUNA",   "IDM_PRINT",
    "IDM_PREVIEW", "IDM_ADD",  "IDM_MENT",   "IDM_DLT",   "IDM_FIRST",  "IDM_MULT",    "IDM_CLEAR",  "IDM_SQLCLR",
    "IDM_CLROFF", "IDM_CHKADD", "IDM_CHKMENT", "IDM_CHKDLT", "IDM_CHKBOX", "IDM_SQLONE", "IDM_SQLADD",
    "IDM_SAVESIZE"};

inline const std::vector<std::string> kNavItems{"CmdPerv", "CmdNext", "CmdLast", "IDM_PERV", "IDM_NEXT", "IDM_LAST"};

inline const std::vector<std::string> kQueryDataItems{
    "GridData",    "DataCtl",     "CmdTop",      "CmdBottom",   "CmdSQL",      "CmdSQLCls",   "CmdCSV",
    "CmdExcel",    "CmdHCopy",    "CmdSQL1",     "CmdSQL2",     "CmdSQL3",     "CmdExec",     "CmdEExec",
    "CmdChart",    "ComboSQL",    "IDM_HCOPY",   "IDM_EXCEL",   "IDM_CSV",     "IDM_EXEC",    "IDM_EEXEC",
    "IDM_TOP",     "IDM_BOTTOM",  "IDM_MULT",    "IDM_MULT1",   "IDM_MULT2",   "IDM_MULT3",   "IDM_CHART",
    "IDM_SQLCLR",  "IDM_GDMIN",   "IDM_GDMAX",   "IDM_FSIZEA",  "IDM_FSIZE8",  "IDM_FSIZE9",  "IDM_FSIZE10",
    "IDM_FSIZE11", "IDM_FSIZE12", "IDM_FSIZE14", "IDM_FSIZE16", "IDM_FSIZE18", "IDM_FSIZE20", "IDM_COPYITEM",
    "IDM_COPYLINE", "IDM_COPYKEY", "IDM_SQLONE", "IDM_SQLADD",  "IDM_SAVESIZE"};

inline std::string controlType(const std::string& name, bool query) {
  if (name.rfind("IDM_", 0) == 0) return "Menu";
  if (name.rfind("Cmd", 0) == 0) return "CommandButton";
  if (name == "ComboSQL") return "ComboBox";
  if (name == "GridData") return query ? "DataGrid" : "CellGrid";
  if (name == "DataCtl") return "DataControl";
  if (name.rfind("Label", 0) == 0) return "Label";
  return "TextBox";
}

struct FormSpec {
  bool query = false;
  int textData = 3;                // elements TextData(0..n-1) (entry form)
  int textSql = 2;                 // elements TextSQL(0..n-1)
  bool loginBoxes = true;          // TextTnPs(0), TextTnPs(1)
  std::set<std::string> omit = {}; // names left out
  std::vector<std::string> extra = {};  // further controls, as JSON objects
};

// A standard form: every name of its kind, controls first and menu items
// after them, all enabled, GridText hidden.
inline std::string formJson(const FormSpec& s) {
  std::vector<std::string> controls;
  auto add = [&](const std::string& name, int index = -1, const std::string& props = "") {
    if (s.omit.count(name)) return;
    std::string c = "{\"type\":\"" + controlType(name, s.query) + "\",\"name\":\"" + name + "\"";
    if (index >= 0) c += ",\"index\":" + std::to_string(index);
    if (!props.empty()) c += "," + props;
    controls.push_back(c + "}");
  };
  std::vector<std::string> names = kLoginItems;
  const auto& data = s.query ? kQueryDataItems : kEntryDataItems;
  names.insert(names.end(), data.begin(), data.end());
  if (!s.query) names.insert(names.end(), kNavItems.begin(), kNavItems.end());
  std::vector<std::string> menus;
  if (s.loginBoxes) {
    add("TextTnPs", 0);
    add("TextTnPs", 1);
  }
  for (const auto& n : names) {
    if (n.rfind("IDM_", 0) == 0) {
      menus.push_back(n);
    } else if (n == "GridText") {
      add(n, -1, "\"Visible\":false");
    } else if (n == "GridData" && !s.query) {
      add(n, -1, "\"Rows\":3,\"Cols\":3");
    } else {
      add(n);
    }
  }
  if (!s.query)
    for (int i = 0; i < s.textData; ++i) add("TextData", i);
  for (int i = 0; i < s.textSql; ++i) add("TextSQL", i);
  add("LabelMsg");
  for (const auto& e : s.extra) controls.push_back(e);
  for (const auto& m : menus) add(m);
  std::string json = "{\"name\":\"" + std::string(s.query ? "FrmQuery" : "FrmEntry") + "\",\"controls\":[";
  for (size_t k = 0; k < controls.size(); ++k) json += (k ? "," : "") + controls[k];
  return json + "]}";
}

// The model the forms run on: the in-memory one alone, or with the desktop
// view mirroring every form as widgets (VORN_FORMS_MODEL=desktop; the hooks
// come from desktop_model.cpp when the view is built). The same tests run
// on both.
struct ModelHooks {
  void (*setUp)() = nullptr;
  void (*tearDown)() = nullptr;       // compares the kept forms' widgets with the model
  void (*keep)(Ref<Dispatch>) = nullptr;
};
inline ModelHooks& modelHooks() {
  static ModelHooks hooks;
  return hooks;
}
inline bool desktopModelChosen() {
  const char* m = std::getenv("VORN_FORMS_MODEL");
  return m && std::string_view(m) == "desktop";
}
inline void modelSetUp() {
  if (!desktopModelChosen()) return;
  if (!modelHooks().setUp) GTEST_SKIP() << "the desktop view is not built (Qt 6 was not found)";
  modelHooks().setUp();
}
inline void modelTearDown() {
  if (desktopModelChosen() && modelHooks().tearDown) modelHooks().tearDown();
}
// A form built from a description, kept for modelTearDown's comparison.
inline Ref<Dispatch> loadKept(std::string_view json) {
  Ref<Dispatch> f = host::loadForm(json);
  if (desktopModelChosen() && modelHooks().keep) modelHooks().keep(f);
  return f;
}

inline HostObject makeForm(const FormSpec& s) { return HostObject(loadKept(formJson(s))); }

inline Variant var(const HostObject& f) { return Variant(f.ref()); }

// An ASCII name is copied into the path's step.
inline Path item(const HostObject& f, const std::string& name) { return f[name.c_str()]; }

inline void setAll(const HostObject& f, const std::vector<std::string>& names, bool on) {
  for (const auto& n : names) item(f, n)["Enabled"] = Variant(on);
}

// The names of `names` whose Enabled is not `on` (empty when all are).
inline std::vector<std::string> notInState(const HostObject& f, const std::vector<std::string>& names, bool on) {
  std::vector<std::string> out;
  for (const auto& n : names)
    if (item(f, n)["Enabled"].toBool() != on) out.push_back(n);
  return out;
}

// Enabled of a control array element.
inline bool elementEnabled(const HostObject& f, const char* name, int i) {
  return f[name](static_cast<int16_t>(i))["Enabled"].toBool();
}

inline void setElements(const HostObject& f, const char* name, int count, bool on) {
  for (int i = 0; i < count; ++i) f[name](static_cast<int16_t>(i))["Enabled"] = Variant(on);
}

// The name of the form's focused control, "Name(i)" for an array element.
inline std::u16string focusedName(const HostObject& f) {
  Variant a = f["ActiveControl"].get();
  if (!a.objectIf()) return u"(none)";
  HostObject c = ObjectOf(a);
  std::u16string name = c["Name"].str();
  Tolerant probe;
  probe.step([&] { name += u"(" + c["Index"].str() + u")"; });  // 343 off an array
  return name;
}

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::runtime().reset();
    modelSetUp();
  }
  void TearDown() override {
    modelTearDown();
    host::runtime().reset();
  }

  Ref<VornSubCls> sub = make<VornSubCls>();
};

}  // namespace vorn::forms::test
