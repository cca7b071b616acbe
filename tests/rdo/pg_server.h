// The PostgreSQL server of the tests and the ODBC drivers of this machine.
//
// The server is the one scripts/pg_start.sh starts (scripts/test.sh passes
// its connect string in VORN_TEST_PG; without it, the script's default is
// tried). When it cannot be reached the PostgreSQL tests are skipped with
// the reason, unless VORN_TEST_PG_REQUIRED=1 (CI), where they fail.
//
// Each test gets a schema of its own: pgFreshSchema() creates it and
// returns a connect string whose ConnSettings puts it first on the search
// path; pgDropSchema() removes it with everything in it.
//
// (Header only: the test binary is built from its *_test.cpp files and the
// backend list.)
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rdo/backend.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/odbc/odbc_connect_string.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {

// What scripts/pg_start.sh prints when nothing is set.
inline constexpr std::u16string_view kPgDefaultConnect =
    u"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=54329;DATABASE=vorn_test;UID=vorn_test;PWD=vorn_test_pw";
inline constexpr std::u16string_view kPgSearchPath = u"SET search_path TO ";

// The connect string of the test server, without a schema of its own.
inline std::u16string pgConnectString() {
  const char* env = std::getenv("VORN_TEST_PG");
  return env && *env ? fromUtf8(env) : std::u16string(kPgDefaultConnect);
}

inline bool pgRequired() {
  const char* env = std::getenv("VORN_TEST_PG_REQUIRED");
  return env && std::string_view(env) == "1";
}

inline std::unique_ptr<Connection> pgOpen(std::u16string_view connect) {
  ConnectOptions o;
  o.connect = std::u16string(connect);
  o.loginTimeout = 5;
  return connectOdbc(o);
}

inline void pgRun(std::u16string_view sql) {
  auto cn = pgOpen(pgConnectString());
  cn->prepare(sql)->execute();
}

// The driver is listed in odbcinst.ini.
inline bool odbcDriverInstalled(std::u16string_view name) {
  return !odbc::systemProfiles()(name, u"Driver", u"odbcinst.ini").empty();
}

// "" when the driver is installed; else why its tests are skipped.
inline std::string odbcDriverSkipReason(std::u16string_view name) {
  if (odbcDriverInstalled(name)) return {};
  return "the ODBC driver \"" + toUtf8(name) + "\" is not installed (odbcinst -q -d lists the installed ones)";
}

// "" when the server answers (or is required: its tests then fail with the
// connection's error); else why its tests are skipped. Asked once.
inline std::string pgSkipReason() {
  static const std::string reason = []() -> std::string {
    if (pgRequired()) return {};
    if (std::string why = odbcDriverSkipReason(u"PostgreSQL Unicode"); !why.empty()) return why;
    try {
      pgOpen(pgConnectString());
      return {};
    } catch (const AutomationError& e) {
      return "no PostgreSQL server for the tests (start it with scripts/pg_start.sh): " + toUtf8(e.description());
    }
  }();
  return reason;
}

inline std::u16string pgFreshSchema() {
  static std::atomic<int> serial{0};
  std::u16string schema = fromUtf8("vorn_t_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  pgRun(u"DROP SCHEMA IF EXISTS " + schema + u" CASCADE");
  pgRun(u"CREATE SCHEMA " + schema);
  ConnectString c(pgConnectString());
  c.set(u"ConnSettings", std::u16string(kPgSearchPath) + schema);
  return c.text();
}

inline void pgDropSchema(const std::u16string& connect) {
  std::u16string settings = ConnectString(connect).get(u"ConnSettings");
  if (settings.rfind(kPgSearchPath, 0) != 0) return;
  std::u16string schema = settings.substr(kPgSearchPath.size());
  // Only the names pgFreshSchema() makes: the name goes into the statement.
  if (schema.rfind(u"vorn_t_", 0) != 0 ||
      schema.find_first_not_of(u"abcdefghijklmnopqrstuvwxyz_0123456789") != std::u16string::npos)
    return;
  pgRun(u"DROP SCHEMA IF EXISTS " + schema + u" CASCADE");
}

}  // namespace vorn::rdo::testing
