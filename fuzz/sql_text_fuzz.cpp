// Fuzz target for the SQL scanner and the operator-code marker: any text
// splits into contiguous, non-empty pieces in every dialect; the one-statement
// answers agree with the pieces; and an operator code full of quotes,
// backslashes, semicolons and comment marks never leaves the literal that
// CnvSQLWhere puts it in (no `;` reaches code that was not there before).
//
// Input: the first byte chooses how the rest becomes UTF-16 (one unit per
// byte, mostly ASCII, or two bytes per unit for any unit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vorn/automation/error.h"
#include "vorn/text/sql_text.h"
#include "vornfunc_impl.h"

namespace {

using namespace vorn;

std::u16string textOf(const uint8_t* data, size_t size) {
  std::u16string s;
  if (size == 0) return s;
  if (data[0] & 1) {
    for (size_t i = 1; i + 1 < size; i += 2) s += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  } else {
    for (size_t i = 1; i < size; ++i) s += static_cast<char16_t>(data[i]);
  }
  return s;
}

void checkPieces(std::u16string_view s, sql::Dialect d) {
  sql::Scanner scan(s, d);
  sql::Piece p;
  size_t at = 0;
  while (scan.next(p)) {
    if (p.begin != at || p.end <= p.begin || p.end > s.size()) std::abort();
    at = p.end;
  }
  if (at != s.size()) std::abort();
  size_t semi = sql::firstSeparator(s, d);
  if (semi != std::u16string_view::npos && s[semi] != u';') std::abort();
  if (sql::holdsSecondStatement(s, d) && semi == std::u16string_view::npos) std::abort();
  size_t end = sql::statementEnd(s, d);
  if (end > s.size()) std::abort();
  if (sql::holdsNoStatement(s, d) != (end == 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = textOf(data, size);
  for (sql::Dialect d : {sql::Dialect::SQLite, sql::Dialect::PostgreSQL, sql::Dialect::Any}) checkPieces(text, d);

  static Ref<VornFuncImpl> funcs = make<VornFuncImpl>();
  std::u16string where = text, code = u"x' \\'; -- /* $$ ]\" `";
  const bool hadSeparator = sql::firstSeparator(where, sql::Dialect::Any) != std::u16string_view::npos;
  std::u16string out = funcs->CnvSQLWhere(where, code);
  if (!hadSeparator && sql::firstSeparator(out, sql::Dialect::Any) != std::u16string_view::npos) std::abort();
  return 0;
}
