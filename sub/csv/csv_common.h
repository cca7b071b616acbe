// What the CSV export and import share: the dialog's file name, the
// message boxes, the progress line and the mapping of the files' paths.
//
// Private to vornsub.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorn/automation/host.h"

namespace vorn {
class VornSubCls;
namespace host {
class Runtime;
}
}  // namespace vorn

#pragma GCC visibility push(hidden)

namespace vorn::csv {

// The file name of the dialog's TextCSV trimmed of blanks, written back and
// returned. Its case is kept: host file names are case-sensitive, so a
// lower-cased name would be another file.
std::u16string normaliseFileName(const HostObject& f);

// A beep and a message box with the exclamation icon and OK.
void warn(std::u16string_view msg, std::u16string_view title);
// A beep and the question with Yes and No; true for Yes.
bool askYes(std::u16string_view msg, std::u16string_view title);

// The whole second of the global services' Timer (seconds since
// midnight), for loops that read it once per record: when the globals are
// the host runtime's own services, their Timer is the runtime's clock and
// is read there, without the late-bound call. Bound to the globals of the
// moment; bind again after pending events ran.
class TimerSeconds {
 public:
  void bind();
  int32_t read();  // binds first when not bound

 private:
  Dispatch* globals_ = nullptr;
  host::Runtime* runtime_ = nullptr;  // when the globals are its services
  DispId timerId_ = kUnknownMember;
};

// The same, bound for one read.
int32_t timerSecond();

// `prefix`, the count as the runtime's Str gives it (a leading blank for
// the sign), " 件".
std::u16string progressText(std::u16string_view prefix, int32_t count);
// Writes the progress text into the dialog's LabelMsg and lets pending
// events run; failures of either are skipped.
void showProgress(const HostObject& f, std::u16string_view prefix, int32_t count);

// The host path of a component path; the drive table's error when it has none.
std::filesystem::path hostFile(std::u16string_view path);

// The before-processing copy of an import of `path`: its folder, "~処理前_",
// its file name.
std::u16string beforeCopyPath(std::u16string_view path);

}  // namespace vorn::csv

#pragma GCC visibility pop
