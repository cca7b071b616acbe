// FTP: runs one FTP command through the form's Internet transfer control
// and waits, letting the form's events run, until the control reports the
// command complete or more than `tout` seconds pass without progress.
//
// The form's handler of the control's state-change event stores each state
// in the variable passed as FTPStatus; this method reads that variable
// while it waits. States 6 (request sent) and 8 (response received) count
// as progress and move FTPTimeout, the time of the last progress in whole
// seconds since midnight; 12 ends the wait. Other states (an error) do not
// end it: the time limit does. The variable keeps the last state reported,
// so while a stalled transfer's last report is 8 the wait goes on; the
// control's own RequestTimeout (set to tout) turns the stall into its error
// state, and the wait ends tout seconds after that report.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "sub/forms/condition_text.h"
#include "sub/net/net_text.h"
#include "sub/net/transfer.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/dos_path.h"

namespace vorn {

namespace {

constexpr int32_t kRequestSent = 6;
constexpr int32_t kResponseReceived = 8;
constexpr int32_t kResponseCompleted = 12;
constexpr int32_t kSecondsPerDay = 86400;

// The host's clock, in whole seconds since midnight.
int32_t secondsNow() {
  HostObject services{Ref<Dispatch>(&VornSubCls::globals())};
  return static_cast<int32_t>(std::floor(services["Timer"].dbl())) % kSecondsPerDay;
}

// Seconds from `since` to `now`, counted across midnight.
int32_t secondsSince(int32_t since, int32_t now) {
  int32_t d = now - since;
  return d < 0 ? d + kSecondsPerDay : d;
}

void processPendingEvents() { HostObject(Ref<Dispatch>(&VornSubCls::globals()))["DoEvents"].call(); }

}  // namespace

VBool VornSubCls::FTP(Variant& Inet, std::u16string& url, std::u16string& id, std::u16string& pw,
                      std::u16string& para, VBool& rep, int32_t& tout, int32_t& FTPStatus, int32_t& FTPTimeout) {
  auto hold = keepAlive();
  HostObject inet = ObjectOf(Inet);
  net::setLogin(inet, id, pw, tout);

  Tolerant region;
  std::u16string command = net::lowerCase(forms::trimSpaces(para));
  if (command.starts_with(u"get ") && rep) {
    // The local name is the last word; the transfer writes it anew.
    std::u16string local = command.substr(command.rfind(u' ') + 1);
    region.step([&] {
      std::filesystem::path file = text::hostPath(local);
      if (!std::filesystem::is_directory(file)) std::filesystem::remove(file);  // files only
    });
  }
  FTPStatus = 0;
  region.step([&] { FTPTimeout = secondsNow(); });
  region.step([&] { inet["Execute"].call({Variant(url), Variant(command)}); });
  for (;;) {
    int32_t now = region.valueOr(FTPTimeout, [] { return secondsNow(); });
    if (FTPStatus == kResponseCompleted || secondsSince(FTPTimeout, now) > tout) break;
    region.step([] { processPendingEvents(); });
    if (FTPStatus == kRequestSent || FTPStatus == kResponseReceived)
      region.step([&] { FTPTimeout = secondsNow(); });
    // The wait gives the processor back between rounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool done = FTPStatus == kResponseCompleted;
  net::closeTransfer(inet, url);
  return done ? vTrue : vFalse;
}

}  // namespace vorn
