// RunQuerySQL: a query form's four condition boxes become one select
// statement for the form's data control; the grid is then formatted from the
// program's and the operator's INI files and the record count is shown.
//
// Up to the formatting nothing is tolerant: a missing message line,
// condition box or login box fails the call, as does a failing INI lookup or
// focus move. Only running the statement and showing the count are tolerant;
// their failures become messages on the form. Rejected conditions are
// reported on the form and the call succeeds.
#include <string>

#include "condition_text.h"
#include "ini_paths.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr std::u16string_view kRecordsFound = u" 件のデータがあります。";
constexpr std::u16string_view kQueryWrong = u"問い合わせに誤りがあります。";

// Condition boxes of a query form.
constexpr int16_t kSelectBox = 0;
constexpr int16_t kWhereBox = 1;
constexpr int16_t kGroupByBox = 2;
constexpr int16_t kOrderByBox = 3;

std::u16string boxText(const HostObject& f, int16_t i) { return f["TextSQL"](i)["Text"].str(); }

// The box gets back the focus after a rejection.
void focusBox(const HostObject& f, int16_t i) {
  f["TextSQL"](i)["Enabled"] = Variant(true);
  f["TextSQL"](i)["SetFocus"].call();
}

}  // namespace

void VornSubCls::RunQuerySQL(Variant& fm, std::u16string& fd, std::u16string& mv, int16_t& smax, Variant& hwd,
                             std::u16string& ini, std::u16string& dbg, std::u16string& dpg, std::u16string& prv,
                             std::u16string& pgm) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  forms::showNormal(*this, f, forms::kSearching);
  for (int16_t i = kSelectBox; i <= kOrderByBox; ++i) forms::trimBox(f, i);
  {
    std::u16string where = boxText(f, kWhereBox);
    std::u16string operatorCode = f["TextTnPs"](int16_t{0})["Text"].str();
    f["TextSQL"](kWhereBox)["Text"] = Variant(funcs().CnvSQLWhere(where, operatorCode));
  }

  // The boxes hold statement fragments the user writes: they are joined with
  // the keywords as they stand, without quoting.
  std::u16string select = boxText(f, kSelectBox);
  std::u16string sql = u"select " + (select.empty() ? fd : select) + u" from " + mv;
  if (std::u16string t = boxText(f, kWhereBox); !t.empty()) sql += u" where " + t;
  if (std::u16string t = boxText(f, kGroupByBox); !t.empty()) sql += u" group by " + t;
  if (std::u16string t = boxText(f, kOrderByBox); !t.empty()) sql += u" order by " + t;

  if (forms::boxNamingTable(f, smax) >= 0) {
    forms::showError(*this, f, forms::kTableNamed);
    focusBox(f, kSelectBox);
    return;
  }
  if (forms::holdsPlaceholder(sql)) {
    forms::showError(*this, f, forms::kPlaceholderLeft);
    focusBox(f, kWhereBox);
    return;
  }
  if (forms::holdsSeparator(sql)) {
    forms::showError(*this, f, forms::kConditionRejected);
    focusBox(f, kSelectBox);
    return;
  }

  int32_t rejected = 0;
  {
    Tolerant region;
    region.step([&] { f["DataCtl"]["RecordSource"] = Variant(sql); });
    region.step([&] { f["DataCtl"]["Refresh"].call(); });
    rejected = LastError().number;
  }
  if (rejected != 0) {
    forms::showError(*this, f, forms::kConditionRejected);
    focusBox(f, kSelectBox);
    return;
  }

  // The common INI file names the folders of the program INI files and of
  // the operators' private INI files; a file at the caller's alternative
  // location takes over from each.
  VornFuncCls& fn = funcs();
  std::u16string commonIni = sub::commonIniFile(hwd, ini, dbg);
  std::u16string progIni = sub::programIniFile(commonIni, hwd, pgm, dpg);
  std::u16string privIni = sub::privateIniFile(commonIni, hwd, sub::operatorCode(f), prv);
  this->FormatGrid(fm, progIni, privIni, pgm);

  Tolerant region;
  region.step([&] {
    Variant count = f["DataCtl"]["Recordset"]["RecordCount"].get();
    forms::showNormal(*this, f, fn.ValToStr(count) + std::u16string(kRecordsFound));
  });
  if (LastError()) region.step([&] { forms::showNormal(*this, f, kQueryWrong); });
}

}  // namespace vorn
