// sqlite_c_walk: the yardstick of the native backend's walk: a plain loop
// over the SQLite C API reading a whole result as text.
//
//   sqlite_c_walk <file.db> [statement]
//
// sqlite3_prepare_v2, then sqlite3_step until SQLITE_DONE, and on every row
// sqlite3_column_text (with sqlite3_column_bytes) of every column: the
// least a program does to see every value. The file is opened read-only.
// Prints "rows=<n>" and, when the result has the columns of the benchmark
// table t (id, name, qty, price, day), "check=<sum>" (walk_checksum.h) from
// the texts, the same figure rdo_walk prints for the same rows. The time to
// prepare and to walk go to stderr. The statement defaults to
// "select * from t". Exit status 1 on a database error.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bench/walk_checksum.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string_view textOf(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string_view();
}

int64_t integerOf(std::string_view s) {
  size_t i = 0;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  return negative ? -v : v;
}

// Length in UTF-16 units of UTF-8 text: one per lead byte, two for a
// four-byte sequence.
int64_t utf16Units(std::string_view s) {
  int64_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
  return n;
}

// Day number of "yyyy-mm-dd..."; 0 for NULL or other text.
int64_t dayOf(std::string_view s) {
  auto num = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t k = at; k < at + len; ++k) {
      if (s[k] < '0' || s[k] > '9') return -1;
      v = v * 10 + (s[k] - '0');
    }
    return v;
  };
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return 0;
  int y = num(0, 4), m = num(5, 2), d = num(8, 2);
  if (y < 0 || m < 1 || d < 1) return 0;
  return vorn::bench::dayNumber(y, m, d);
}

bool namesAre(sqlite3_stmt* st) {
  static const char* const kNames[] = {"id", "name", "qty", "price", "day"};
  if (sqlite3_column_count(st) != 5) return false;
  for (int i = 0; i < 5; ++i)
    if (sqlite3_stricmp(sqlite3_column_name(st, i), kNames[i]) != 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: sqlite_c_walk <file.db> [statement]\n");
    return 2;
  }
  const char* statement = argc == 3 ? argv[2] : "select * from t";
  auto t0 = Clock::now();
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, statement, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite_c_walk: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return 1;
  }
  double opened = secondsSince(t0);
  auto t1 = Clock::now();
  const int n = sqlite3_column_count(st);
  const bool checked = namesAre(st);
  vorn::bench::RowChecksum check;
  int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (checked) {
      std::string_view v[5];
      for (int i = 0; i < 5; ++i) v[i] = textOf(st, i);
      check.add(integerOf(v[0]), utf16Units(v[1]), integerOf(v[2]), vorn::bench::centsOf(v[3]), dayOf(v[4]));
    } else {
      for (int i = 0; i < n; ++i) (void)textOf(st, i);
    }
    ++rows;
  }
  double walked = secondsSince(t1);
  if (rc != SQLITE_DONE) {
    std::fprintf(stderr, "sqlite_c_walk: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 1;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::printf("rows=%lld", static_cast<long long>(rows));
  if (checked) std::printf(" check=%llu", static_cast<unsigned long long>(check.sum));
  std::printf("\n");
  std::fprintf(stderr, "sqlite_c_walk: open %.3f s, walk %.3f s\n", opened, walked);
  return 0;
}
