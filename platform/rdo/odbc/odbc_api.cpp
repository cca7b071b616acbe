/*
 * Creates the shared ODBC environment and the connection handles allocated from it, and checks
 * text lengths for wide calls. Environment failures raise; a failed connection allocation comes
 * back as a null handle.
 */
#include "platform/rdo/odbc/odbc_api.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstring>

#include "platform/rdo/errors.h"

namespace vorn::rdo::odbc {

SQLHENV environment() {
  // A static initialised by a call that throws is tried again on the next
  // use, so a failure here is not remembered for the life of the process.
  static SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
      raiseDbError("HY001", u"the ODBC driver manager cannot allocate an environment");
    SQLRETURN rc = SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(rc)) {
      // The next use allocates afresh, so without this free each failed attempt would leak a
      // handle.
      SQLFreeHandle(SQL_HANDLE_ENV, h);
      raiseDbError("HY000", u"the ODBC driver manager refuses ODBC 3 behaviour");
    }
    return h;
  }();
  return env;
}

SQLHDBC allocateConnection(bool utf8) {
  // Fetched before the locale switch, so a failure raised here cannot leave the thread in the
  // UTF-8 locale.
  SQLHENV env = environment();
  static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!utf8) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0);
  }
  // Null when nothing was switched, including when C.UTF-8 could not be created; the restore below
  // is then skipped.
  locale_t previous = utf8 && utf8Locale ? uselocale(utf8Locale) : static_cast<locale_t>(nullptr);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) dbc = SQL_NULL_HDBC;
  if (previous) uselocale(previous);
  return dbc;
}

SQLINTEGER wideLength(std::u16string_view s) {
  // At the limit, 1073741823 units take 2147483646 bytes, which still fits a 32-bit signed length.
  if (s.size() > static_cast<size_t>(INT_MAX / 2)) raiseDbError("HY090", u"the text is too long for the driver");
  return static_cast<SQLINTEGER>(s.size());
}

}  // namespace vorn::rdo::odbc
