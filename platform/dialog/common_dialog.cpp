// The common-dialog control and this thread's script of answers.
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/host/control.h"
#include "platform/host/control_factory.h"
#include "platform/host/control_members.h"
#include "platform/host/values.h"
#include "vorn/dialog/dialog.h"
#include "vorn/text/dos_path.h"

namespace vorn::dialog {

namespace {

// One scripted reply for a dialog. When `cancel` is set, `path` is ignored.
struct Answer {
  bool cancel = false;
  std::u16string path;
};

// Replies are taken from the front of `answers` in the order they were queued, while `shown` grows
// by one request per dialog until resetScript.
struct Script {
  std::deque<Answer> answers;
  std::vector<FileRequest> shown;
  Presenter presenter;
};

// The script is thread-local: answers queued or a presenter set on one thread have no effect on a
// dialog shown by another.
Script& script() {
  thread_local Script s;
  return s;
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A relative answer names a file inside the dialog's folder.
std::u16string resolve(const std::u16string& path, const std::u16string& initDir) {
  // A leading separator or a colon in second place counts as absolute, so "\data\a.csv" and
  // "C:a.csv" are both returned as they are.
  bool absolute = !path.empty() && (isSeparator(path[0]) || (path.size() > 1 && path[1] == u':'));
  if (absolute || initDir.empty()) return path;
  // With InitDir "C:\data" the answer "a.csv" gives "C:\data\a.csv"; with "C:\" no second
  // separator is added.
  return isSeparator(initDir.back()) ? initDir + path : initDir + u"\\" + path;
}

// The platform's dialog leaves the process in the chosen file's folder.
void enterFolderOf(const std::u16string& file) {
  std::u16string dir = text::pathDir(file);
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::path host;
  try {
    host = text::hostPath(dir);
  } catch (const AutomationError&) {
    return;  // a drive the table does not know: nothing to enter
  }
  // Both calls report through `ec`, so a missing or unreadable folder leaves the current directory
  // as it was instead of failing the dialog. The current directory belongs to the whole process,
  // unlike the script.
  if (std::filesystem::is_directory(host, ec)) std::filesystem::current_path(host, ec);
}

class CommonDialog final : public host::Control {
 public:
  const host::MemberTable& table() const override;

  std::u16string title, initDir, fileName, filter, defaultExt;
  int16_t filterIndex = 0;
  int32_t flags = 0;
  bool cancelError = false;

  void show(bool save) {
    // The request copies the properties before any answer is applied, so the recorded `fileName`
    // is the one the caller preset, not the one chosen.
    FileRequest req{save, title, initDir, fileName, filter, filterIndex, flags};
    Script& s = script();
    s.shown.push_back(req);
    std::optional<std::u16string> chosen;
    // An installed presenter takes precedence, and queued answers then stay in the queue unused.
    if (s.presenter) {
      chosen = s.presenter(req);
    } else if (!s.answers.empty()) {
      Answer a = std::move(s.answers.front());
      s.answers.pop_front();
      if (!a.cancel) chosen = std::move(a.path);
    }
    // An empty queue without a presenter ends here just like a cancel. `fileName` keeps its
    // earlier value, so a caller with CancelError off sees no change.
    if (!chosen) {
      if (cancelError) raiseText(kCancelled, u"キャンセルが選択されました。");
      return;
    }
    fileName = resolve(*chosen, initDir);
    if (!(flags & kNoChangeDir)) enterFolderOf(fileName);
  }
};

// The field is a template argument, so the lambdas need no capture and one helper serves every
// text property.
template <std::u16string CommonDialog::*Field>
void addText(host::TableBuilder<CommonDialog>& b, std::u16string_view name, uint8_t flags = host::kPersist) {
  b.rw(name, [](CommonDialog& s) { return Variant(s.*Field); },
       [](CommonDialog& s, const Variant& v) { s.*Field = host::toText(v); }, flags);
}

const host::MemberTable& CommonDialog::table() const {
  // Built once, on the first call, and shared by all instances; the accessors therefore get their
  // object as a parameter.
  static const host::MemberTable t = [] {
    host::TableBuilder<CommonDialog> b(kControlType);
    host::addIdentity(b);
    addText<&CommonDialog::title>(b, u"DialogTitle");
    addText<&CommonDialog::initDir>(b, u"InitDir");
    addText<&CommonDialog::fileName>(b, u"FileName");
    addText<&CommonDialog::filter>(b, u"Filter");
    addText<&CommonDialog::defaultExt>(b, u"DefaultExt");
    // Derived from `fileName` at each read, so it cannot drift from FileName.
    b.ro(u"FileTitle", [](CommonDialog& s) { return Variant(text::pathFile(s.fileName)); });
    b.rw(u"FilterIndex", [](CommonDialog& s) { return Variant(s.filterIndex); },
         [](CommonDialog& s, const Variant& v) { s.filterIndex = host::toShort(v); }, host::kPersist);
    b.rw(u"Flags", [](CommonDialog& s) { return Variant(s.flags); },
         [](CommonDialog& s, const Variant& v) { s.flags = host::toLong(v); }, host::kPersist);
    b.rw(u"CancelError", [](CommonDialog& s) { return Variant(s.cancelError); },
         [](CommonDialog& s, const Variant& v) { s.cancelError = host::toFlag(v); }, host::kPersist);
    b.method(u"ShowOpen", 0, 0, [](CommonDialog& s, std::span<Variant>) { s.show(false); });
    b.method(u"ShowSave", 0, 0, [](CommonDialog& s, std::span<Variant>) { s.show(true); });
    host::addTag(b);
    return b.build();
  }();
  return t;
}

Ref<host::Control> create() { return Ref<host::Control>(make<CommonDialog>()); }

// Loading the library is enough for forms to hold the control.
const bool added = (host::addControlKind(kControlType, &create), true);

}  // namespace

// The path is stored as given and resolved only in show(), against the InitDir in force at that
// moment.
void queueChoice(std::u16string path) { script().answers.push_back({false, std::move(path)}); }
void queueCancel() { script().answers.push_back({true, {}}); }
size_t queuedAnswers() { return script().answers.size(); }
const std::vector<FileRequest>& shownDialogs() { return script().shown; }
// This drops the presenter along with the answers and the recorded requests, so a presenter has to
// be set again afterwards.
void resetScript() { script() = Script{}; }
void setPresenter(Presenter presenter) { script().presenter = std::move(presenter); }

Ref<Dispatch> newCommonDialog() { return Ref<Dispatch>(create()); }

}  // namespace vorn::dialog
