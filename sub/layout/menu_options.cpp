// Menu options: check marks of the option menus, the grid font they choose,
// the two toggles stored in the operator's private INI file, and a dialog
// opened with its owner's context. No tolerant region: the first failing
// step fails the call and what was changed before stays changed.
#include "ini_paths.h"
#include "scale.h"
#include "vorn/automation/host.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

// checkOnly writes to every name listed here, so each must exist on the form; a failing lookup
// ends the call with the items before it already cleared.
constexpr const char* kFontItems[] = {"IDM_FSIZEA",  "IDM_FSIZE8",  "IDM_FSIZE9",  "IDM_FSIZE10", "IDM_FSIZE11",
                                      "IDM_FSIZE12", "IDM_FSIZE14", "IDM_FSIZE16", "IDM_FSIZE18", "IDM_FSIZE20"};
constexpr const char* kCopyItems[] = {"IDM_COPYITEM", "IDM_COPYLINE", "IDM_COPYKEY"};
constexpr double kAutomaticBaseSize = 9;
constexpr int32_t kExclamation = 48;

// The clearing comes first because the chosen item is normally one of the listed ones; in the
// other order its own mark would be wiped again. Nothing checks that it is in the list.
void checkOnly(const HostObject& f, std::span<const char* const> items, Variant& chosen) {
  for (const char* item : items) f[item]["Checked"] = Variant(false);
  ObjectOf(chosen)["Checked"] = Variant(true);
}

void setGridFonts(const HostObject& f, const Variant& size) {
  f["GridData"]["HeadFont"]["Size"] = size;
  f["GridData"]["Font"]["Size"] = size;
}

// Flips the toggle `item` and stores its new state under `key`.
void storeToggle(VornSubCls& self, Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg,
                 std::u16string& prv, std::u16string& title, std::u16string& pgm, const char* item,
                 std::u16string key, std::u16string_view notSaved) {
  HostObject f = ObjectOf(fm);
  f["MousePointer"] = Variant(int16_t{11});
  // CheckMenu takes the control as a Variant by reference, so the item is wrapped in a local one
  // that refers to the same menu object.
  Variant menu(f[item].object().ref());
  self.CheckMenu(menu);
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string privIni = sub::privateIniFile(common, hwd, sub::operatorCode(f), prv);
  // The state is read back from the item after CheckMenu flipped it, so an unchecked item becomes
  // checked and is stored as "true". A write reported as not stored leaves the new mark on the
  // menu.
  std::u16string value = f[item]["Checked"].toBool() ? u"true" : u"false";
  if (!VornSubCls::funcs().WriteIni(privIni, pgm, key, value)) {
    layout::services()["Beep"].call();
    layout::services()["MsgBox"].call({Variant(std::u16string(notSaved)), Variant(kExclamation), Variant(title)});
  }
  f["MousePointer"] = Variant(int16_t{0});
}

}  // namespace

void VornSubCls::CheckMenu(Variant& ctl) {
  auto hold = keepAlive();
  HostObject item = ObjectOf(ctl);
  Variant checked = item["Checked"].value();
  // A Null state counts as unchecked and becomes True; otherwise True becomes False and False
  // becomes True.
  item["Checked"] = Variant(checked.isNull() ? true : !checked.toBool());
}

// Size 0 selects the automatic size: 9 scaled by the smaller form factor, so a factor of 1.5 gives
// 27 halved to 13. Any other size is set as it stands, and wi and he are then not used. The result
// is True for the automatic choice.
VBool VornSubCls::CheckFontMenu(Variant& fm, Variant& ctl, int16_t& size, Variant& hwd, std::u16string& ini,
                                std::u16string& dbg, std::u16string& dpg, std::u16string& prv, std::u16string& pgm,
                                int32_t& wi, int32_t& he) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  checkOnly(f, kFontItems, ctl);
  const bool automatic = size == 0;
  if (automatic) {
    const layout::ScaleFactors s = layout::scaleFactors(f, wi, he);
    setGridFonts(f, Variant(layout::scaledFontSize(kAutomaticBaseSize, s.r)));
  } else {
    setGridFonts(f, Variant(size));
  }
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string progIni = sub::programIniFile(common, hwd, pgm, dpg);
  std::u16string privIni = sub::privateIniFile(common, hwd, sub::operatorCode(f), prv);
  // FormatGrid derives column widths from the grid's RowHeight, so it runs after the fonts are
  // set. It lets no error out, so a failing column does not fail this call.
  this->FormatGrid(fm, progIni, privIni, pgm);
  return VBool(automatic);
}

void VornSubCls::CheckCopyMenu(Variant& fm, Variant& ctl) {
  auto hold = keepAlive();
  checkOnly(ObjectOf(fm), kCopyItems, ctl);
}

void VornSubCls::SetChkBox(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& prv,
                           std::u16string& title, std::u16string& pgm) {
  auto hold = keepAlive();
  storeToggle(*this, fm, hwd, ini, dbg, prv, title, pgm, "IDM_CHKBOX", u"chkbox",
              u"確認ボックス化設定の保存が出来ませんでした。");
}

// Shares storeToggle and the section pgm with SetChkBox; the two keys must stay different or one
// toggle would overwrite the other.
void VornSubCls::SetSQLOne(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& prv,
                           std::u16string& title, std::u16string& pgm) {
  auto hold = keepAlive();
  storeToggle(*this, fm, hwd, ini, dbg, prv, title, pgm, "IDM_SQLONE", u"sqlone",
              u"条件選択後検索設定の保存が出来ませんでした。");
}

void VornSubCls::ShowDlg(Variant& fm, Variant& hwd, Variant& fmdlg, std::u16string& ini, std::u16string& dbg,
                         std::u16string& prv, std::u16string& title, std::u16string& pgm, int16_t& smax,
                         std::u16string& ownt, std::u16string& ownp, std::u16string& ownc, std::u16string& ownr,
                         int16_t& ownm, VBool& ownv) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string privIni = sub::privateIniFile(common, hwd, sub::operatorCode(f), prv);
  // Both paths are worked out before the first assignment, so a failure there leaves the caller's
  // own values untouched. All six are set before Load, because the dialog's load code can already
  // run during that call.
  ownt = title;
  ownp = pgm;
  ownc = common;
  ownr = privIni;
  ownm = smax;
  ownv = VBool(false);
  layout::services()["Load"].call({fmdlg});
  ObjectOf(fmdlg)["Show"].call({Variant(int16_t{1})});
}

}  // namespace vorn
