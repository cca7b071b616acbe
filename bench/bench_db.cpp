// bench_db: creates the table the data walks read,
//
//   t(id INTEGER, name VARCHAR(40), qty INTEGER, price NUMERIC(12,2), day DATE)
//
// with a given number of rows (1,000,000 by default) whose names are
// Japanese text, in a SQLite file or in any database reached by an ODBC
// connect string (PostgreSQL for the benchmarks).
//
//   bench_db [--rows N] [--replace] SQLITE=<path> | <path>.db | <ODBC connect string>
//
// A table t that already holds exactly N rows is kept (nothing is written);
// one with another number of rows is an error unless --replace is given,
// which drops it (for a SQLite file: replaces the file). A SQLite file is
// built beside its final name and renamed into place when complete, so an
// interrupted run never leaves a file that looks ready.
//
// Row i (from 1) holds: id i; a name of a family name, a trade, a place and
// a number ("山田商事 札幌支店 No.17"); qty (i * 7919) mod 1000; price
// ((i * 104729) mod 10^7) cents; day 2000-01-01 plus (i * 13) mod 9131 days.
// All values are bound as parameters.
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/ustring.h"

namespace {

using vorn::fromUtf8;

constexpr std::array<std::u16string_view, 16> kFamilies = {
    u"山田", u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤", u"渡辺", u"中村",
    u"小林", u"加藤", u"吉田", u"山本", u"松本", u"井上", u"木村", u"長谷川"};
constexpr std::array<std::u16string_view, 8> kTrades = {u"商事", u"商店", u"工業", u"物産",
                                                        u"産業", u"製作所", u"建設", u"電機"};
constexpr std::array<std::u16string_view, 12> kPlaces = {u"札幌", u"仙台", u"東京", u"横浜", u"名古屋", u"京都",
                                                         u"大阪", u"神戸", u"広島", u"高松", u"福岡", u"那覇"};
constexpr std::array<std::u16string_view, 3> kBranches = {u"本店", u"支店", u"営業所"};

struct Row {
  int32_t id = 0;
  std::u16string name;
  int32_t qty = 0;
  char price[16] = {};  // "12345.67"
  int year = 0, month = 0, day = 0;
};

// The calendar date `days` days after 2000-01-01.
void dateAfter2000(int64_t days, int& year, int& month, int& day) {
  // Civil date from a day count (days from 1970-01-01), the usual era arithmetic.
  int64_t z = days + 10957 + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

void makeRow(int64_t i, Row& r) {
  r.id = static_cast<int32_t>(i);
  auto u = static_cast<uint64_t>(i);
  r.name.clear();
  r.name += kFamilies[u % kFamilies.size()];
  r.name += kTrades[(u / 16) % kTrades.size()];
  r.name += u' ';
  r.name += kPlaces[(u / 128) % kPlaces.size()];
  r.name += kBranches[(u / 7) % kBranches.size()];
  r.name += u" No.";
  r.name += fromUtf8(std::to_string(i));
  r.qty = static_cast<int32_t>((u * 7919) % 1000);
  uint64_t cents = (u * 104729) % 10000000;
  std::snprintf(r.price, sizeof r.price, "%llu.%02llu", static_cast<unsigned long long>(cents / 100),
                static_cast<unsigned long long>(cents % 100));
  dateAfter2000(static_cast<int64_t>((u * 13) % 9131), r.year, r.month, r.day);
}

constexpr const char* kCreate =
    "create table t (id integer, name varchar(40), qty integer, price numeric(12,2), day date)";

struct Options {
  int64_t rows = 1000000;
  bool replace = false;
  std::string target;
};

void progress(int64_t done, int64_t total) {
  if (done % 100000 == 0 || done == total) std::fprintf(stderr, "\rbench_db: %lld / %lld rows", static_cast<long long>(done),
                                                        static_cast<long long>(total));
  if (done == total) std::fputc('\n', stderr);
}

// --- SQLite ---

std::optional<std::string> sqlitePath(const std::string& target) {
  auto ends = [&](std::string_view s) {
    return target.size() >= s.size() && target.compare(target.size() - s.size(), s.size(), s) == 0;
  };
  if (target.rfind("SQLITE=", 0) == 0 || target.rfind("sqlite=", 0) == 0) {
    std::string path = target.substr(7);
    if (auto semi = path.find(';'); semi != std::string::npos) path.resize(semi);
    return path;
  }
  if (ends(".db") || ends(".sqlite") || ends(".sqlite3")) return target;
  return std::nullopt;
}

class Sqlite {
 public:
  Sqlite(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("open " + path);
  }
  ~Sqlite() { sqlite3_close(db_); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  // Rows of t, or nothing when the file has no table t.
  std::optional<int64_t> countRows() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "select count(*) from t", -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<int64_t> n;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  sqlite3* handle() const { return db_; }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
  }

 private:
  sqlite3* db_ = nullptr;
};

void fillSqlite(const std::string& path, int64_t rows) {
  Sqlite db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  db.exec("pragma journal_mode = off");
  db.exec("pragma synchronous = off");
  db.exec(kCreate);
  db.exec("begin");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "insert into t values (?, ?, ?, ?, ?)", -1, &st, nullptr) != SQLITE_OK)
    db.fail("prepare insert");
  Row r;
  char day[16];
  for (int64_t i = 1; i <= rows; ++i) {
    makeRow(i, r);
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", r.year, r.month, r.day);
    sqlite3_bind_int(st, 1, r.id);
    sqlite3_bind_text16(st, 2, r.name.data(), static_cast<int>(r.name.size() * sizeof(char16_t)), SQLITE_STATIC);
    sqlite3_bind_int(st, 3, r.qty);
    sqlite3_bind_text(st, 4, r.price, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 5, day, -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) {
      sqlite3_finalize(st);
      db.fail("insert");
    }
    sqlite3_reset(st);
    progress(i, rows);
  }
  sqlite3_finalize(st);
  db.exec("commit");
}

int buildSqlite(const std::string& path, const Options& o) {
  namespace fs = std::filesystem;
  if (fs::exists(path)) {
    std::optional<int64_t> n;
    {
      Sqlite db(path, SQLITE_OPEN_READONLY);
      n = db.countRows();
    }
    if (n && *n == o.rows) {
      std::printf("%s: t has %lld rows already\n", path.c_str(), static_cast<long long>(*n));
      return 0;
    }
    if (!o.replace) {
      std::fprintf(stderr, "bench_db: %s exists and t has %s rows, not %lld (--replace replaces the file)\n",
                   path.c_str(), n ? std::to_string(*n).c_str() : "no", static_cast<long long>(o.rows));
      return 1;
    }
  }
  std::string building = path + ".building";
  fs::remove(building);
  fillSqlite(building, o.rows);
  fs::rename(building, path);
  std::printf("%s: t created with %lld rows\n", path.c_str(), static_cast<long long>(o.rows));
  return 0;
}

// --- ODBC ---

class Odbc {
 public:
  explicit Odbc(const std::string& connect) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    std::vector<SQLCHAR> text(connect.begin(), connect.end());
    text.push_back(0);
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_DBC, dbc_, "connect");
  }
  ~Odbc() {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  Odbc(const Odbc&) = delete;
  Odbc& operator=(const Odbc&) = delete;

  SQLHDBC dbc() const { return dbc_; }

  // Runs a statement that yields no rows.
  void exec(const std::string& sql) {
    SQLHSTMT st = statement();
    SQLRETURN rc = SQLExecDirect(st, sqlText(sql).data(), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      std::string why = diagnostics(SQL_HANDLE_STMT, st);
      SQLFreeHandle(SQL_HANDLE_STMT, st);
      throw std::runtime_error(sql + ": " + why);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }
  // Rows of t, or nothing when the statement fails (no table t).
  std::optional<int64_t> countRows() {
    SQLHSTMT st = statement();
    std::optional<int64_t> n;
    if (SQL_SUCCEEDED(SQLExecDirect(st, sqlText("select count(*) from t").data(), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLFetch(st))) {
      SQLBIGINT v = 0;
      SQLLEN ind = 0;
      if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_SBIGINT, &v, 0, &ind)) && ind != SQL_NULL_DATA) n = v;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return n;
  }
  SQLHSTMT statement() {
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) fail(SQL_HANDLE_DBC, dbc_, "statement");
    return st;
  }
  static std::vector<SQLCHAR> sqlText(const std::string& s) {
    std::vector<SQLCHAR> v(s.begin(), s.end());
    v.push_back(0);
    return v;
  }
  static std::string diagnostics(SQLSMALLINT type, SQLHANDLE h) {
    SQLCHAR state[6] = {}, message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, message, sizeof message, &len))) return "(no message)";
    return std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(message);
  }
  [[noreturn]] static void fail(SQLSMALLINT type, SQLHANDLE h, const std::string& what) {
    // The driver's message never repeats the connect string, so no password shows.
    throw std::runtime_error(what + ": " + diagnostics(type, h));
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// Rows per insert statement: one statement with 5 parameters per row.
constexpr int kBatch = 500;

struct Batch {
  std::array<SQLINTEGER, kBatch> id{}, qty{};
  std::array<std::array<SQLWCHAR, 41>, kBatch> name{};
  std::array<std::array<SQLCHAR, 16>, kBatch> price{};
  std::array<SQL_DATE_STRUCT, kBatch> day{};
  std::array<SQLLEN, kBatch> nameLen{}, priceLen{};

  void set(int k, const Row& r) {
    auto i = static_cast<size_t>(k);
    id[i] = r.id;
    qty[i] = r.qty;
    size_t n = std::min(r.name.size(), name[i].size() - 1);
    for (size_t c = 0; c < n; ++c) name[i][c] = r.name[c];
    nameLen[i] = static_cast<SQLLEN>(n * sizeof(SQLWCHAR));
    std::memcpy(price[i].data(), r.price, sizeof r.price);
    priceLen[i] = static_cast<SQLLEN>(std::strlen(r.price));
    day[i] = SQL_DATE_STRUCT{static_cast<SQLSMALLINT>(r.year), static_cast<SQLUSMALLINT>(r.month),
                             static_cast<SQLUSMALLINT>(r.day)};
  }
};

// A prepared insert of `rows` rows whose parameters are bound to `b`.
SQLHSTMT prepareInsert(Odbc& db, Batch& b, int rows) {
  std::string sql = "insert into t (id, name, qty, price, day) values ";
  for (int k = 0; k < rows; ++k) sql += k ? ",(?,?,?,?,?)" : "(?,?,?,?,?)";
  SQLHSTMT st = db.statement();
  if (!SQL_SUCCEEDED(SQLPrepare(st, Odbc::sqlText(sql).data(), SQL_NTS))) Odbc::fail(SQL_HANDLE_STMT, st, "prepare");
  for (int k = 0; k < rows; ++k) {
    auto i = static_cast<size_t>(k);
    auto p = static_cast<SQLUSMALLINT>(k * 5);
    SQLRETURN rc[5] = {
        SQLBindParameter(st, p + 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &b.id[i], 0, nullptr),
        SQLBindParameter(st, p + 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, b.name[i].data(),
                         sizeof b.name[i], &b.nameLen[i]),
        SQLBindParameter(st, p + 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &b.qty[i], 0, nullptr),
        SQLBindParameter(st, p + 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_NUMERIC, 12, 2, b.price[i].data(),
                         sizeof b.price[i], &b.priceLen[i]),
        SQLBindParameter(st, p + 5, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &b.day[i], 0, nullptr)};
    for (SQLRETURN r : rc)
      if (!SQL_SUCCEEDED(r)) Odbc::fail(SQL_HANDLE_STMT, st, "bind");
  }
  return st;
}

int buildOdbc(const Options& o) {
  Odbc db(o.target);
  if (std::optional<int64_t> n = db.countRows()) {
    if (*n == o.rows) {
      std::printf("t has %lld rows already\n", static_cast<long long>(*n));
      return 0;
    }
    if (!o.replace) {
      std::fprintf(stderr, "bench_db: t has %lld rows, not %lld (--replace drops it)\n", static_cast<long long>(*n),
                   static_cast<long long>(o.rows));
      return 1;
    }
    db.exec("drop table t");
  }
  db.exec(kCreate);
  SQLSetConnectAttr(db.dbc(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  auto b = std::make_unique<Batch>();
  SQLHSTMT full = prepareInsert(db, *b, kBatch);
  Row r;
  for (int64_t first = 1; first <= o.rows; first += kBatch) {
    int n = static_cast<int>(std::min<int64_t>(kBatch, o.rows - first + 1));
    for (int k = 0; k < n; ++k) {
      makeRow(first + k, r);
      b->set(k, r);
    }
    SQLHSTMT st = n == kBatch ? full : prepareInsert(db, *b, n);
    if (!SQL_SUCCEEDED(SQLExecute(st))) Odbc::fail(SQL_HANDLE_STMT, st, "insert");
    if (st != full) SQLFreeHandle(SQL_HANDLE_STMT, st);
    progress(first + n - 1, o.rows);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, full);
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, db.dbc(), SQL_COMMIT))) Odbc::fail(SQL_HANDLE_DBC, db.dbc(), "commit");
  db.exec("analyze t");
  SQLEndTran(SQL_HANDLE_DBC, db.dbc(), SQL_COMMIT);
  std::printf("t created with %lld rows\n", static_cast<long long>(o.rows));
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: bench_db [--rows N] [--replace] SQLITE=<path> | <path>.db | <ODBC connect string>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--rows" && i + 1 < argc) {
      char* end = nullptr;
      o.rows = std::strtoll(argv[++i], &end, 10);
      if (*end || o.rows < 0 || o.rows > INT32_MAX) return usage();
    } else if (a == "--replace") {
      o.replace = true;
    } else if (o.target.empty() && !a.empty() && a[0] != '-') {
      o.target = a;
    } else {
      return usage();
    }
  }
  if (o.target.empty()) return usage();
  try {
    if (std::optional<std::string> path = sqlitePath(o.target)) return buildSqlite(*path, o);
    return buildOdbc(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_db: %s\n", e.what());
    return 1;
  }
}
