// The transaction-kind list: a two-character code, a blank and the name.
//
// SetTrkb fills a string array with the entries, SetTrkbCtl adds them to a
// list or combo box, DspTrkb selects the entry whose first two characters
// equal a code. None of them fails the call for a refusing array or control:
// SetTrkb answers -1, the other two skip what the control refuses.
#include <array>
#include <string_view>

#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/gym/vorngym.h"

namespace vorn {

namespace {

constexpr std::array<std::u16string_view, 2> kTransactionKinds = {u"00 受注", u"05 取消"};

// The local array SetTrkbCtl fills: indexes 0 to 19.
constexpr int32_t kListCapacity = 20;

constexpr size_t kCodeLength = 2;

}  // namespace

int16_t VornGymCls::SetTrkb(SafeArray& trkb) {
  auto hold = keepAlive();
  Tolerant region;
  int16_t i = -1;
  // Absolute indexes 0 and 1: an array without them refuses the write (9).
  for (std::u16string_view entry : kTransactionKinds) {
    region.step([&] { ++i; });
    region.step([&] { trkb.set(i, Variant(entry)); });
  }
  return LastError() ? int16_t{-1} : i;
}

void VornGymCls::SetTrkbCtl(Variant& ctl) {
  auto hold = keepAlive();
  SafeArray entries = SafeArray::vector(VarType::String, 0, kListCapacity - 1);
  int16_t last = this->SetTrkb(entries);
  if (last == -1) return;
  Tolerant region;
  for (int16_t i = 0; i <= last; ++i)
    region.step([&] { ObjectOf(ctl)["AddItem"].call({entries.get(i)}); });
}

void VornGymCls::DspTrkb(Variant& ctl, std::u16string& trkb) {
  auto hold = keepAlive();
  Tolerant region;
  region.step([&] { ObjectOf(ctl)["ListIndex"] = Variant(int16_t{-1}); });
  // A count that cannot be read leaves the bound at 0: the body runs once,
  // for index 0.
  int32_t lastIndex = region.valueOr<int32_t>(0, [&] { return int32_t{ObjectOf(ctl)["ListCount"].i16()} - 1; });
  for (int32_t i = 0; i <= lastIndex; ++i) {
    const auto index = static_cast<int16_t>(i);
    bool match = region.test([&] {
      Variant item = ObjectOf(ctl)["List"](Variant(index)).value();
      if (item.isNull()) return false;  // a Null never equals the code
      return item.toStr().substr(0, kCodeLength) == trkb;
    });
    if (match) {
      region.step([&] { ObjectOf(ctl)["ListIndex"] = Variant(index); });
      return;
    }
  }
}

}  // namespace vorn
