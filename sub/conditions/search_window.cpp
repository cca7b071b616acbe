// The search window: a small form whose data-bound list (DBComboCode) shows
// the records of one table through its data control (DataCtl), so that the
// user picks a code instead of typing it.
//
// InitSchWin connects the data control and loads the records, SelSchWin
// copies part of the chosen entry into the owner form's field, ResizeSchWin
// fits the list to the window and keeps the data control out of sight.
// InitSchWin and SelSchWin are tolerant as a whole and never fail the call;
// ResizeSchWin fails only when the window's state cannot be read.
#include <string>

#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int16_t kMinimized = 1;
constexpr double kBelowWindow = 660;       // the data control's distance below the window's height
constexpr double kListHeightAllowance = 330;

// A middle part as the host language takes it: `start` from 1 (error 5
// below), `length` not negative (error 5); fewer characters when the text
// ends first, none when `start` lies past the end.
std::u16string middle(const std::u16string& text, int64_t start, int64_t length) {
  if (start < 1 || length < 0) raise(err::kInvalidProcedureCall, u"Mid");
  if (static_cast<uint64_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

}  // namespace

void VornSubCls::InitSchWin(Variant& fm, std::u16string& ini, std::u16string& fd, std::u16string& tb,
                            std::u16string& od, std::u16string& f2) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  // The read-only connection of the INI file's section "odbc". A missing
  // setting gives an empty connect string; the refresh then loads nothing.
  std::u16string section = u"odbc", key = u"dsnadoc";
  int16_t keepBlanks = 0;
  std::u16string value = region.valueOr(std::u16string{}, [&] { return funcs().ReadIni(ini, section, key, keepBlanks); });
  std::u16string connect = region.valueOr(std::u16string{}, [&] { return funcs().CnvDsn(value); });
  region.step([&] { f["DataCtl"]["ConnectionString"] = Variant(connect); });
  region.step([&] { f["DataCtl"]["RecordSource"] = Variant(u"select " + fd + u" from " + tb + u" order by " + od); });
  region.step([&] { f["DataCtl"]["Refresh"].call(); });
  region.step([&] { f["DBComboCode"]["ListField"] = Variant(f2); });
}

void VornSubCls::SelSchWin(Variant& fm, Variant& ctl, int16_t& st, int16_t& le) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  HostObject field = region.valueOr(HostObject{}, [&] { return ObjectOf(ctl); });
  // A field whose state cannot be read is served all the same.
  if (!region.test([&] { return field["Enabled"].toBool(); })) return;
  if (le != 0) {
    region.step([&] { field["Text"] = Variant(middle(f["DBComboCode"]["Text"].str(), st, le)); });
  } else {
    region.step([&] {
      std::u16string chosen = f["DBComboCode"]["Text"].str();
      int64_t rest = static_cast<int64_t>(f["DBComboCode"]["Text"].str().size()) - st + 1;
      field["Text"] = Variant(middle(chosen, st, rest));
    });
  }
}

void VornSubCls::ResizeSchWin(Variant& fm) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  if (f["WindowState"].i16() == kMinimized) return;

  Tolerant region;
  region.step([&] { globals().call(u"DoEvents"); });
  region.step([&] { f["DBComboCode"]["Visible"] = Variant(false); });
  region.step([&] { f["DataCtl"]["Visible"] = Variant(false); });
  region.step([&] { f["DataCtl"]["Top"] = Variant(f["Height"].dbl() + kBelowWindow); });
  region.step([&] { f["DBComboCode"]["Width"] = Variant(f["Width"].dbl() - 3 * (f["DBComboCode"]["Left"].dbl() + 1)); });
  region.step([&] {
    f["DBComboCode"]["Height"] =
        Variant(f["Height"].dbl() - kListHeightAllowance - 2 * (f["DBComboCode"]["Top"].dbl() + 1));
  });
  region.step([&] { f["DBComboCode"]["Visible"] = Variant(true); });
}

}  // namespace vorn
