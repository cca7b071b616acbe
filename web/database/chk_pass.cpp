// ChkPass: a web login checked against the caller's staff table.
//
// The staff number is bound as a parameter; the table name enters the
// statement as an identifier and must be a plain name. The typed password
// is compared in memory and goes nowhere else: not into the statement, an
// error text or a log.
#include "vorn/automation/error.h"
#include "vorn/text/sql_name.h"
#include "vorn/web/vornweb.h"

namespace vorn {

namespace {

constexpr int16_t kKeyset = 1;      // rdOpenKeyset
constexpr int16_t kReadOnly = 1;    // rdConcurReadOnly
constexpr int32_t kExecDirect = 64; // rdExecDirect

// rs.rdoColumns(name), the column object.
Variant column(Dispatch& rs, std::u16string_view name) {
  Variant key{std::u16string(name)};
  return rs.get(u"rdoColumns", std::span<Variant>(&key, 1));
}

Variant valueOf(Dispatch& rs, std::u16string_view name) { return column(rs, name).toObject()->get(u"Value"); }

std::u16string columnText(Dispatch& rs, std::u16string_view name) {
  Variant c = column(rs, name);
  return VornWebCls::funcs().ColToStr(c);
}

// Overwrites a secret before its memory is given back.
void wipe(std::u16string& s) noexcept {
  volatile char16_t* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace

Variant VornWebCls::ChkPass(Ref<Dispatch>& RDBcn, Variant& tantoV1, Variant& id, Variant& pass, Variant& jgcd,
                            Variant& bucd, Variant& kacd, Variant& level) {
  auto hold = keepAlive();
  Variant result(u"");
  for (Variant* out : {&jgcd, &bucd, &kacd, &level}) *out = Variant(u"");
  std::u16string table = tantoV1.toStr();
  if (!text::isSqlTableName(table))
    raiseText(err::kInvalidProcedureCall, u"担当者テーブルの名前が正しくありません: " + table);
  if (!RDBcn) raise(err::kNoObject, u"RDBcn");

  Variant args[] = {Variant(u""), Variant(u"select 氏名, 事業所CD, 部CD, 課CD, レベル, 担当者PW, 課PW from " + table +
                                           u" where 社員番号 = ?")};
  Ref<Dispatch> query = RDBcn->call(u"CreateQuery", args).toObject();
  Variant first(int32_t{0});
  query->get(u"rdoParameters", std::span<Variant>(&first, 1)).toObject()->put(u"Value", Variant(id.toStr()));
  Variant open[] = {Variant(kKeyset), Variant(kReadOnly), Variant(kExecDirect)};
  Ref<Dispatch> rs = query->call(u"OpenResultset", open).toObject();
  if (rs->get(u"EOF").toBool()) {
    rs->call(u"Close");
    return result;
  }
  // A Null typed password never matches (a missing password is no password).
  std::u16string expected = columnText(*rs, u"課PW") + columnText(*rs, u"担当者PW");
  std::u16string typed = pass.isNull() ? std::u16string() : pass.toStr();
  bool match = !pass.isNull() && expected == typed;
  wipe(expected);
  wipe(typed);
  if (!match) {
    rs->call(u"Close");
    return result;
  }
  jgcd = valueOf(*rs, u"事業所CD");
  bucd = valueOf(*rs, u"部CD");
  kacd = valueOf(*rs, u"課CD");
  level = valueOf(*rs, u"レベル");
  result = valueOf(*rs, u"氏名");
  rs->call(u"Close");
  return result;
}

}  // namespace vorn
