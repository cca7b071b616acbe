// RunEntrySQL: an entry form looks records up before they are changed. The
// two condition boxes (where, order by) become a select statement on the
// live table, or on the history table when the user chose one of the two
// history entries of ComboSQL; the statement is opened as a new result set
// on the caller's connection and replaces the caller's current one.
//
// Nothing is tolerant but opening the new result set: a missing message
// line, condition box, login box or ComboSQL fails the call, and so does a
// current result set that cannot be closed. Rejected conditions and a
// statement the connection refuses are reported on the form with the result
// false.
#include <string>

#include "condition_text.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr std::u16string_view kCallDeleted = u"削除データ呼び出し";
constexpr std::u16string_view kCallBeforeChange = u"修正前データ呼び出し";
constexpr std::u16string_view kDeletedMark = u"区分='削除'";
constexpr std::u16string_view kChangedMark = u"区分='修正'";
constexpr std::u16string_view kMarkTestMissing = u"検索条件に『区分 = '削除' か '修正'』を指定して下さい。";

// Condition boxes of an entry form.
constexpr int16_t kWhereBox = 0;
constexpr int16_t kOrderByBox = 1;

// Which source the statement read (the caller's qb).
constexpr int16_t kLiveTable = 1;
constexpr int16_t kHistoryTable = 2;

// OpenResultset: a keyset cursor, read-only.
constexpr int32_t kOpenKeyset = 1;
constexpr int32_t kConcurReadOnly = 1;

std::u16string boxText(const HostObject& f, int16_t i) { return f["TextSQL"](i)["Text"].str(); }

}  // namespace

Variant VornSubCls::RunEntrySQL(Variant& fm, std::u16string& fd, std::u16string& mv, std::u16string& mb,
                                Ref<Dispatch>& cn, Ref<Dispatch>& rs, int16_t& smax, int16_t& qb, int16_t& qm) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  forms::showNormal(*this, f, forms::kSearching);
  forms::trimBox(f, kWhereBox);
  forms::trimBox(f, kOrderByBox);
  {
    std::u16string where = boxText(f, kWhereBox);
    std::u16string operatorCode = f["TextTnPs"](int16_t{0})["Text"].str();
    f["TextSQL"](kWhereBox)["Text"] = Variant(funcs().CnvSQLWhere(where, operatorCode));
  }

  std::u16string sql = u"select " + fd + u" from ";
  const Variant choice = f["ComboSQL"]["Text"].get();
  if (choice == Variant(kCallDeleted) || choice == Variant(kCallBeforeChange)) {
    // The history holds deleted and modified rows alike: the condition must
    // test the mark, either one will do whichever entry was chosen.
    std::u16string where = boxText(f, kWhereBox);
    std::u16string norm = funcs().NormSQLCond(where);
    if (norm.find(kDeletedMark) == std::u16string::npos && norm.find(kChangedMark) == std::u16string::npos) {
      forms::showError(*this, f, kMarkTestMissing);
      return Variant(false);
    }
    sql += mb;
    qb = kHistoryTable;
  } else {
    sql += mv;
    qb = kLiveTable;
  }
  // Statement fragments the user writes, joined as they stand.
  if (std::u16string t = boxText(f, kWhereBox); !t.empty()) sql += u" where " + t;
  if (std::u16string t = boxText(f, kOrderByBox); !t.empty()) sql += u" order by " + t;

  if (forms::boxNamingTable(f, smax) >= 0) {
    forms::showError(*this, f, forms::kTableNamed);
    return Variant(false);
  }
  if (forms::holdsPlaceholder(sql)) {
    forms::showError(*this, f, forms::kPlaceholderLeft);
    return Variant(false);
  }
  if (forms::holdsSeparator(sql)) {
    forms::showError(*this, f, forms::kConditionRejected);
    return Variant(false);
  }

  qm = 1;
  HostObject(rs)["Close"].call();

  int32_t refused = 0;
  {
    Tolerant region;
    region.step([&] {
      Variant opened = HostObject(cn)["OpenResultset"].call(
          {Variant(sql), Variant(kOpenKeyset), Variant(kConcurReadOnly)});
      const Ref<Dispatch>* set = opened.getIf<Ref<Dispatch>>();
      if (!set) raise(err::kObjectRequired, u"OpenResultset");
      rs = *set;
    });
    refused = LastError().number;
  }
  if (refused != 0) {
    forms::showError(*this, f, forms::kConditionRejected);
    return Variant(false);
  }
  return Variant(true);
}

}  // namespace vorn
