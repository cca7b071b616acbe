// CSV import: the input file is moved, unchanged, to its before-processing
// name and read from there record by record; every record the application
// applied is written, marked as done, into a result file under the input's
// own name.
//
// Nothing of the input is ever lost: it is renamed (atomically, never over
// an existing file) and only read afterwards, so at every moment, also when
// the process is killed, its bytes are whole under one of the two names. The
// result file is created new (never over a file that appeared meanwhile).
// Records must end where their line ends: a record with fewer or more fields
// than the header, or cut off by the end of the file, ends the import with
// the read error instead of shifting the following records' fields.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "csv_common.h"
#include "vorn/automation/file_replace.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/codepage.h"
#include "vorn/text/sequential_file.h"

namespace vorn {

namespace {

constexpr std::u16string_view kEnterName = u"CSV 入力ファイル名を入力して下さい。";
constexpr std::u16string_view kMissingOrWrongForm = u"CSV 入力ファイルが見つからないか、形式が違います。";
constexpr std::u16string_view kNameNotSaved = u"CSV 入力ファイル名が保存が出来ませんでした。";
constexpr std::u16string_view kPreviousRunBroken = u"前回の CSV 入力処理が異常終了しています。";
constexpr std::u16string_view kHeldByOther = u"CSV 入力ファイルを他のソフトが排他使用しています。";
constexpr std::u16string_view kCannotOpen = u"CSV 入力ファイルをオープンできません。";
constexpr std::u16string_view kCannotCreateResult = u"CSV 入力処理結果ファイルが作成できません。";
constexpr std::u16string_view kHeaderFailed = u"CSV 入力ファイルのヘッダ処理でエラーが発生しました。";
constexpr std::u16string_view kBadAction = u"CSV 入力ファイルの処理区分に誤りが発生しました。";
constexpr std::u16string_view kReadFailed = u"CSV 入力ファイルの読み込みでエラーが発生しました。";
constexpr std::u16string_view kWriteFailed = u"CSV 入力処理結果ファイルの書き込みでエラーが発生しました。";
constexpr std::u16string_view kProgress = u"処理中... ";
constexpr std::u16string_view kCancelled = u"入力処理キャンセルされました。";

constexpr std::u16string_view kActions[] = {u"追加", u"修正", u"削除"};  // modes 1, 2, 3
constexpr const char16_t* kActionMenus[] = {u"IDM_CHKADD", u"IDM_CHKMENT", u"IDM_CHKDLT"};

// Renames without ever replacing: 58 when `to` exists.
void renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno == EEXIST) raise(err::kFileAlreadyExists, fromUtf8(to.string()));
  if (errno != EINVAL && errno != ENOSYS) raiseFileError(errno, from);
  // A file system without the flag: a second link, then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) raiseFileError(errno, from);
  if (::unlink(from.c_str()) != 0) raiseFileError(errno, from);
}

void checkActionMenus(const HostObject& own, bool checked) {
  for (const char16_t* name : kActionMenus) own[name]["Checked"] = Variant(checked);
}

// Leading and trailing blanks (U+0020) removed.
std::u16string_view blanksTrimmed(std::u16string_view s) {
  size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}

// Buffers of the record loop, grown once per thread and reused for every
// record. Reached through a reference from a function that is not inlined:
// in a shared library the compiler looks a thread_local's address up again
// at nearly every use otherwise.
struct RecordBuffers {
  std::string bytes;
  std::u16string decoded;
  std::u16string line;
};
[[gnu::noinline]] RecordBuffers& recordBuffers() {
  thread_local RecordBuffers buffers;
  return buffers;
}

// CmdCancel.Enabled of the dialog, read once per record. The member ids are
// looked up once per dialog and button (the button itself is still read
// from the dialog every time); the references held keep the objects behind
// the remembered ids alive, and are dropped when the import ends.
class CancelButton {
 public:
  bool enabled(const HostObject& f) {
    if (!f) raise(err::kNoObject);
    Dispatch& form = *f.get();
    if (&form != form_.get()) {
      form_ = f.ref();
      buttonId_ = form.idOf(u"CmdCancel");
    }
    if (buttonId_ == kUnknownMember) return GetValue(GetMember(f, u"CmdCancel"), u"Enabled").toBool();
    HostObject button = ObjectOf(form.invoke(buttonId_, kGetOrCall, {}));
    if (button.get() != button_.get()) {
      button_ = button.ref();
      enabledId_ = button_->idOf(u"Enabled");
    }
    if (enabledId_ == kUnknownMember) return GetValue(button, u"Enabled").toBool();
    return button_->invoke(enabledId_, kGetOrCall, {}).toBool();
  }
  void forget() noexcept {
    form_ = {};
    button_ = {};
  }

 private:
  Ref<Dispatch> form_, button_;
  DispId buttonId_ = kUnknownMember, enabledId_ = kUnknownMember;
};
[[gnu::noinline]] CancelButton& cancelButton() {
  thread_local CancelButton button;
  return button;
}

int16_t modeOf(std::u16string_view action) {
  for (int16_t m = 0; m < 3; ++m)
    if (action == kActions[m]) return static_cast<int16_t>(m + 1);
  return 0;
}

}  // namespace

VBool VornSubCls::ChkCSV(Variant& fm, Variant& fmown, std::u16string& prv, std::u16string& pgm,
                         std::u16string& title, int32_t& itemct, int16_t& fno, int16_t& fno2) {
  auto hold = keepAlive();
  VBool off(false), on(true);
  this->CtlCSVDialog(fm, off);
  HostObject f = ObjectOf(fm);
  auto refuse = [&](std::u16string_view msg) {
    csv::warn(msg, title);
    this->CtlCSVDialog(fm, on);
    return VBool(false);
  };

  std::u16string path = csv::normaliseFileName(f);
  if (path.empty()) return refuse(kEnterName);
  itemct = funcs().CountCSVItems(path);
  if (itemct == 0) return refuse(kMissingOrWrongForm);
  std::u16string key = u"csvfile";
  if (!funcs().WriteIni(prv, pgm, key, path)) csv::warn(kNameNotSaved, title);

  const std::u16string copy = csv::beforeCopyPath(path);
  {
    Tolerant region;
    if (region.step([&] { text::SequentialFile probe(csv::hostFile(copy), text::FileMode::Input); }))
      return refuse(kPreviousRunBroken);
    if (!region.step([&] { renameNoReplace(csv::hostFile(path), csv::hostFile(copy)); }))
      return refuse(kHeldByOther);
  }
  {
    Tolerant region;
    if (!region.step([&] {
          fno = text::files::freeFile();
          text::files::open(fno, csv::hostFile(copy), text::FileMode::Input);
        }))
      return refuse(kCannotOpen);
    if (!region.step([&] {
          fno2 = text::files::freeFile();
          text::files::open(fno2, csv::hostFile(path), text::FileMode::OutputNew);
        })) {
      region.step([&] { text::files::close(fno); });
      return refuse(kCannotCreateResult);
    }
  }

  HostObject own = ObjectOf(fmown);
  own["IDM_CLROFF"]["Checked"] = Variant(false);
  checkActionMenus(own, true);

  Tolerant region;
  bool headerOk = region.step([&] {
    text::SequentialFile& in = text::files::get(fno);
    if (in.eof()) return;
    std::string line;
    in.readLine(line);
    text::SequentialFile& out = text::files::get(fno2);
    out.write(u"処理,");
    out.writeBytes(line);  // the header exactly as it stands in the input
    out.writeBytes("\r\n");
  });
  if (!headerOk) {
    region.step([&] { text::files::close(fno2); });
    region.step([&] { text::files::close(fno); });
    csv::warn(kHeaderFailed, title);
    this->CtlCSVDialog(fm, on);
    region.step([&] { checkActionMenus(own, false); });
    return VBool(false);
  }
  own["Visible"] = Variant(false);
  return VBool(true);
}

VBool VornSubCls::ChkCSVMode(Variant& fm, Variant& fmown, int32_t& tm, int32_t& ct, int32_t& itemct,
                             int16_t& mode, SafeArray& dt, std::u16string& title, int16_t& fno, int16_t& fno2) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  auto endWith = [&](std::u16string_view msg) {
    std::u16string m(msg);
    this->ErrCSV(fm, fmown, m, title, fno, fno2);
    return VBool(false);
  };

  if (int32_t second = csv::timerSecond(); second != tm) {
    tm = second;
    csv::showProgress(f, kProgress, ct);
    // The records recorded so far reach the disk about once a second.
    Tolerant region;
    if (!region.step([&] { text::files::get(fno2).flush(); })) return endWith(kWriteFailed);
  }
  if (!cancelButton().enabled(f)) {
    std::u16string none;
    this->ErrCSV(fm, fmown, none, title, fno, fno2);
    f["LabelMsg"]["Caption"] = Variant(kCancelled);
    return VBool(false);
  }

  // One record: the action and itemct - 1 values, ending with its line.
  Tolerant region;
  text::SequentialFile* in = region.valueOr<text::SequentialFile*>(nullptr, [&] { return &text::files::get(fno); });
  if (!in || region.test([&] { return in->eof(); })) return endWith(kReadFailed);
  RecordBuffers& buffers = recordBuffers();
  std::string& bytes = buffers.bytes;
  std::u16string& decoded = buffers.decoded;
  for (int32_t i = -1; i <= itemct - 2; ++i) {
    text::Field field;
    text::Conversion report;
    std::u16string_view value;
    if (!region.step([&] {
          field = in->readField(bytes);
          decoded.clear();
          text::appendFromCodePage(decoded, bytes, &report);
          value = blanksTrimmed(decoded);
        }) ||
        field.malformed || !report)
      return endWith(kReadFailed);
    if (i == -1) {
      mode = modeOf(value);
      if (mode == 0) return endWith(kBadAction);
    } else if (!region.step([&] { dt.setString(i, value); })) {
      return endWith(kReadFailed);
    }
    bool last = i == itemct - 2;
    bool aligned = last ? field.stop != text::FieldStop::Comma : field.stop == text::FieldStop::Comma;
    if (!aligned) return endWith(kReadFailed);
  }
  return VBool(true);
}

VBool VornSubCls::WriteCSVLog(Variant& fm, Variant& fmown, int32_t& ct, int32_t& itemct, int16_t& mode,
                              SafeArray& dt, std::u16string& title, int16_t& fno, int16_t& fno2) {
  auto hold = keepAlive();
  Tolerant region;
  std::u16string& line = recordBuffers().line;
  bool ok = region.step([&] {
    line.clear();
    if (mode >= 1 && mode <= 3) {
      line += u"\"済\",\"";
      line += kActions[mode - 1];
      line += u'"';
    }
    for (int32_t i = 0; i <= itemct - 2; ++i) {
      line += u",\"";
      if (const std::u16string* t = dt.stringAt(i))
        line += *t;
      else
        line += dt.get(i).toStr();
      line += u'"';
    }
    line += u"\r\n";
    // A value the code page cannot hold is refused rather than written as "?".
    if (!text::files::get(fno2).writeExact(line)) raise(err::kTypeMismatch, u"CSV");
  });
  if (ok) {
    ++ct;
    return VBool(true);
  }
  std::u16string m(kWriteFailed);
  this->ErrCSV(fm, fmown, m, title, fno, fno2);
  return VBool(false);
}

void VornSubCls::ErrCSV(Variant& fm, Variant& fmown, std::u16string& msg, std::u16string& title, int16_t& fno,
                        int16_t& fno2) {
  auto hold = keepAlive();
  cancelButton().forget();
  Tolerant region;
  region.step([&] { text::files::close(fno2); });
  region.step([&] { text::files::close(fno); });
  if (!msg.empty()) region.step([&] { csv::warn(msg, title); });
  VBool on(true);
  this->CtlCSVDialog(fm, on);
  HostObject own = region.valueOr(HostObject{}, [&] { return ObjectOf(fmown); });
  for (const char16_t* name : kActionMenus) region.step([&] { own[name]["Checked"] = Variant(false); });
}

VBool VornSubCls::CSVEOF(int16_t& fno) {
  auto hold = keepAlive();
  return VBool(text::files::get(fno).eof());
}

void VornSubCls::CSVClose(int16_t& fno, int16_t& fno2) {
  auto hold = keepAlive();
  cancelButton().forget();
  // Both numbers are closed; the first failure is reported afterwards.
  std::optional<AutomationError> first;
  for (int16_t n : {fno2, fno}) {
    try {
      text::files::close(n);
    } catch (const AutomationError& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

}  // namespace vorn
