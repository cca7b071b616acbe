// The saved conditions on screen: SetQueryList loads them from the private
// INI file into a condition list and the caller's arrays, behind the
// program's own conditions; InitSQLDialog fills the SQL dialog's list with
// their names; SetSQL applies one condition to the owner form's boxes;
// MoveFocusSQL lets the Enter key step through the boxes.
//
// SetQueryList, InitSQLDialog and SetSQL are tolerant as a whole: a missing
// control, an index outside the caller's arrays or an unreadable INI entry
// skips that one statement. MoveFocusSQL lets a refused focus reach the
// caller.
#include <algorithm>

#include "condition_store.h"
#include "vorn/automation/tolerant.h"
#include "vorn/func/saved_conditions.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int16_t kEnterKey = 13;

}  // namespace

VBool VornSubCls::SetQueryList(int16_t& mode, Variant& ctl, SafeArray& qf, SafeArray& qw, SafeArray& qg,
                               SafeArray& qo, int16_t& qct, std::u16string& ininame, std::u16string& sec,
                               int16_t& qmax) {
  auto hold = keepAlive();
  using namespace conditions;
  Tolerant region;
  HostObject list = region.valueOr(HostObject{}, [&] { return ObjectOf(ctl); });
  int32_t i = int32_t{qct} + 1;
  // Only the program's own conditions 0 .. qct stay.
  if (i > 0) {
    region.step([&] {
      for (int32_t k = list["ListCount"].i32() - 1; k >= i; --k)
        region.step([&] { list["RemoveItem"].call({Variant(k)}); });
    });
  }

  auto read = [&](std::u16string_view part, int32_t number) {
    std::u16string key = *savedKey(part, number);
    int16_t keepBlanks = 0;
    return funcs().ReadIni(ininame, sec, key, keepBlanks);
  };
  // At most qmax \ 2 + 1 conditions, and no number beyond two digits.
  const int32_t lastNumber = std::min<int32_t>(qmax / 2, kMaxSaved - 1);
  for (int32_t j = 0; j <= lastNumber; ++j) {
    // A name that cannot be read ends the list as a missing one does.
    std::u16string name = region.valueOr(std::u16string{}, [&] { return read(kNameKey, j); });
    if (name.empty()) break;
    region.step([&] { list["AddItem"].call({Variant(name)}); });
    region.step([&] { qw.set(i, Variant(read(kWhereKey, j))); });
    region.step([&] { qo.set(i, Variant(read(kOrderKey, j))); });
    if (fourPart(mode)) {
      region.step([&] { qf.set(i, Variant(read(kSelectKey, j))); });
      region.step([&] { qg.set(i, Variant(read(kGroupKey, j))); });
    }
    ++i;
  }
  if (i < 1) return VBool(false);
  region.step([&] { list["ListIndex"] = Variant(int16_t{0}); });
  return VBool(true);
}

void VornSubCls::InitSQLDialog(Variant& fm, Variant& fmown, int16_t& qmax) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  HostObject own = region.valueOr(HostObject{}, [&] { return ObjectOf(fmown); });
  region.step([&] {
    const int32_t last = own["ComboSQL"]["ListCount"].i32() - 1;
    for (int32_t i = int32_t{qmax} + 1; i <= last; ++i)
      region.step([&] { f["ComboSQL"]["AddItem"].call({own["ComboSQL"]["List"](i).value()}); });
  });
}

void VornSubCls::SetSQL(Variant& fm, int16_t& no, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qg,
                        SafeArray& qo) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  // Saved condition number `no` (from 1) when the list holds it, else the
  // program's own entry no - 1.
  int32_t k = int32_t{qmax} + no;
  if (region.test([&] { return k > f["ComboSQL"]["ListCount"].i32() - 1; })) k = int32_t{no} - 1;
  auto apply = [&](int16_t box, SafeArray& a) {
    region.step([&] { f["TextSQL"](box)["Text"] = a.get(k); });
  };
  apply(0, qf);
  apply(1, qw);
  apply(2, qg);
  apply(3, qo);
  region.step([&] { f["ComboSQL"]["ListIndex"] = Variant(k); });
}

void VornSubCls::MoveFocusSQL(Variant& fm, int16_t& cd, int16_t& ix, int16_t& ixmax) {
  auto hold = keepAlive();
  if (cd != kEnterKey) return;
  cd = 0;  // the caller's key handler drops the key
  HostObject f = ObjectOf(fm);
  if (ix == ixmax) {
    f["CmdSQL"]["SetFocus"].call();
  } else {
    f["TextSQL"](static_cast<int16_t>(ix + 1))["SetFocus"].call();
  }
}

}  // namespace vorn
