#include "platform/rdo/odbc/odbc_sql_text.h"

#include <algorithm>

#include "vorn/text/sql_text.h"

namespace vorn::rdo::odbc {

std::u16string_view withoutClosingComments(std::u16string_view sql) {
  const size_t end = sql::statementEnd(sql, sql::Dialect::SQLite);
  // What follows the statement is blanks, semicolons and comments: any other
  // character there belongs to a comment.
  std::u16string_view tail = sql.substr(end);
  bool comment = std::any_of(tail.begin(), tail.end(), [](char16_t c) {
    return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f' && c != u'\v' && c != u';';
  });
  return comment ? sql.substr(0, end) : sql;
}

bool holdsSecondStatement(std::u16string_view sql, DriverFamily family) {
  switch (family) {
    case DriverFamily::Sqlite: return sql::holdsSecondStatement(sql, sql::Dialect::SQLite);
    case DriverFamily::PostgreSql: return sql::holdsSecondStatement(sql, sql::Dialect::PostgreSQL);
    case DriverFamily::Other: break;
  }
  return sql::holdsSecondStatementInAnyDialect(sql);
}

}  // namespace vorn::rdo::odbc
