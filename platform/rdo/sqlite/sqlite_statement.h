// One prepared SQLite statement behind the Statement interface.
//
// execute() resets the statement and takes the first step, so an error of
// the statement itself (a constraint, a lock) is reported by execute();
// step() then hands out the row already read before stepping further. Rows
// are never collected: only the current one exists. When the result ends
// the statement is reset at once, so it holds no lock on the database while
// the caller keeps it for another execution.
#pragma once

#include <memory>
#include <vector>

#include "platform/rdo/backend.h"
#include "platform/rdo/sqlite/sqlite_database.h"

namespace vorn::rdo::sqlite {

class SqliteStatement final : public Statement {
 public:
  SqliteStatement(std::shared_ptr<Database> db, sqlite3_stmt* stmt);
  ~SqliteStatement() override;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  int parameterCount() const override;
  void bind(int index, const Variant& value) override;
  void execute() override;
  bool step() override;
  void reset() override;

  int columnCount() const override { return static_cast<int>(columns_.size()); }
  const ColumnInfo& column(int index) const override;
  Variant value(int index) override;
  bool rereadable() const override { return true; }
  bool appendText(int index, std::u16string& out) override;

  int64_t rowsAffected() const override { return rowsAffected_; }

 private:
  enum class State : uint8_t {
    NotRun,     // never executed
    FirstRow,   // executed; the first row is read but step() has not shown it yet
    OnRow,      // a current row
    Ended,      // no (more) rows; step() keeps answering false
  };

  void describeColumns();
  void finishResult();  // at the end of the rows: count the changes, release locks
  [[noreturn]] void failStep(int rc);

  std::shared_ptr<Database> db_;
  sqlite3_stmt* stmt_;
  std::vector<ColumnInfo> columns_;
  State state_ = State::NotRun;
  int64_t totalChangesBefore_ = 0;
  int64_t rowsAffected_ = -1;
};

}  // namespace vorn::rdo::sqlite
