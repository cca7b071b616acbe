// The backend cases of the conformance suite.
//
// Adding a backend: append one BackendCase in backendCases() below (see
// the place marked for the ODBC cases). Give it
//   - skipReason: "" when it can run here, else why not (no driver in
//     odbcinst.ini, no server on 127.0.0.1: start it with
//     scripts/pg_start.sh); checked once per test, so keep it cheap or
//     cache the answer in a static;
//   - freshDatabase: a connect string to an empty database of the test's
//     own (a SQLite file in `dir`, or a fresh database or schema on the
//     server) and dropDatabase to remove it again when it lives elsewhere;
//   - failingConnect: a connect string that cannot connect and carries
//     PWD=<the password given> (a wrong password, a missing file);
//   - quirks: what the backend is known to do differently (backends.h).
#include "backends.h"

#include <unistd.h>

#include <cctype>

#include "pg_server.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {

namespace {

std::u16string sqliteFile(const std::filesystem::path& file, std::u16string_view more = {}) {
  return u"SQLITE=" + fromUtf8(file.string()) + std::u16string(more);
}

BackendCase nativeSqlite() {
  BackendCase c;
  c.name = "sqlite";
  c.skipReason = [] { return std::string(); };  // built in: always available
  c.freshDatabase = [](const std::filesystem::path& dir) { return sqliteFile(dir / "suite.db", u";Create=Yes"); };
  c.failingConnect = [](const std::filesystem::path& dir, std::u16string_view password) {
    // The password is part of the missing path too, so an error that
    // quotes the path must still hide it.
    return sqliteFile(dir / toUtf8(password) / "missing.db", u";PWD=" + std::u16string(password));
  };
  return c;
}

// SQLite files through the SQLite3 ODBC driver.
BackendCase sqliteOdbc() {
  BackendCase c;
  c.name = "sqlite-odbc";
  c.skipReason = [] { return odbcDriverSkipReason(u"SQLite3"); };
  c.freshDatabase = [](const std::filesystem::path& dir) {
    return u"DRIVER=SQLite3;Database=" + fromUtf8((dir / "suite.db").string());
  };
  c.failingConnect = [](const std::filesystem::path& dir, std::u16string_view password) {
    // NoCreat=1: a missing file fails instead of becoming a new database;
    // the password is part of its path as well.
    return u"DRIVER=SQLite3;NoCreat=1;Database=" + fromUtf8((dir / toUtf8(password) / "missing.db").string()) +
           u";PWD=" + std::u16string(password);
  };
  return c;
}

// The server of scripts/pg_start.sh, one schema per test.
BackendCase postgresql() {
  BackendCase c;
  c.name = "postgresql";
  c.skipReason = [] { return pgSkipReason(); };
  c.freshDatabase = [](const std::filesystem::path&) { return pgFreshSchema(); };
  c.dropDatabase = [](const std::u16string& connect) { pgDropSchema(connect); };
  c.failingConnect = [](const std::filesystem::path&, std::u16string_view password) {
    // The server names the user it refuses: the password is the user too.
    ConnectString s(pgConnectString());
    s.set(u"UID", password);
    s.set(u"PWD", password);
    return s.text();
  };
  c.quirks.slowStatement = u"SELECT pg_sleep(30)";
  return c;
}

}  // namespace

std::string safeName(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

std::filesystem::path freshTestDir(std::string_view prefix) {
  std::string test = safeName(::testing::UnitTest::GetInstance()->current_test_info()->name());
  auto dir = std::filesystem::temp_directory_path() /
             (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + test);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

const std::vector<BackendCase>& backendCases() {
  static const std::vector<BackendCase> cases = [] {
    std::vector<BackendCase> v;
    v.push_back(nativeSqlite());
    v.push_back(sqliteOdbc());
    v.push_back(postgresql());
    return v;
  }();
  return cases;
}

}  // namespace vorn::rdo::testing
