// Operations on the caller's data-access objects: ColToStr, ReQueryData,
// ErrRollBack. They reach connections, queries and result sets only by late
// binding, as any caller does, so they work with every backend.
#include <ctime>

#include "vornfunc_impl.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/error.h"
#include "vorn/text/sql_name.h"

namespace vorn {

namespace {

const std::u16string& tableName(const std::u16string& name) {
  // The names reach the statements as identifiers: nothing else may pass.
  if (!text::isSqlTableName(name)) raiseText(err::kInvalidProcedureCall, u"エラー記録のテーブル名が正しくありません: " + name);
  return name;
}

// The table an unquoted name stands for, as one key: the databases take
// ASCII letters of such a name without case (PostgreSQL folds them to lower
// case, SQLite compares them so), so MSGm, msgm and MSGM are one table and
// one numbering.
std::u16string resolvedName(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

Date now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return makeDate({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

// Runs `sql` on `cn` with `values` bound to its placeholders; returns the
// query object (RowsAffected, OpenResultset).
Ref<Dispatch> bound(Dispatch& cn, const std::u16string& sql, std::initializer_list<Variant> values) {
  Variant args[2] = {Variant(u""), Variant(sql)};
  Ref<Dispatch> q = cn.call(u"CreateQuery", args).toObject();
  Ref<Dispatch> params = q->get(u"rdoParameters").toObject();
  int32_t i = 0;
  for (const Variant& v : values) {
    Variant k(i++);
    params->get(u"Item", std::span<Variant>(&k, 1)).toObject()->put(u"Value", v);
  }
  return q;
}

void execute(Dispatch& cn, const std::u16string& sql, std::initializer_list<Variant> values) {
  bound(cn, sql, values)->call(u"Execute");
}

// The next number of the message table `msg` in the numbering table, under
// the table's resolved name. The row is created the first time, after the
// largest number the message table already holds (1 when it is empty), so
// a row lost or kept under another spelling never gives a number twice.
// The update comes first so that concurrent writers queue on the row's
// lock instead of reading the same number.
int32_t nextNumber(Dispatch& cn, const std::u16string& seq, const std::u16string& msg) {
  const std::u16string key = resolvedName(msg);
  Ref<Dispatch> up = bound(cn, u"update " + seq + u" set 番号 = 番号 + 1 where 区分 = ?", {Variant(key)});
  up->call(u"Execute");
  if (up->get(u"RowsAffected").toI4() == 0)
    execute(cn, u"insert into " + seq + u" (区分, 番号) select ?, coalesce(max(番号), 0) + 1 from " + msg,
            {Variant(key)});
  Ref<Dispatch> rs =
      bound(cn, u"select 番号 from " + seq + u" where 区分 = ?", {Variant(key)})->call(u"OpenResultset").toObject();
  Variant first(0);
  int32_t n = rs->get(u"rdoColumns", std::span<Variant>(&first, 1)).toObject()->get(u"Value").toI4();
  rs->call(u"Close");
  return n;
}

}  // namespace

std::u16string VornFuncImpl::ColToStr(Variant& column) { return ValToStr(column); }

// Re-reads a result set after an update. The current row is remembered, the
// statement runs again and the result set returns to the same row number;
// when that row still holds the same values the answer is true. Otherwise
// (the row changed, vanished, or the statement failed) it stands on the
// first row and the answer is false, so the caller searches from the top.
VBool VornFuncImpl::ReQueryData(Ref<Dispatch>& rs) {
  if (!rs) return false;
  try {
    int32_t pos = rs->get(u"AbsolutePosition").toI4();
    Ref<Dispatch> cols = rs->get(u"rdoColumns").toObject();
    int32_t n = cols->get(u"Count").toI4();
    auto rowValues = [&] {
      std::vector<Variant> v;
      for (int32_t i = 0; i < n; ++i) {
        Variant k(i);
        v.push_back(cols->get(u"Item", std::span<Variant>(&k, 1)).toObject()->get(u"Value"));
      }
      return v;
    };
    std::vector<Variant> before = pos > 0 ? rowValues() : std::vector<Variant>();
    rs->call(u"Requery");
    if (pos <= 0) return true;
    if (rs->get(u"RowCount").toI4() >= pos) {
      rs->put(u"AbsolutePosition", Variant(pos));
      cols = rs->get(u"rdoColumns").toObject();
      std::vector<Variant> after = rowValues();
      bool same = after.size() == before.size();
      for (size_t i = 0; same && i < after.size(); ++i) same = after[i].sameAs(before[i]);
      if (same) return true;
    }
    rs->call(u"MoveFirst");
    return false;
  } catch (const AutomationError&) {
    try {
      rs->call(u"MoveFirst");
    } catch (const AutomationError&) {
    }
    return false;
  }
}

// Records a failed update. The caller's open transaction is rolled back
// first (a connection without one is left as it is); then, in a transaction
// of its own, the next number of the message table is drawn from the
// numbering table and one row goes into the message table (the texts) and
// one into the log table (the event). Table names are checked as plain
// identifiers and every value is bound. The numbering query and result set
// of the caller (SEQq1, SEQr1) are not needed: the numbering runs on its
// own statements. A failure rolls the log's transaction back and fails the
// operation. The tables and their columns: docs/error_log.md.
void VornFuncImpl::ErrRollBack(Ref<Dispatch>& RDBcn, std::u16string& MSGm, std::u16string& LOGm,
                               std::u16string& SEQm, Ref<Dispatch>&, Ref<Dispatch>&, std::u16string& pgmnm,
                               std::u16string& title, std::u16string& jgcd, std::u16string& tncd,
                               std::u16string& msg, std::u16string& emsg, std::u16string& sql) {
  if (!RDBcn) raise(err::kObjectRequired, u"RDBcn");
  Dispatch& cn = *RDBcn;
  const std::u16string& msgTable = tableName(MSGm);
  const std::u16string& logTable = tableName(LOGm);
  const std::u16string& seqTable = tableName(SEQm);
  try {
    cn.call(u"RollbackTrans");
  } catch (const AutomationError&) {
    // no transaction was open
  }
  cn.call(u"BeginTrans");
  try {
    int32_t no = nextNumber(cn, seqTable, msgTable);
    Variant at(now());
    execute(cn,
            u"insert into " + msgTable +
                u" (番号, 日時, 事業所cd, 担当cd, プログラム, タイトル, メッセージ, エラー, SQL文)"
                u" values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Variant(no), at, Variant(jgcd), Variant(tncd), Variant(pgmnm), Variant(title), Variant(msg),
             Variant(emsg), Variant(sql)});
    execute(cn,
            u"insert into " + logTable +
                u" (番号, 日時, 事業所cd, 担当cd, プログラム, 区分, 内容) values (?, ?, ?, ?, ?, ?, ?)",
            {Variant(no), at, Variant(jgcd), Variant(tncd), Variant(pgmnm), Variant(u"エラー"), Variant(msg)});
    cn.call(u"CommitTrans");
  } catch (const AutomationError&) {
    try {
      cn.call(u"RollbackTrans");
    } catch (const AutomationError&) {
    }
    throw;
  }
}

}  // namespace vorn
