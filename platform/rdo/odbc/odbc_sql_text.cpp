#include "platform/rdo/odbc/odbc_sql_text.h"

namespace vorn::rdo::odbc {

namespace {

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

}  // namespace

std::u16string_view withoutClosingComments(std::u16string_view sql) {
  const size_t n = sql.size();
  size_t end = 0;            // just after the last character that is part of a statement
  bool commentAfter = false;  // a comment follows `end`
  size_t i = 0;
  while (i < n) {
    char16_t c = sql[i];
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      size_t eol = sql.find(u'\n', i);
      i = eol == std::u16string_view::npos ? n : eol + 1;
      commentAfter = true;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      size_t close = sql.find(u"*/", i + 2);
      i = close == std::u16string_view::npos ? n : close + 2;
      commentAfter = true;
    } else if (c == u';' || isBlank(c)) {
      ++i;
    } else {
      if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
        const char16_t close = c == u'[' ? u']' : c;
        size_t j = i + 1;
        while (j < n) {
          if (sql[j] == close) {
            // A doubled quote inside stands for one and does not close.
            if (close != u']' && j + 1 < n && sql[j + 1] == close) {
              j += 2;
              continue;
            }
            break;
          }
          ++j;
        }
        i = j < n ? j + 1 : n;
      } else {
        ++i;
      }
      end = i;
      commentAfter = false;
    }
  }
  return commentAfter ? sql.substr(0, end) : sql;
}

}  // namespace vorn::rdo::odbc
