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
  c.quirks.decimalKeepsScale = false;
  c.quirks.refusesSecondStatement = true;
  return c;
}

}  // namespace

const std::vector<BackendCase>& backendCases() {
  static const std::vector<BackendCase> cases = [] {
    std::vector<BackendCase> v;
    v.push_back(nativeSqlite());
    // ODBC cases ("sqlite-odbc", "postgresql") go here, one push_back each.
    return v;
  }();
  return cases;
}

}  // namespace vorn::rdo::testing
