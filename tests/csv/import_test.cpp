// The import road as an application drives it: ChkCSV, then ChkCSVMode and
// WriteCSVLog per record until CSVEOF, ended by ErrCSV; the input file is
// checked byte for byte after every way an import can end.
#include <unistd.h>

#include <string>
#include <vector>

#include "csv_fixture.h"
#include "support/error_of.h"
#include "vorn/automation/ustring.h"

namespace vorn::testing {
namespace {

// One record as ChkCSVMode returned it: the mode and the fields after the action column. The tests
// see mode 1 for 追加, 2 for 修正 and 3 for 削除. The defaulted comparison lets a whole run be checked
// as one vector.
struct Applied {
  int16_t mode;
  std::vector<std::u16string> values;
  friend bool operator==(const Applied&, const Applied&) = default;
};

// Drives an import against a shown entry form. The out-parameters of the calls live in members, so
// a test can look at the file numbers, the item count and the last record after the run, or call
// single steps itself.
class Import : public CsvBase {
 protected:
  void SetUp() override {
    CsvBase::SetUp();
    owner_ = sampleForm("entry_form.json");
    owner_["Show"].call();
    // Checked beforehand so that a test can see the import clear it.
    owner_["IDM_CLROFF"]["Checked"] = Variant(true);
    fmown_ = Variant(owner_.ref());
    input_ = dir_ / "in.csv";
    copy_ = dir_ / "~処理前_in.csv";
  }
  // Writes the input file and runs the import; `onRecord` plays the
  // application between reading and recording a record.
  bool runImport(const std::string& bytes, std::function<void()> onRecord = {}) {
    writeBytes(input_, bytes);
    original_ = bytes;
    setFileName(input_);
    applied_.clear();
    // False means only that ChkCSV refused the file. Every later end gives true, also when
    // ChkCSVMode or WriteCSVLog fails, so tests tell those ends apart by applied_, the prompts and
    // the files.
    if (!sub_->ChkCSV(fm_, fmown_, prv_, pgm_, title_, itemct_, fno_, fno2_)) return false;
    // itemct_ counts the action column too, and that one comes back as mode_. A header of four
    // fields therefore needs indexes 0 to 2.
    dt_ = SafeArray::vector(VarType::String, 0, itemct_ - 2);
    int32_t tm = 0, ct = 0;
    while (!sub_->CSVEOF(fno_)) {
      // Returning here skips ErrCSV, so what a test then finds in the files and the form is what
      // the failing call itself left.
      if (!sub_->ChkCSVMode(fm_, fmown_, tm, ct, itemct_, mode_, dt_, title_, fno_, fno2_)) return true;
      // Copied before onRecord runs: applied_ keeps the values as read even if the callback
      // changes dt_, and it also counts a record whose WriteCSVLog then fails.
      Applied a{mode_, {}};
      for (int32_t i = 0; i <= itemct_ - 2; ++i) a.values.push_back(dt_.str(i));
      applied_.push_back(a);
      if (onRecord) onRecord();
      if (!sub_->WriteCSVLog(fm_, fmown_, ct, itemct_, mode_, dt_, title_, fno_, fno2_)) return true;
    }
    std::u16string none;
    sub_->ErrCSV(fm_, fmown_, none, title_, fno_, fno2_);
    return true;
  }
  bool checked(const char16_t* menu) { return owner_[menu]["Checked"].toBool(); }

  HostObject owner_;
  Variant fmown_;
  std::filesystem::path input_, copy_;
  std::string original_;
  int32_t itemct_ = 0;
  int16_t fno_ = 0, fno2_ = 0, mode_ = 0;
  SafeArray dt_ = SafeArray::vector(VarType::String, 0, 0);
  std::vector<Applied> applied_;
};

// Four names, the first for the action, so each good record carries three values.
const std::string kHeader = cp(u"\"処理\",\"コード\",\"数量\",\"名前\"") + "\r\n";

TEST_F(Import, ThreeActionsQuotedFieldsAndTheResultFile) {
  // The second record has blanks around its fields and a line break inside quotes. The third has a
  // quote in the middle of an unquoted field and no line end, which is accepted because all four
  // fields are there.
  std::string in = kHeader + cp(u"修正,\"A01\",12,\"x, y\"\r\n") + cp(u" 追加 , A02 , 7 ,\"two\r\nlines\"\r\n") +
                   cp(u"削除,A03,0,ab\"c");
  ASSERT_TRUE(runImport(in));
  EXPECT_EQ(itemct_, 4);
  EXPECT_EQ(applied_, (std::vector<Applied>{{2, {u"A01", u"12", u"x, y"}},
                                            {1, {u"A02", u"7", u"two\r\nlines"}},
                                            {3, {u"A03", u"0", u"ab\"c"}}}));
  EXPECT_EQ(readBytes(copy_), original_);
  // The old header stays byte for byte behind one new unquoted name. Records are written anew
  // instead: the mark 済 in front, every field quoted, outer blanks gone, a line end added, and the
  // inner quote of ab"c not doubled.
  EXPECT_EQ(readBytes(input_), cp(u"処理,") + kHeader + cp(u"\"済\",\"修正\",\"A01\",\"12\",\"x, y\"\r\n") +
                                   cp(u"\"済\",\"追加\",\"A02\",\"7\",\"two\r\nlines\"\r\n") +
                                   cp(u"\"済\",\"削除\",\"A03\",\"0\",\"ab\"c\"\r\n"));
  EXPECT_TRUE(prompts().empty());
  EXPECT_FALSE(owner_["Visible"].toBool());
  EXPECT_FALSE(checked(u"IDM_CLROFF"));
  EXPECT_FALSE(checked(u"IDM_CHKADD"));
  EXPECT_TRUE(dialog_["CmdOK"]["Enabled"].toBool());
  EXPECT_NE(fno_, fno2_);
  EXPECT_FALSE(text::files::isOpen(fno_) || text::files::isOpen(fno2_));
  std::u16string key = u"csvfile";
  int16_t flag = -1;
  EXPECT_EQ(VornSubCls::funcs().ReadIni(prv_, pgm_, key, flag), pathOf(input_));
}

TEST_F(Import, AHeaderAloneGivesTheExtendedHeaderAndEndsAtOnce) {
  // Calls the steps directly, since runImport would go on to ErrCSV and the state while the import
  // is open could not be seen.
  writeBytes(input_, kHeader);
  setFileName(input_);
  ASSERT_TRUE(static_cast<bool>(sub_->ChkCSV(fm_, fmown_, prv_, pgm_, title_, itemct_, fno_, fno2_)));
  EXPECT_TRUE(checked(u"IDM_CHKADD") && checked(u"IDM_CHKMENT") && checked(u"IDM_CHKDLT"));
  EXPECT_FALSE(dialog_["CmdOK"]["Enabled"].toBool());
  EXPECT_TRUE(static_cast<bool>(sub_->CSVEOF(fno_)));
  sub_->CSVClose(fno_, fno2_);
  EXPECT_EQ(readBytes(input_), cp(u"処理,") + kHeader);
  EXPECT_TRUE(checked(u"IDM_CHKADD"));  // CSVClose closes the files only
}

TEST_F(Import, ABadActionEndsTheImportAfterTheRecordsBeforeIt) {
  // 変更 is none of the three actions. The valid third record must not be applied either: the import
  // stops instead of skipping the bad one.
  std::string in = kHeader + cp(u"追加,A01,1,a\r\n変更,A02,2,b\r\n追加,A03,3,c\r\n");
  ASSERT_TRUE(runImport(in));
  EXPECT_EQ(applied_.size(), 1u);
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 入力ファイルの処理区分に誤りが発生しました。"});
  EXPECT_EQ(host::runtime().messageBoxes()[0].buttons, 48);
  EXPECT_EQ(readBytes(input_), cp(u"処理,") + kHeader + cp(u"\"済\",\"追加\",\"A01\",\"1\",\"a\"\r\n"));
  EXPECT_EQ(readBytes(copy_), original_);
  EXPECT_FALSE(checked(u"IDM_CHKADD"));
  EXPECT_TRUE(dialog_["CmdOK"]["Enabled"].toBool());
}

TEST_F(Import, CancelAfterThirtyRecordsKeepsThemAndTheWholeCopy) {
  std::string in = kHeader;
  for (int i = 1; i <= 100; ++i) in += cp(u"追加,K" + fromUtf8(std::to_string(i)) + u",1,名\r\n");
  stepClock();
  cancelAt(u"処理中...  30 件");
  ASSERT_TRUE(runImport(in));
  EXPECT_EQ(applied_.size(), 30u);
  EXPECT_EQ(label(), u"入力処理キャンセルされました。");
  EXPECT_EQ(readBytes(copy_), original_);
  std::string result = readBytes(input_);
  // One line end for the header and one for each of the 30 records; no field here holds a line
  // break. The other 70 records are left only in the copy.
  EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 31);
  EXPECT_TRUE(result.ends_with(cp(u"\"済\",\"追加\",\"K30\",\"1\",\"名\"\r\n")));
  EXPECT_TRUE(dialog_["CmdOK"]["Enabled"].toBool());
  EXPECT_TRUE(dialog_["CmdCancel"]["Enabled"].toBool());
  EXPECT_FALSE(checked(u"IDM_CHKDLT"));
}

TEST_F(Import, ASecondImportIsRefusedWhileTheCopyExistsBeforeAnyFileMoves) {
  // The leftover copy alone causes the refusal, and neither it nor the new input may be touched.
  writeBytes(copy_, "earlier run");
  writeBytes(input_, kHeader + cp(u"追加,A01,1,a\r\n"));
  setFileName(input_);
  EXPECT_FALSE(static_cast<bool>(sub_->ChkCSV(fm_, fmown_, prv_, pgm_, title_, itemct_, fno_, fno2_)));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"前回の CSV 入力処理が異常終了しています。"});
  EXPECT_EQ(readBytes(copy_), "earlier run");
  EXPECT_EQ(readBytes(input_), kHeader + cp(u"追加,A01,1,a\r\n"));
  EXPECT_TRUE(owner_["Visible"].toBool());
}

TEST_F(Import, RefusalsBeforeAnythingMoves) {
  struct Case {
    const char* what;
    std::string bytes;  // "" with `missing`: no file at all
    bool missing;
    std::u16string message;
  } cases[] = {
      {"no file", "", true, u"CSV 入力ファイルが見つからないか、形式が違います。"},
      {"empty file", "", false, u"CSV 入力ファイルが見つからないか、形式が違います。"},
      {"one field", "\"処理\"\r\n", false, u"CSV 入力ファイルが見つからないか、形式が違います。"},
      {"open quote", "\"a,b\r\n", false, u"CSV 入力ファイルが見つからないか、形式が違います。"},
      {"other code page", "\xEF\xBD\xB1,b\r\n", false, u"CSV 入力ファイルが見つからないか、形式が違います。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass expects exactly one prompt, so none may be left from the pass before.
    host::runtime().reset();
    std::filesystem::remove(input_);
    if (!c.missing) writeBytes(input_, c.bytes);
    setFileName(input_);
    EXPECT_FALSE(static_cast<bool>(sub_->ChkCSV(fm_, fmown_, prv_, pgm_, title_, itemct_, fno_, fno2_)));
    EXPECT_EQ(prompts(), std::vector<std::u16string>{c.message});
    EXPECT_EQ(std::filesystem::exists(input_), !c.missing);
    if (!c.missing) {
      EXPECT_EQ(readBytes(input_), c.bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(copy_));
  }
  host::runtime().reset();
  // A name of one blank counts as no name and gets its own message, not the one for a missing
  // file.
  dialog_["TextCSV"]["Text"] = Variant(u" ");
  EXPECT_FALSE(static_cast<bool>(sub_->ChkCSV(fm_, fmown_, prv_, pgm_, title_, itemct_, fno_, fno2_)));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 入力ファイル名を入力して下さい。"});
}

// Damaged input ends the import with the read error at the damaged record;
// the records before it are recorded and the copy holds every byte.
TEST_F(Import, DamagedRecordsEndWithTheReadErrorAndTheInputStaysWhole) {
  // Stands before every damaged tail, so each case also shows that the record ahead of the damage
  // is kept.
  const std::string good = cp(u"追加,A01,1,a\r\n");
  struct Case {
    const char* what;
    std::string tail;
  } cases[] = {
      {"truncated last line", cp(u"追加,A02")},
      {"quote never closed", cp(u"追加,A02,2,\"open")},
      {"text after a closing quote", cp(u"追加,\"A02\"x,2,b\r\n")},
      {"too few fields", cp(u"追加,A02,2\r\n追加,A03,3,c\r\n")},
      {"too many fields", cp(u"追加,A02,2,b,extra\r\n")},
      // UTF-8 "あ" before the comma: 0x82 then ',' is no CP932 character.
      {"another code page", "\xE3\x81\x82,A02,2,b\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::runtime().reset();
    // The copy from the previous pass would make ChkCSV refuse the next import.
    std::filesystem::remove(copy_);
    ASSERT_TRUE(runImport(kHeader + good + c.tail));
    EXPECT_EQ(applied_.size(), 1u);
    EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 入力ファイルの読み込みでエラーが発生しました。"});
    EXPECT_EQ(readBytes(copy_), original_);
    EXPECT_EQ(readBytes(input_), cp(u"処理,") + kHeader + cp(u"\"済\",\"追加\",\"A01\",\"1\",\"a\"\r\n"));
  }
}

TEST_F(Import, ALongFieldAndANulByteAreValuesLikeAnyOther) {
  std::string big(10 << 20, 'x');
  // The NUL is added as a counted string because a plain literal would end at it.
  std::string in = kHeader + cp(u"追加,A01,1,") + big + "\r\n" + cp(u"修正,A") + std::string(1, '\0') + "2,2,b\r\n";
  ASSERT_TRUE(runImport(in));
  ASSERT_EQ(applied_.size(), 2u);
  EXPECT_EQ(applied_[0].values[2].size(), big.size());
  // The literal is split because \02 would be read as a single octal escape, and the length 3 is
  // given because the constructor would otherwise stop at the NUL. The byte search below does the
  // same with 5: two quotes, A, NUL and 2.
  EXPECT_EQ(applied_[1].values[0], std::u16string(u"A\0" "2", 3));
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(readBytes(copy_), original_);
  EXPECT_NE(readBytes(input_).find(std::string("\"A\0" "2\"", 5)), std::string::npos);
}

TEST_F(Import, AnInputRemovedMidImportIsReadToItsEndFromTheOpenFile) {
  std::string in = kHeader + cp(u"追加,A01,1,a\r\n追加,A02,2,b\r\n");
  // The callback runs after each record; the second time there is nothing left to remove, which is
  // no error. On a POSIX system an open file stays readable after its name is gone.
  ASSERT_TRUE(runImport(in, [&] { std::filesystem::remove(copy_); }));
  EXPECT_EQ(applied_.size(), 2u);
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(readBytes(input_), cp(u"処理,") + kHeader + cp(u"\"済\",\"追加\",\"A01\",\"1\",\"a\"\r\n") +
                                   cp(u"\"済\",\"追加\",\"A02\",\"2\",\"b\"\r\n"));
}

TEST_F(Import, AValueTheCodePageCannotHoldIsAWriteError) {
  std::string in = kHeader + cp(u"追加,A01,1,a\r\n");
  // Changes the last value between reading and logging, so the record is read well and only
  // WriteCSVLog fails. The result then holds the header and no part of the record.
  ASSERT_TRUE(runImport(in, [&] { dt_.set(2, Variant(u"café")); }));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 入力処理結果ファイルの書き込みでエラーが発生しました。"});
  EXPECT_EQ(readBytes(input_), cp(u"処理,") + kHeader);
}

TEST_F(Import, FileNumbersAreTheThreadsOpenFiles) {
  int16_t n = text::files::freeFile();
  EXPECT_EQ(n, 1);
  int16_t notOpen = 7;
  EXPECT_EQ(errorOf([&] { sub_->CSVEOF(notOpen); }), 52);
  int16_t other = 8;
  EXPECT_EQ(errorOf([&] { sub_->CSVClose(notOpen, other); }), 52);
  // A number the application holds itself is not handed out.
  writeBytes(dir_ / "own.txt", "x");
  // Number 1 stays taken during the import, which must therefore use 2 and 3 and leave 1 open when
  // it closes its own files.
  text::files::open(1, dir_ / "own.txt", text::FileMode::Input);
  ASSERT_TRUE(runImport(kHeader + cp(u"追加,A01,1,a\r\n")));
  EXPECT_EQ(fno_, 2);
  EXPECT_EQ(fno2_, 3);
  EXPECT_TRUE(text::files::isOpen(1));
}

TEST_F(Import, CountCSVItemsCountsTheHeaderFields) {
  struct Case {
    std::string bytes;
    int32_t count;
  } cases[] = {
      {"a,b\r\n", 2},
      {cp(u" \"処理\" , \"コード, 名\",数量,\r\n追加\r\n"), 4},
      {"a,b", 2},
      {"", 0},
      {"\r\n", 0},
      {"a\r\n", 0},
      {"\"a,b\r\n\"", 0},
  };
  std::u16string path = pathOf(dir_ / "count.csv");
  // A comma inside quotes does not separate, and a trailing comma adds an empty field, so the
  // second header has 4. A single field gives 0, not 1; the last case is one too, as its comma and
  // line break are both quoted.
  for (const auto& c : cases) {
    writeBytes(dir_ / "count.csv", c.bytes);
    EXPECT_EQ(VornSubCls::funcs().CountCSVItems(path), c.count) << c.bytes;
  }
  // A missing file and a folder give 0 as well, without raising an error.
  std::u16string missing = pathOf(dir_ / "missing.csv"), folder = pathOf(dir_);
  EXPECT_EQ(VornSubCls::funcs().CountCSVItems(missing), 0);
  EXPECT_EQ(VornSubCls::funcs().CountCSVItems(folder), 0);
}

}  // namespace
}  // namespace vorn::testing
