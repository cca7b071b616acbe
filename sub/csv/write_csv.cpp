// WriteCSV: the owner form's search result, as its grid shows it, written to
// the CSV file named in the dialog, with the column-type side file beside it.
//
// The file is written beside its name and renamed into place when the run
// ends (completed, cancelled, or with a field that failed), so the name
// always holds either what it held before or a whole run's lines; a process
// that dies mid-run leaves the old file untouched. A run whose file itself
// failed (disk full, an I/O error) is discarded and reported.
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "csv_common.h"
#include "platform/host/row_source.h"
#include "line_writer.h"
#include "shown_text.h"
#include "vorn/automation/file_replace.h"
#include "vorn/automation/tolerant.h"
#include "vorn/automation/ustring.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/sequential_file.h"

namespace vorn {

namespace {

constexpr std::u16string_view kEnterName = u"CSV 出力ファイル名を入力して下さい。";
constexpr std::u16string_view kNoData = u"データが検索されていません。";
constexpr std::u16string_view kOverwrite = u"出力指定ファイルが既に存在しますが、上書きしますか?";
constexpr std::u16string_view kCannotCreate = u"CSV 出力ファイルが作成できません。";
constexpr std::u16string_view kWriteFailed = u"CSV 出力ファイル作成でエラーが発生しました。";
constexpr std::u16string_view kNameNotSaved = u"CSV 出力ファイル名が保存が出来ませんでした。";
constexpr std::u16string_view kProgress = u"出力中... ";
constexpr std::u16string_view kCancelled = u"出力キャンセルされました。";
constexpr int16_t kRightAligned = 1;

bool opensForReading(const std::filesystem::path& p) {
  text::SequentialFile probe(p, text::FileMode::Input);
  return true;
}

bool exists(const std::u16string& path) {
  Tolerant region;
  return region.valueOr(false, [&] { return opensForReading(csv::hostFile(path)); });
}

// The side file's path: the CSV path up to its last "." and "csd"; empty
// when the path has no ".".
std::u16string sideFilePath(const std::u16string& path) {
  size_t dot = path.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : path.substr(0, dot + 1) + u"csd";
}

// The open output, refused like an output open of the file itself would
// be: an existing file that may not be written stays as it is.
std::unique_ptr<text::SequentialFile> createOutput(const std::u16string& path) {
  Tolerant region;
  std::unique_ptr<text::SequentialFile> out;
  region.step([&] {
    std::filesystem::path p = csv::hostFile(path);
    if (::access(p.c_str(), F_OK) == 0 && ::access(p.c_str(), W_OK) != 0) raiseFileError(EACCES, p);
    out = std::make_unique<text::SequentialFile>(p, text::FileMode::OutputReplace);
  });
  return out;
}

// The record loop of one export. The recordset, the grid's columns and the
// cancel button are looked up once and again after every time pending
// events ran (a handler may have refreshed the data control). In between,
// when the grid is the model's own and its recordset offers a row source,
// each value is read straight from the recordset the grid shows (the same
// value the column's text would give); otherwise, and for a column whose
// field is not found, through the column's late-bound text.
class ExportRun {
 public:
  ExportRun(const HostObject& dialog, const HostObject& owner, text::SequentialFile& out)
      : dialog_(dialog), owner_(owner), out_(out) {}

  enum class End { Done, Cancelled };

  void writeHeader() {
    bindColumns();
    line_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) line_ += u',';
      line_ += u'"';
      Tolerant region;
      if (!region.step([&] { line_ += columns_[i]->get(u"Caption").toStr(); })) remember();
      line_ += u'"';
    }
    writeLine();
  }

  // The records, from the current one to the end (or a cancel); every
  // record read is written before this returns.
  End run() {
    End end = records();
    endWriter();
    return end;
  }

  bool failed() const { return failed_ || lost_.lost > 0; }
  bool fileFailed() const { return fileFailed_; }
  const std::vector<bool>& numberColumns() const { return number_; }

 private:
  End records() {
    bindRecordset();
    startWriter();
    int32_t shownSecond = 0;
    for (;;) {
      if (!rs_) {
        remember();
        return End::Done;
      }
      bool atEnd = true;
      if (!region_.step([&] { atEnd = direct() ? rows_->rows->atEnd() : rs_->invoke(eofId_, kGet, {}).toBool(); })) {
        remember();  // a recordset that cannot tell its end ends the run
        return End::Done;
      }
      if (atEnd) return End::Done;
      int32_t second = region_.valueOr(shownSecond, [&] { return timer_.read(); });
      if (second != shownSecond) {
        shownSecond = second;
        csv::showProgress(dialog_, kProgress, count_);
        bindRecordset();
        bindColumns();
        bindCancel();
        region_.step([&] { timer_.bind(); });
      }
      if (cancelRequested()) return End::Cancelled;
      if (!rs_) {  // the owner's data control went while events ran
        remember();
        return End::Done;
      }
      writeRecord();
      if (fileFailed_) return End::Done;
      ++count_;
      if (!region_.step([&] {
            if (direct())
              rows_->rows->moveNext();
            else
              rs_->invoke(nextId_, kMethod, {});
          })) {
        remember();
        return End::Done;
      }
    }
  }

  void remember() { failed_ = true; }
  // The recordset the run walks is the one the grid's row source reads.
  bool direct() const { return rows_ && rows_->recordset.get() == rs_.get(); }

  void bindRecordset() {
    rs_ = region_.valueOr(Ref<Dispatch>(), [&] { return owner_["DataCtl"]["Recordset"].object().ref(); });
    if (!rs_) return;
    eofId_ = rs_->idOf(u"EOF");
    nextId_ = rs_->idOf(u"MoveNext");
  }
  void bindColumns() {
    columns_.clear();
    number_.clear();
    quoted_.clear();
    rows_.reset();
    bool ok = region_.step([&] {
      Path grid = owner_["GridData"];
      Path cols = grid["Columns"];
      int32_t n = cols["Count"].i32();
      for (int32_t i = 0; i < n; ++i) {
        Ref<Dispatch> c = cols(i).object().ref();
        number_.push_back(c->get(u"Alignment").toI4() == kRightAligned);
        quoted_.push_back(!number_.back());
        columns_.push_back(std::move(c));
      }
      rows_ = host::gridRows(*grid.object().ref());
    });
    if (!ok) remember();
    if (rows_ && rows_->fields.size() != columns_.size()) rows_.reset();
  }
  void bindCancel() {
    cancel_ = region_.valueOr(Ref<Dispatch>(), [&] { return dialog_["CmdCancel"].object().ref(); });
    if (cancel_) enabledId_ = cancel_->idOf(u"Enabled");
  }
  // A cancel button that cannot be read counts as a cancel request, as a
  // condition that fails counts as true.
  bool cancelRequested() {
    if (!cancelBound_) {
      bindCancel();
      cancelBound_ = true;
    }
    if (!cancel_) return true;
    return region_.test([&] { return !cancel_->invoke(enabledId_, kGet, {}).toBool(); });
  }

  // Lines go to a writer of their own, which encodes and writes them.
  void startWriter() {
    endWriter();
    writer_.emplace(out_);
  }
  void endWriter() {
    if (!writer_) return;
    writer_->finish();
    lost_.lost += writer_->lost();
    if (writer_->fileFailed()) {
      remember();
      fileFailed_ = true;
    }
    writer_.reset();
  }

  // The text column i shows, appended to `out`: the recordset's value
  // (nothing when it is not on a record), written by the row source where
  // it can, or the column's late-bound text.
  void appendColumnText(size_t i, std::u16string& out) {
    int32_t field = rows_ ? rows_->fields[i] : -1;
    if (field < 0) {
      csv::appendShown(out, columns_[i]->invoke(kDefaultMember, kGet, {}));
      return;
    }
    host::RowSource& rows = *rows_->rows;
    if (onRecord_ == Known::Unknown) onRecord_ = rows.onRecord() ? Known::Yes : Known::No;  // once per record
    if (onRecord_ == Known::No || rows.appendText(field, out)) return;
    csv::appendShown(out, rows.value(field));
  }
  // A number in the first column is the common function's text of the
  // column's text.
  void appendField(size_t i, std::u16string& out) {
    if (!(i == 0 && !quoted_[0])) {
      appendColumnText(i, out);
      return;
    }
    std::u16string shown;
    appendColumnText(i, shown);
    Variant text(std::move(shown));
    out += VornSubCls::funcs().ValToStr(text);
  }
  // One line: text columns in double quotes. A value that fails is
  // written empty and counts as an error of the run.
  void writeRecord() {
    std::u16string& line = writer_->lines();
    onRecord_ = Known::Unknown;
    for (size_t i = 0; i < quoted_.size(); ++i) {
      const bool quoted = quoted_[i];
      if (i > 0) line += u',';
      if (quoted) line += u'"';
      const size_t start = line.size();
      if (!region_.step([&] { appendField(i, line); })) {
        line.resize(start);
        remember();
      }
      if (quoted) line += u'"';
    }
    line += u"\r\n";
    if (!writer_->commit()) fileFailed_ = true;
  }
  void writeLine() {
    line_ += u"\r\n";
    if (!region_.step([&] { out_.write(line_, &lost_); })) {
      remember();
      fileFailed_ = true;
    }
  }

  HostObject dialog_, owner_;
  text::SequentialFile& out_;
  Tolerant region_;
  Ref<Dispatch> rs_, cancel_;
  csv::TimerSeconds timer_;
  DispId eofId_ = kUnknownMember, nextId_ = kUnknownMember, enabledId_ = kUnknownMember;
  bool cancelBound_ = false;
  std::vector<Ref<Dispatch>> columns_;
  std::vector<bool> number_;
  std::vector<char> quoted_;  // !number_, read once per value
  enum class Known : uint8_t { Unknown, Yes, No } onRecord_ = Known::Unknown;  // of the record being written
  std::optional<host::GridRows> rows_;
  std::optional<csv::LineWriter> writer_;
  std::u16string line_;
  text::Conversion lost_;
  int32_t count_ = 0;
  bool failed_ = false, fileFailed_ = false;
};

void writeSideFile(const std::u16string& path, const std::vector<bool>& number) {
  std::string codes;
  for (size_t i = 0; i < number.size(); ++i) {
    if (i > 0) codes += ',';
    codes += number[i] ? "nn" : "ss";
  }
  codes += "\r\n";
  replaceFileAtomically(csv::hostFile(path), codes);
}

}  // namespace

VBool VornSubCls::WriteCSV(Variant& fm, Variant& fmown, std::u16string& prv, std::u16string& pgm,
                           std::u16string& title) {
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
  HostObject own;
  {
    Tolerant region;
    if (!region.step([&] {
          own = ObjectOf(fmown);
          own["DataCtl"]["Recordset"]["MoveFirst"].call();
        }))
      return refuse(kNoData);
  }

  const std::u16string side = sideFilePath(path);
  if (exists(path)) {
    if (!csv::askYes(kOverwrite, title)) {
      this->CtlCSVDialog(fm, on);
      return VBool(false);
    }
  } else if (!side.empty() && exists(side)) {
    if (!csv::askYes(kOverwrite, title)) {
      this->CtlCSVDialog(fm, on);
      return VBool(false);
    }
  }

  std::unique_ptr<text::SequentialFile> out = createOutput(path);
  if (!out) return refuse(kCannotCreate);

  ExportRun run(f, own, *out);
  ExportRun::End end;
  {
    Tolerant region;
    run.writeHeader();
    region.step([&] { own["DataCtl"]["Visible"] = Variant(false); });
    region.step([&] { own["GridData"]["Visible"] = Variant(false); });
    end = run.run();
    if (end == ExportRun::End::Done) region.step([&] { own["DataCtl"]["Recordset"]["MoveFirst"].call(); });
  }
  bool fileOk = !run.fileFailed();
  if (fileOk) {
    Tolerant region;
    fileOk = region.step([&] { out->close(); });
  }
  if (!fileOk) out->abandon();

  if (end == ExportRun::End::Cancelled && fileOk) {
    Tolerant region;
    region.step([&] { own["DataCtl"]["Visible"] = Variant(true); });
    region.step([&] { own["GridData"]["Visible"] = Variant(true); });
    this->CtlCSVDialog(fm, on);
    region.step([&] { f["LabelMsg"]["Caption"] = Variant(kCancelled); });
    return VBool(false);
  }
  own["DataCtl"]["Visible"] = Variant(true);
  own["GridData"]["Visible"] = Variant(true);
  if (run.failed() || !fileOk) return refuse(kWriteFailed);

  if (!side.empty()) {
    Tolerant region;
    region.step([&] { writeSideFile(side, run.numberColumns()); });
  }
  std::u16string key = u"csvfile";
  if (!funcs().WriteIni(prv, pgm, key, path)) csv::warn(kNameNotSaved, title);
  this->CtlCSVDialog(fm, on);
  return VBool(true);
}

}  // namespace vorn
