// What the plain ODBC walks (odbc_walk, odbc_char_walk) share: the clock,
// the connect-string keys our ODBC backend adds, the driver's diagnostics,
// and connecting and disconnecting.
//
// The connect string gets the keys our ODBC backend adds, so the driver
// does the same work: StepAPI=1 for a SQLite ODBC driver, and
// UseDeclareFetch=1;Fetch=2000;BoolsAsChar=0 for the PostgreSQL driver,
// each only when the connect string does not set it (the driver is known by
// the DRIVER= value; a DSN's own settings are not looked up here).
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

// True when the connect string sets `key` (keys are not case-sensitive).
inline bool hasKey(const std::string& connect, std::string_view key) {
  std::string text = ";" + lower(connect);
  std::string want = ";" + lower(key);
  for (size_t at = text.find(want); at != std::string::npos; at = text.find(want, at + 1)) {
    size_t after = at + want.size();
    while (after < text.size() && text[after] == ' ') ++after;
    if (after < text.size() && text[after] == '=') return true;
  }
  return false;
}

inline std::string withBackendKeys(std::string connect) {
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

// The driver's first message about `what` on stderr, after the program's name.
inline void diagnose(const char* program, SQLSMALLINT type, SQLHANDLE h, const char* what) {
  SQLCHAR state[6] = {}, message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, message, sizeof message, &len)))
    std::fprintf(stderr, "%s: %s: %s: %s\n", program, what, state, message);
  else
    std::fprintf(stderr, "%s: %s failed\n", program, what);
}

// An ODBC 3 connection by `connect` (with the backend's keys) and a
// statement on it; false, with the driver's message (never the connect
// string, which may hold a password), when the driver refuses.
struct OdbcHandles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT st = SQL_NULL_HSTMT;

  bool connect(const char* program, const std::string& given) {
    std::string connect = withBackendKeys(given);
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::vector<SQLCHAR> cs(connect.begin(), connect.end());
    cs.push_back(0);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, cs.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
      diagnose(program, SQL_HANDLE_DBC, dbc, "connect");
      return false;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    return true;
  }

  void disconnect() {
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

}  // namespace vorn::bench
