// The common-dialog control: the file dialog a form owns.
//
// Members (late-bound, like every control of the host model):
//   DialogTitle, InitDir, FileName, Filter ("description|pattern|..."),
//   FilterIndex, Flags, CancelError, DefaultExt   read and write
//   FileTitle                                      read: the file part of FileName
//   ShowOpen, ShowSave                             show the dialog
//
// A form description creates it with "type": "CommonDialog". Showing the
// dialog asks this thread's presenter when one is set (a desktop host shows a
// real file dialog through it); otherwise it answers from this thread's
// script of answers, which tests and headless runs fill: each dialog takes
// the next answer, a file chosen or a cancel, and an empty script cancels.
//
// A chosen file becomes FileName (a relative answer is taken inside InitDir,
// or the current folder when InitDir is empty) and, as a file dialog of the
// platform does, the process's current folder moves to the file's folder
// unless Flags holds kNoChangeDir. A cancel leaves FileName as it was and,
// with CancelError true, fails with kCancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vorndialog.h"

namespace vorn::dialog {

inline constexpr std::u16string_view kControlType = u"CommonDialog";

// Error numbers of the control.
inline constexpr int32_t kCancelled = 41201;  // the user cancelled and CancelError is true

// Flags bits the control acts on.
inline constexpr int32_t kNoChangeDir = 8;  // leave the current folder alone

// What a shown dialog asked.
struct FileRequest {
  bool save = false;  // ShowSave (else ShowOpen)
  std::u16string title;
  std::u16string initDir;
  std::u16string fileName;
  std::u16string filter;
  int16_t filterIndex = 0;
  int32_t flags = 0;
};

// The script of this thread's dialogs.
VORNDIALOG_EXPORT void queueChoice(std::u16string path);
VORNDIALOG_EXPORT void queueCancel();
VORNDIALOG_EXPORT size_t queuedAnswers();
// Every dialog shown on this thread, in order.
VORNDIALOG_EXPORT const std::vector<FileRequest>& shownDialogs();
// Empties the script and the record and removes the presenter.
VORNDIALOG_EXPORT void resetScript();

// A presenter shows a real dialog: the chosen path, or nullopt for a cancel.
// An empty function goes back to the script.
using Presenter = std::function<std::optional<std::u16string>(const FileRequest&)>;
VORNDIALOG_EXPORT void setPresenter(Presenter presenter);

// A common-dialog control that sits on no form.
VORNDIALOG_EXPORT Ref<Dispatch> newCommonDialog();

}  // namespace vorn::dialog
