// odbc_walk: the yardstick of the ODBC backend's walk: a plain loop over
// the ODBC API reading a whole result with bound columns.
//
//   odbc_walk <ODBC connect string> [statement]
//
// The connect string gets the keys our ODBC backend adds, so the driver
// does the same work (odbc_walk_connect.h, shared with odbc_char_walk).
//
// Every column is bound with SQLBindCol by its described type: integers as
// SQL_C_SLONG (SQL_C_SBIGINT for BIGINT), exact numerics as text
// (SQL_C_CHAR), floats as SQL_C_DOUBLE, dates as SQL_C_TYPE_DATE, times and
// timestamps as their structs, everything else as SQL_C_WCHAR; then
// SQLFetch runs until SQL_NO_DATA. Prints "rows=<n>" and, for the columns of
// the benchmark table t, "check=<sum>" (walk_checksum.h), as rdo_walk does.
// The statement defaults to "select * from t".
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/odbc_walk_connect.h"
#include "bench/walk_checksum.h"

namespace {

using vorn::bench::Clock;
using vorn::bench::lower;
using vorn::bench::secondsSince;

void diagnose(SQLSMALLINT type, SQLHANDLE h, const char* what) { vorn::bench::diagnose("odbc_walk", type, h, what); }

struct Column {
  std::string name;
  SQLSMALLINT sqlType = 0;
  SQLSMALLINT cType = SQL_C_WCHAR;
  std::vector<unsigned char> buffer;
  SQLLEN indicator = 0;

  bool isNull() const { return indicator == SQL_NULL_DATA; }
  template <class T>
  T as() const {
    T v;
    std::memcpy(&v, buffer.data(), sizeof v);
    return v;
  }
};

void chooseBinding(Column& c, SQLULEN size) {
  switch (c.sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIT:
      c.cType = SQL_C_SLONG;
      c.buffer.resize(sizeof(SQLINTEGER));
      return;
    case SQL_BIGINT:
      c.cType = SQL_C_SBIGINT;
      c.buffer.resize(sizeof(SQLBIGINT));
      return;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      c.cType = SQL_C_CHAR;
      c.buffer.resize(std::clamp<SQLULEN>(size, 1, 64) + 3);  // sign, point, terminator
      return;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      c.cType = SQL_C_DOUBLE;
      c.buffer.resize(sizeof(SQLDOUBLE));
      return;
    case SQL_TYPE_DATE:
      c.cType = SQL_C_TYPE_DATE;
      c.buffer.resize(sizeof(SQL_DATE_STRUCT));
      return;
    case SQL_TYPE_TIME:
      c.cType = SQL_C_TYPE_TIME;
      c.buffer.resize(sizeof(SQL_TIME_STRUCT));
      return;
    case SQL_TYPE_TIMESTAMP:
      c.cType = SQL_C_TYPE_TIMESTAMP;
      c.buffer.resize(sizeof(SQL_TIMESTAMP_STRUCT));
      return;
    default:
      // Text of unknown or huge size is read up to 4000 units; the walk
      // only needs its length for the benchmark table's short names.
      c.cType = SQL_C_WCHAR;
      c.buffer.resize((std::clamp<SQLULEN>(size, 1, 4000) + 1) * sizeof(SQLWCHAR));
      return;
  }
}

int64_t integerOf(const Column& c) {
  if (c.isNull()) return 0;
  if (c.cType == SQL_C_SLONG) return c.as<SQLINTEGER>();
  if (c.cType == SQL_C_SBIGINT) return c.as<SQLBIGINT>();
  return 0;
}

int64_t centsOf(const Column& c) {
  if (c.isNull()) return 0;
  if (c.cType == SQL_C_CHAR) {
    const char* text = reinterpret_cast<const char*>(c.buffer.data());
    return vorn::bench::centsOf(std::string_view(text, std::strlen(text)));
  }
  if (c.cType == SQL_C_DOUBLE) return std::llround(c.as<SQLDOUBLE>() * 100);
  return integerOf(c) * 100;
}

int64_t dayOf(const Column& c) {
  if (c.isNull()) return 0;
  if (c.cType == SQL_C_TYPE_DATE) {
    auto d = c.as<SQL_DATE_STRUCT>();
    return vorn::bench::dayNumber(d.year, d.month, d.day);
  }
  if (c.cType == SQL_C_TYPE_TIMESTAMP) {
    auto d = c.as<SQL_TIMESTAMP_STRUCT>();
    return vorn::bench::dayNumber(d.year, d.month, d.day);
  }
  return 0;
}

int64_t unitsOf(const Column& c) {
  if (c.isNull() || c.cType != SQL_C_WCHAR || c.indicator == SQL_NO_TOTAL) return 0;
  return static_cast<int64_t>(c.indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: odbc_walk <ODBC connect string> [statement]\n");
    return 2;
  }
  std::string connect = argv[1];
  std::string statement = argc == 3 ? argv[2] : "select * from t";

  auto t0 = Clock::now();
  vorn::bench::OdbcHandles odbc;
  if (!odbc.connect("odbc_walk", connect)) return 1;
  SQLHSTMT st = odbc.st;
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
    SQLSMALLINT nameLen = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(st, i, name, sizeof name, &nameLen, &c.sqlType, &size, &digits, &nullable);
    c.name = lower(reinterpret_cast<char*>(name));
    chooseBinding(c, size);
    if (!SQL_SUCCEEDED(SQLBindCol(st, i, c.cType, c.buffer.data(), static_cast<SQLLEN>(c.buffer.size()), &c.indicator))) {
      diagnose(SQL_HANDLE_STMT, st, "bind");
      return 1;
    }
  }
  double opened = secondsSince(t0);

  auto t1 = Clock::now();
  bool checked = n == 5 && columns[0].name == "id" && columns[1].name == "name" && columns[2].name == "qty" &&
                 columns[3].name == "price" && columns[4].name == "day";
  vorn::bench::RowChecksum check;
  int64_t rows = 0;
  SQLRETURN rc;
  while ((rc = SQLFetch(st)) != SQL_NO_DATA) {
    if (!SQL_SUCCEEDED(rc)) {
      diagnose(SQL_HANDLE_STMT, st, "fetch");
      return 1;
    }
    if (checked)
      check.add(integerOf(columns[0]), unitsOf(columns[1]), integerOf(columns[2]), centsOf(columns[3]),
                dayOf(columns[4]));
    ++rows;
  }
  double walked = secondsSince(t1);

  odbc.disconnect();
  std::printf("rows=%lld", static_cast<long long>(rows));
  if (checked) std::printf(" check=%llu", static_cast<unsigned long long>(check.sum));
  std::printf("\n");
  std::fprintf(stderr, "odbc_walk: open %.3f s, walk %.3f s\n", opened, walked);
  return 0;
}
