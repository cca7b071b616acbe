/*
 * Serves the CSV export and import with the trimmed file name, message boxes, a clock in whole
 * seconds, the progress line and the copy's path. The import compares timerSecond with the second
 * it last saw and calls showProgress only on a change, so the dialog is not redrawn for each
 * record.
 */
#include "csv_common.h"

#include <cmath>
#include <vector>

#include "../forms/condition_text.h"
#include "vorn/automation/tolerant.h"
#include "vorn/automation/ustring.h"
#include "vorn/sub/vornsub.h"
#include "vorn/func/vornfunc.h"
#include "vorn/host/runtime.h"
#include "vorn/text/dos_path.h"

namespace vorn::csv {

namespace {

constexpr int16_t kExclamationOk = 48;
constexpr int16_t kQuestionYesNo = 36;  // question icon, Yes and No
constexpr int32_t kAnswerYes = 6;

Variant messageBox(std::u16string_view msg, int16_t buttons, std::u16string_view title) {
  VornSubCls::globals().call(u"Beep");
  std::vector<Variant> args{Variant(msg), Variant(buttons), Variant(title)};
  return VornSubCls::globals().call(u"MsgBox", args);
}

}  // namespace

std::u16string normaliseFileName(const HostObject& f) {
  std::u16string name = forms::trimSpaces(f["TextCSV"]["Text"].str());
  f["TextCSV"]["Text"] = Variant(name);
  return name;
}

void warn(std::u16string_view msg, std::u16string_view title) { messageBox(msg, kExclamationOk, title); }

bool askYes(std::u16string_view msg, std::u16string_view title) {
  return messageBox(msg, kQuestionYesNo, title).toI4() == kAnswerYes;
}

// globals_ is cleared first and set last: if a lookup in between fails, the reader stays unbound
// and the next read() binds again.
void TimerSeconds::bind() {
  globals_ = nullptr;
  Dispatch& g = VornSubCls::globals();
  host::Runtime& rt = host::runtime();
  runtime_ = rt.services().get() == &g ? &rt : nullptr;
  timerId_ = runtime_ ? kUnknownMember : g.idOf(u"Timer");
  globals_ = &g;
}

int32_t TimerSeconds::read() {
  if (!globals_) bind();
  // The services' Timer is Variant(runtime.timer()), read as a double.
  double seconds = runtime_ ? runtime_->timer() : globals_->invoke(timerId_, kGet, {}).toR8();
  // Rounds down, so 12.9 still counts as second 12.
  return static_cast<int32_t>(std::floor(seconds));
}

int32_t timerSecond() { return TimerSeconds().read(); }

std::u16string progressText(std::u16string_view prefix, int32_t count) {
  std::u16string out(prefix);
  // A count of 5 gives " 5 件" after the prefix; for -5 the minus sign takes the place of the
  // blank.
  out += count < 0 ? u"" : u" ";
  out += fromUtf8(std::to_string(count));
  out += u" 件";
  return out;
}

void showProgress(const HostObject& f, std::u16string_view prefix, int32_t count) {
  Tolerant region;
  region.step([&] { f["LabelMsg"]["Caption"] = Variant(progressText(prefix, count)); });
  // Runs even when the caption could not be set. ChkCSVMode reads CmdCancel afterwards, so a
  // change made by these events counts for the same record.
  region.step([&] { VornSubCls::globals().call(u"DoEvents"); });
}

std::filesystem::path hostFile(std::u16string_view path) { return text::hostPath(path); }

std::u16string beforeCopyPath(std::u16string_view path) {
  std::u16string p(path);
  VornFuncCls& fn = VornSubCls::funcs();
  // No separator is added, so the folder part must bring its own. Staying in the input's folder
  // lets the import rename the file instead of copying it.
  return fn.GetPathDir(p) + u"~処理前_" + fn.GetPathFile(p);
}

}  // namespace vorn::csv
