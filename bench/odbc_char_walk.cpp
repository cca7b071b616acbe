// odbc_char_walk: the plain C loop a user would write instead of our layer:
// every column of a result bound as text (SQL_C_CHAR), fetched to its end.
//
//   odbc_char_walk [--rowset N] <ODBC connect string> [statement]
//
// The connect string gets the keys our ODBC backend adds, so the driver
// does the same work: StepAPI=1 for a SQLite ODBC driver, and
// UseDeclareFetch=1;Fetch=2000;BoolsAsChar=0 for the PostgreSQL driver,
// each only when the connect string does not set it (odbc_walk.cpp adds
// them the same way).
//
// Without --rowset each column has one buffer and SQLFetch brings one row;
// with --rowset N the columns are bound column-wise to arrays of N values
// (SQL_ATTR_ROW_ARRAY_SIZE, with the rows fetched and their status) and
// each SQLFetch brings up to N rows. Prints "rows=<n>" and, for the columns of the
// benchmark table t, "check=<sum>" (walk_checksum.h), the figure rdo_walk
// and odbc_walk print for the same rows; the times go to stderr. The
// statement defaults to "select * from t".
#include <sql.h>
#include <sqlext.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/walk_checksum.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

// True when the connect string sets `key` (keys are not case-sensitive).
bool hasKey(const std::string& connect, std::string_view key) {
  std::string text = ";" + lower(connect);
  std::string want = ";" + lower(key);
  for (size_t at = text.find(want); at != std::string::npos; at = text.find(want, at + 1)) {
    size_t after = at + want.size();
    while (after < text.size() && text[after] == ' ') ++after;
    if (after < text.size() && text[after] == '=') return true;
  }
  return false;
}

std::string withBackendKeys(std::string connect) {
  std::string driver = lower(connect);
  size_t at = driver.find("driver");
  driver = at == std::string::npos ? std::string() : driver.substr(at, driver.find(';', at) - at);
  auto add = [&](std::string_view key, std::string_view value) {
    if (hasKey(connect, key)) return;
    if (!connect.empty() && connect.back() != ';') connect += ';';
    connect.append(key).append("=").append(value);
  };
  if (driver.find("sqlite") != std::string::npos) {
    add("StepAPI", "1");
  } else if (driver.find("postgres") != std::string::npos || driver.find("psqlodbc") != std::string::npos) {
    if (!hasKey(connect, "UseDeclareFetch")) {
      add("UseDeclareFetch", "1");
      add("Fetch", "2000");
    }
    add("BoolsAsChar", "0");
  }
  return connect;
}

void diagnose(SQLSMALLINT type, SQLHANDLE h, const char* what) {
  SQLCHAR state[6] = {}, message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, message, sizeof message, &len)))
    std::fprintf(stderr, "odbc_char_walk: %s: %s: %s\n", what, state, message);
  else
    std::fprintf(stderr, "odbc_char_walk: %s failed\n", what);
}

// One column bound as text: `rows` buffers of `width` bytes and their lengths.
struct Column {
  std::string name;
  size_t width = 0;
  std::vector<char> text;
  std::vector<SQLLEN> length;

  bool isNull(size_t row) const { return length[row] == SQL_NULL_DATA; }
  std::string_view at(size_t row) const {
    if (isNull(row)) return {};
    const char* p = text.data() + row * width;
    size_t n = length[row] == SQL_NO_TOTAL || static_cast<size_t>(length[row]) >= width ? std::strlen(p)
                                                                                        : static_cast<size_t>(length[row]);
    return {p, n};
  }
};

int64_t integerOf(std::string_view s) {
  int64_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// UTF-16 units of UTF-8 text: one per lead byte, two for a four-byte sequence.
int64_t unitsOf(std::string_view s) {
  int64_t units = 0;
  for (unsigned char c : s) units += (c & 0xC0) != 0x80 ? 1 + (c >= 0xF0) : 0;
  return units;
}

// The day number of "yyyy-mm-dd..." text.
int64_t dayOf(std::string_view s) {
  if (s.size() < 10) return 0;
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  return vorn::bench::dayNumber(number(0, 4), number(5, 2), number(8, 2));
}

int usage() {
  std::fprintf(stderr, "usage: odbc_char_walk [--rowset N] <ODBC connect string> [statement]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  size_t rowset = 0;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--rowset") == 0) {
    if (arg + 1 >= argc) return usage();
    rowset = std::strtoul(argv[arg + 1], nullptr, 10);
    if (rowset == 0) return usage();
    arg += 2;
  }
  if (argc - arg < 1 || argc - arg > 2) return usage();
  std::string connect = withBackendKeys(argv[arg]);
  std::string statement = argc - arg == 2 ? argv[arg + 1] : "select * from t";
  const size_t rows = rowset ? rowset : 1;

  auto t0 = Clock::now();
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::vector<SQLCHAR> cs(connect.begin(), connect.end());
  cs.push_back(0);
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, cs.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
    diagnose(SQL_HANDLE_DBC, dbc, "connect");  // the driver's message, never the connect string
    return 1;
  }
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  SQLULEN fetched = 0;
  std::vector<SQLUSMALLINT> status(rows, SQL_ROW_SUCCESS);
  if (rowset) {
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowset), 0))) {
      diagnose(SQL_HANDLE_STMT, st, "rowset size");
      return 1;
    }
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0);
  }
  std::vector<SQLCHAR> sql(statement.begin(), statement.end());
  sql.push_back(0);
  if (!SQL_SUCCEEDED(SQLExecDirect(st, sql.data(), SQL_NTS))) {
    diagnose(SQL_HANDLE_STMT, st, "execute");
    return 1;
  }
  SQLSMALLINT n = 0;
  SQLNumResultCols(st, &n);
  std::vector<Column> columns(static_cast<size_t>(n));
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(n); ++i) {
    Column& c = columns[i - 1u];
    SQLCHAR name[256] = {};
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(st, i, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
    c.name = lower(reinterpret_cast<char*>(name));
    // Room for the declared size in UTF-8 (up to 4 bytes a character),
    // sign, point and terminator; text of unknown or huge size up to 4000.
    c.width = (size == 0 || size > 4000 ? 4000 : size) * 4 + 4;
    c.text.assign(c.width * rows, '\0');
    c.length.assign(rows, 0);
    if (!SQL_SUCCEEDED(SQLBindCol(st, i, SQL_C_CHAR, c.text.data(), static_cast<SQLLEN>(c.width), c.length.data()))) {
      diagnose(SQL_HANDLE_STMT, st, "bind");
      return 1;
    }
  }
  double opened = secondsSince(t0);

  auto t1 = Clock::now();
  bool checked = n == 5 && columns[0].name == "id" && columns[1].name == "name" && columns[2].name == "qty" &&
                 columns[3].name == "price" && columns[4].name == "day";
  vorn::bench::RowChecksum check;
  int64_t count = 0;
  SQLRETURN rc;
  while ((rc = SQLFetch(st)) != SQL_NO_DATA) {
    if (!SQL_SUCCEEDED(rc)) {
      diagnose(SQL_HANDLE_STMT, st, "fetch");
      return 1;
    }
    const size_t got = rowset ? static_cast<size_t>(fetched) : 1;
    for (size_t r = 0; r < got; ++r) {
      if (status[r] == SQL_ROW_ERROR) {
        diagnose(SQL_HANDLE_STMT, st, "fetch of a row of the rowset");
        return 1;
      }
      if (status[r] == SQL_ROW_NOROW) continue;
      if (checked)
        check.add(integerOf(columns[0].at(r)), unitsOf(columns[1].at(r)), integerOf(columns[2].at(r)),
                  vorn::bench::centsOf(columns[3].at(r)), dayOf(columns[4].at(r)));
      ++count;
    }
  }
  double walked = secondsSince(t1);

  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  std::printf("rows=%lld", static_cast<long long>(count));
  if (checked) std::printf(" check=%llu", static_cast<unsigned long long>(check.sum));
  std::printf("\n");
  std::fprintf(stderr, "odbc_char_walk: open %.3f s, walk %.3f s\n", opened, walked);
  return 0;
}
