// The open SQLite database that a connection and its statements share.
//
// Statements keep the database alive: a statement may outlive its
// connection object, and the handle closes when the last of them goes
// (sqlite3_close_v2). Every failure leaves through fail(): the SQLSTATE of
// the result code, SQLite's own message, passwords of the connect string
// removed.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rdo/errors.h"

namespace vorn::rdo::sqlite {

// The SQLSTATE of an (extended) SQLite result code.
std::string_view sqlStateOf(int resultCode);

struct Database {
  sqlite3* handle = nullptr;
  ConnectString connect;  // kept only to remove its passwords from messages
  bool readOnly = false;
  // The file keeps its text as UTF-8 (SQLite's default); statements then
  // decode text values themselves (sqlite_statement.cpp).
  bool utf8 = true;

  // QueryTimeout: while a statement steps, SQLite's progress handler ends
  // it (SQLITE_INTERRUPT) once `deadline` has passed; `timedOut` tells that
  // interrupt from any other.
  int32_t queryTimeout = 0;  // seconds; 0 none
  std::chrono::steady_clock::time_point deadline;
  bool timedOut = false;
  void setQueryTimeout(int32_t seconds);
  // Starts the clock of one execute or fetch.
  void startClock();
  // 40002 HYT00 when the last step ran out of time.
  void failIfTimedOut(int resultCode) const;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { sqlite3_close_v2(handle); }

  // SQLite's message for the latest call on the handle, passwords removed.
  std::u16string message() const;
  // 40002 with `state` (the result code's own when empty) and message().
  [[noreturn]] void fail(int resultCode, std::string_view state = {}) const;
  // 40002 with a message of our own.
  [[noreturn]] void failWith(std::string_view state, std::u16string text) const;
};

}  // namespace vorn::rdo::sqlite
