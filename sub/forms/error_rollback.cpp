// ErrRollBack: what a program calls when a database update fails. The
// connection's transaction is rolled back, the common functions record the
// error, the message line is marked as ErrMsg marks it, and a message box
// shows the message, the error text and the start of the failed statement.
//
// Tolerant as a whole: a missing connection, a refused rollback, a failing
// log or an absent label is skipped and the rest still runs. A `ctl` whose
// value is the empty string (a caller passing "") gets no box.
#include <string>
#include <vector>

#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

const Variant kRed(int32_t{255});
constexpr std::u16string_view kErrorMarker = u"▼ ";
constexpr int16_t kExclamationOk = 48;  // exclamation icon, OK button
constexpr size_t kStatementShown = 50;  // characters of the statement in the box

}  // namespace

void VornSubCls::ErrRollBack(Ref<Dispatch>& RDBcn, std::u16string& MSGm, std::u16string& LOGm,
                             std::u16string& SEQm, Ref<Dispatch>& SEQq1, Ref<Dispatch>& SEQr1,
                             std::u16string& pgmnm, std::u16string& title, std::u16string& jgcd,
                             std::u16string& tncd, std::u16string& msg, std::u16string& emsg,
                             std::u16string& sql, Variant& ctl) {
  auto hold = keepAlive();
  Tolerant region;
  region.step([&] { HostObject(RDBcn)["RollbackTrans"].call(); });
  // The caller relies on the record being made; nothing below depends on it.
  region.step([&] {
    funcs().ErrRollBack(RDBcn, MSGm, LOGm, SEQm, SEQq1, SEQr1, pgmnm, title, jgcd, tncd, msg, emsg, sql);
  });
  region.step([&] { globals().call(u"Beep"); });
  HostObject label = region.valueOr(HostObject{}, [&] { return ObjectOf(ctl); });
  region.step([&] { label["ForeColor"] = kRed; });
  region.step([&] { label["Caption"] = Variant(std::u16string(kErrorMarker) + msg); });

  // A value that cannot be compared counts as different: the box is shown.
  if (region.test([&] { return ctl != Variant(u""); })) {
    region.step([&] {
      std::u16string prompt = msg + u"\n" + emsg + u"\n" + sql.substr(0, kStatementShown);
      std::vector<Variant> args{Variant(prompt), Variant(kExclamationOk), Variant(title)};
      globals().call(u"MsgBox", args);
    });
  }
}

}  // namespace vorn
