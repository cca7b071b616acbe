// The two steps the SQL dialog's commands are made of: SetUserSQL takes the
// owner form's condition boxes into one entry of the caller's arrays and
// stores it; MoveUserSQL stores one entry under the number of another and
// copies it there in the arrays.
//
// Both are tolerant as a whole: a missing control or box, or an index
// outside the caller's arrays, skips that one statement. A part that is not
// stored (the write failed, or it could not even be read) is reported with a
// beep and the save-failure message, and the next part is still written.
// A name that the dialog's list does not hold (an empty entry) is such a
// part: an empty name key would end the saved list there.
#include "condition_store.h"
#include "vorn/automation/tolerant.h"
#include "vorn/func/saved_conditions.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

// The condition boxes of the two layouts.
constexpr int16_t kEntryWhereBox = 0, kEntryOrderBox = 1;
constexpr int16_t kQuerySelectBox = 0, kQueryWhereBox = 1, kQueryGroupBox = 2, kQueryOrderBox = 3;

}  // namespace

void VornSubCls::SetUserSQL(Variant& fm, Variant& fmown, int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw,
                            SafeArray& qo, SafeArray& qg, int16_t& dix, std::u16string& prv, std::u16string& pgm,
                            std::u16string& title) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject own = region.valueOr(HostObject{}, [&] { return ObjectOf(fmown); });
  auto take = [&](SafeArray& a, int16_t box) {
    region.step([&] { a.set(dix, Variant(own["TextSQL"](box)["Text"].str())); });
  };
  if (!conditions::fourPart(max)) {
    take(qw, kEntryWhereBox);
    take(qo, kEntryOrderBox);
  } else {
    take(qf, kQuerySelectBox);
    take(qw, kQueryWhereBox);
    take(qg, kQueryGroupBox);
    take(qo, kQueryOrderBox);
  }
  region.step([&] { this->MoveUserSQL(fm, max, qmax, qf, qw, qo, qg, dix, dix, prv, pgm, title); });
}

void VornSubCls::MoveUserSQL(Variant& fm, int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo,
                             SafeArray& qg, int16_t& dix, int16_t& six, std::u16string& prv, std::u16string& pgm,
                             std::u16string& title) {
  auto hold = keepAlive();
  Tolerant region;
  const int32_t number = int32_t{dix} - qmax - 1;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });

  // One part: a part that cannot be read is not stored either.
  auto store = [&](std::u16string_view part, auto&& value) {
    if (region.test([&] { return !conditions::storePart(part, number, value(), prv, pgm); })) {
      region.step([&] { globals().call(u"Beep"); });
      region.step([&] { conditions::warnBox(conditions::kSaveFailed, title); });
    }
  };
  using namespace conditions;
  // An empty name would end the saved list at this number and hide every
  // condition behind it: it is not stored (the dialog's list lacks entry six).
  store(kNameKey, [&] {
    std::u16string name = f["ComboSQL"]["List"](int32_t{six} - qmax - 1).str();
    if (name.empty()) raise(err::kSubscriptOutOfRange, u"ComboSQL.List");
    return name;
  });
  store(kWhereKey, [&] { return qw.str(six); });
  store(kOrderKey, [&] { return qo.str(six); });
  if (fourPart(max)) {
    store(kSelectKey, [&] { return qf.str(six); });
    store(kGroupKey, [&] { return qg.str(six); });
  }

  region.step([&] { qw.set(dix, qw.get(six)); });
  region.step([&] { qo.set(dix, qo.get(six)); });
  if (fourPart(max)) {
    region.step([&] { qf.set(dix, qf.get(six)); });
    region.step([&] { qg.set(dix, qg.get(six)); });
  }
}

}  // namespace vorn
