// The classes of the data-access object model (see vorn/rdo/rdo.h). Each is
// a host-model object (member table, the usual 438/450/383 answers) and
// counts as a live object of the library's server.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/model_object.h"
#include "platform/rdo/backend.h"
#include "vorn/component/server.h"

namespace vorn::rdo {

ServerModule& serverModule();

// Every object of this layer is used by one thread at a time, and so are
// the references to it: their counts take no locked instructions.
class RdoObject : public host::ModelObject {
 protected:
  RdoObject() { countOnOneThread(); }

 private:
  ModuleCount count_{serverModule()};
};

class RdoConnection;
class RdoResultset;

class RdoEnvironment final : public RdoObject {
 public:
  const host::MemberTable& table() const override;
  int32_t loginTimeout = 15;
};

class RdoEngine final : public RdoObject {
 public:
  RdoEngine();
  const host::MemberTable& table() const override;
  RdoEnvironment& environment() { return *environment_; }

 private:
  Ref<RdoEnvironment> environment_;
};

// The columns of a result set, seen as rdoColumns (SQL type codes) or as
// Fields (the data control's type codes).
class RdoColumns;

class RdoColumn final : public RdoObject {
 public:
  RdoColumn(RdoResultset* owner, int index, bool fieldCodes) : owner_(owner), index_(index), fieldCodes_(fieldCodes) {}
  const host::MemberTable& table() const override { return memberTable(); }
  static const host::MemberTable& memberTable();
  // Value (the read of every value of a walk) without the table's lookup.
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override;
  Variant value() const;
  const ColumnInfo& info() const;
  void detach() noexcept { owner_ = nullptr; }

 private:
  RdoResultset& owner() const;
  RdoResultset* owner_;
  int index_;
  bool fieldCodes_;
};

class RdoColumns final : public RdoObject {
 public:
  RdoColumns(RdoResultset* owner, bool fieldCodes) : owner_(owner), fieldCodes_(fieldCodes) {}
  const host::MemberTable& table() const override;
  RdoColumn& item(const Variant& key);
  int32_t count() const;
  void rebuild(int n);  // one column object per result column
  void detach() noexcept;

 private:
  RdoResultset& owner() const;
  RdoColumn& itemByKey(const Variant& key);  // a name, or a position of another kind
  RdoResultset* owner_;
  bool fieldCodes_;
  std::vector<Ref<RdoColumn>> columns_;
};

class RdoResultset final : public RdoObject {
 public:
  // Runs `sql` with `params` on `conn` and positions on the first row.
  RdoResultset(Ref<RdoConnection> conn, std::u16string sql, std::vector<Variant> params, int16_t type,
               int16_t lockType);
  // Takes over a statement already executed (the connection's Execute).
  RdoResultset(Ref<RdoConnection> conn, std::u16string sql, std::vector<Variant> params,
               std::unique_ptr<Statement> executed);
  ~RdoResultset() override;
  const host::MemberTable& table() const override { return memberTable(); }
  static const host::MemberTable& memberTable();
  // rdoColumns(i) and Fields(i) (once per value of a walk), EOF and
  // MoveNext (once per row) without the table's lookup.
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override;

  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  void moveFirst();
  void moveNext();
  void movePrevious();
  void moveLast();
  int32_t absolutePosition() const;
  void setAbsolutePosition(int32_t p);
  int32_t rowCount();
  void requery();
  void close() noexcept;
  bool closed() const noexcept { return !stmt_; }

  int columnCount() const {
    requireOpen();
    return static_cast<int>(columns_.size());
  }
  const ColumnInfo& column(int i) const;
  int columnIndex(std::u16string_view name) const;  // -1 when absent
  Variant value(int i) {
    requireRow();
    if (rereadable_) return stmt_->value(i);
    return keptValue(i);
  }
  // value(i)'s text appended, when the backend writes it without making
  // the value (Statement::appendText); false, nothing appended, otherwise.
  bool appendText(int i, std::u16string& out);
  RdoConnection& connection() const { return *conn_; }
  const std::u16string& sql() const { return sql_; }
  // 40060: the result set (or a column of it) used after Close.
  [[noreturn]] static void raiseClosed();

 private:
  Variant columnsView(const Ref<RdoColumns>& view, std::span<Variant> index);
  Variant eofValue() const;
  Variant keptValue(int i);
  void attach();
  void moveNextFromStart();  // from before the first row onto it
  void start();             // (re)executes; before the first row
  bool advance();           // one row forward
  void seek(int64_t row);   // 0 = before the first row; stops at the end
  void requireOpen() const {
    if (!stmt_) raiseClosed();
  }
  void requireRow() const {
    requireOpen();
    if (bof_ || eof_) raiseNoRow();
  }
  [[noreturn]] static void raiseNoRow();

  Ref<RdoConnection> conn_;
  std::u16string sql_;
  std::vector<Variant> params_;
  std::unique_ptr<Statement> stmt_;
  std::vector<ColumnInfo> columns_;
  int16_t type_ = 0, lockType_ = 1;
  int64_t pos_ = 0;  // current row number, 1-based; 0 before the first
  bool bof_ = true, eof_ = true;
  std::optional<int64_t> count_;
  std::vector<Variant> row_;
  size_t filled_ = 0;  // values of the current row read so far (in column order)
  bool rereadable_ = false;  // the backend reads any column any time: nothing is kept
  Ref<RdoColumns> rdoColumns_, fields_;
};

// A position, as a walk gives it, found at once: the columns are those of
// the result.
inline RdoColumn& RdoColumns::item(const Variant& key) {
  if (const auto* small = key.getIf<int16_t>();
      small && owner_ && !owner_->closed() && *small >= 0 && static_cast<size_t>(*small) < columns_.size())
    return *columns_[static_cast<size_t>(*small)];
  return itemByKey(key);
}

class RdoQuery;

class RdoConnection final : public RdoObject {
 public:
  RdoConnection(std::unique_ptr<Connection> backend, std::u16string connect);
  ~RdoConnection() override;
  const host::MemberTable& table() const override;

  Connection& backend() const;
  std::unique_ptr<Statement> run(const std::u16string& sql, const std::vector<Variant>& params);
  Ref<RdoResultset> openResultset(const std::u16string& source, std::vector<Variant> params, int16_t type,
                                  int16_t lockType);
  Variant execute(const std::u16string& sql, const std::vector<Variant>& params);
  void close() noexcept;
  bool open() const noexcept { return backend_ != nullptr; }
  const std::u16string& connectText() const { return connect_; }  // password removed
  bool opensWith(std::u16string_view connect) const { return given_ == connect; }
  int64_t rowsAffected = -1;
  int32_t queryTimeout = 0;

  // Result sets register so that Close closes them first.
  void enlist(RdoResultset* rs);
  void delist(RdoResultset* rs) noexcept;

 private:
  std::unique_ptr<Connection> backend_;
  std::u16string given_;    // as the caller gave it, compared only
  std::u16string connect_;  // for display
  std::vector<RdoResultset*> resultsets_;
};

class RdoParameter final : public RdoObject {
 public:
  const host::MemberTable& table() const override;
  Variant value;
  std::u16string name;
};

class RdoParameters final : public RdoObject {
 public:
  const host::MemberTable& table() const override;
  std::vector<Ref<RdoParameter>> items;
};

class RdoQuery final : public RdoObject {
 public:
  RdoQuery(Ref<RdoConnection> conn, std::u16string name, std::u16string sql);
  const host::MemberTable& table() const override;
  void setSql(std::u16string sql);
  std::vector<Variant> values() const;

  Ref<RdoConnection> conn;
  std::u16string name;
  std::u16string sql;
  Ref<RdoParameters> parameters;
  int64_t rowsAffected = -1;
};

// Number of '?' placeholders outside quoted text and comments.
int countPlaceholders(std::u16string_view sql);

}  // namespace vorn::rdo
