// One prepared ODBC statement behind the Statement interface.
//
// Columns are bound (SQLBindCol) to slots, one per row, that the driver
// fills at each fetch. On the SQLite drivers (the connect string makes
// them step, see odbc_connect_string.h) integers, dates and text are bound
// as the UTF-8 text these drivers keep and read here, which spares the
// driver a second parse and its conversion to wide characters; and the
// rows come in batches: up to 64 fetches of one row each, each into the
// next slot (the bind offset), the row's values made or decoded as it
// arrives, so the driver's code and the reader's each run for a batch at a
// time. A batch ends with a row holding a value only the driver can give
// (these drivers read no row of a rowset again), so the cursor is still on
// that row when its values are read. On the PostgreSQL driver a fetch
// brings a rowset of up to 1,000 rows, bound row-wise in at most 1 MiB,
// which the driver serves with about a tenth less work per row than one
// fetch a row; step() then moves within the rowset or batch.
//
// Text and bytes longer than their bound buffer, and the columns a driver
// cannot bind ahead of SQLGetData, are read whole with SQLGetData (on a row
// of a rowset after SQLSetPos has positioned the cursor there): a value is
// never cut short. A value read that way is kept for the row, since a
// driver may hand a column out only once.
//
// The columns of a result are known after execute(). When the result ends
// the cursor is closed at once, so it holds no locks and no server cursor
// while the caller keeps the statement for another execution.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rdo/backend.h"
#include "platform/rdo/odbc/odbc_api.h"
#include "platform/rdo/odbc/odbc_session.h"
#include "platform/rdo/values.h"

namespace vorn::rdo::odbc {

// The ColumnKind of an ODBC SQL data type; types of no kind of their own
// (GUIDs, intervals, a driver's own types) are text.
ColumnKind kindOfSqlType(SQLSMALLINT sqlType);

class OdbcStatement final : public Statement {
 public:
  // `sql`: the text the statement was prepared from.
  OdbcStatement(std::shared_ptr<Session> session, Handle stmt, std::u16string sql);
  ~OdbcStatement() override;
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  int parameterCount() const override { return parameterCount_; }
  void bind(int index, const Variant& value) override;
  void execute() override;
  bool step() override;
  void reset() override;

  int columnCount() const override { return static_cast<int>(columns_.size()); }
  const ColumnInfo& column(int index) const override;
  Variant value(int index) override;
  // Values read with SQLGetData are kept per row, so any order and any number of reads work.
  bool rereadable() const override { return true; }

  int64_t rowsAffected() const override { return rowsAffected_; }

 private:
  // How the values of a column come from the driver.
  enum class Transfer : uint8_t { Long, BigInt, Double, Date, Time, Timestamp, Text, Binary };

  union Fixed {
    SQLINTEGER i32;
    SQLBIGINT i64;
    SQLDOUBLE f64;
    SQL_DATE_STRUCT date;
    SQL_TIME_STRUCT time;
    SQL_TIMESTAMP_STRUCT ts;
  };

  // What a batch does with a column's value as its row is fetched: makes
  // it (integers, dates, the values of no heap block), decodes it into the
  // slot (UTF-8 text), or finds it whole in the slot (other text, bytes).
  enum class Ahead : uint8_t { Made, Decoded, Checked };

  // A column and where its bound value lies in a row's slot (see slots_).
  struct Column {
    ColumnInfo info;
    Transfer transfer = Transfer::Text;
    bool bound = false;
    // Integers and dates bound as the driver's text (SQL_C_CHAR), read
    // here; text of another form is read again as the typed value.
    bool asChars = false;
    // The common forms read without the general path's questions: the
    // SQLite drivers' UTF-8 text, an integer or date as their text, and a
    // SQLite decimal as its text, each when it fits its buffer.
    enum class Fast : uint8_t { None, Utf8Text, Chars, SqliteDecimal };
    Fast fast = Fast::None;
    Ahead ahead = Ahead::Checked;  // in a batch (makeAhead)
    SQLSMALLINT cType = 0;  // the C type it is bound as
    size_t width = 0;       // elements of its value (bytes, or UTF-16 units for SQL_C_WCHAR)
    size_t dataAt = 0;      // the value's offset in a slot
    size_t lengthAt = 0;    // the offset of its length (indicator) in a slot
    size_t unitsAt = 0;     // in a batch, the offset of its decoded UTF-16 text (Ahead::Decoded)
    Fixed read{};                      // a fixed-size value read with SQLGetData
    SQLLEN readIndicator = 0;
    uint64_t cachedRow = 0;            // the row `cached` belongs to; 0 none
    Variant cached;
  };

  struct ParameterSlot {
    Parameter value;
    std::u16string text;  // what a Timestamp binds as text
    SQLLEN indicator = 0;
    SQLINTEGER i32 = 0;
    SQLCHAR bit = 0;
    SQL_TIMESTAMP_STRUCT ts{};
  };

  SQLHSTMT h() const { return stmt_.get(); }
  [[noreturn]] void fail(std::u16string_view otherwise);
  // `atEnd`: the driver has reported the end of the result.
  void closeCursor(bool atEnd = false);

  // The rows fetched last: a rowset of one fetch, or a batch of rows
  // fetched one at a time into successive slots; the current one among them.
  struct Rowset {
    size_t capacity = 1;            // slots
    bool batch = false;             // one fetch per slot (SQL_ATTR_ROW_BIND_OFFSET_PTR)
    SQLULEN fetched = 0;            // rows in the slots
    size_t at = 0;                  // the current row among them
    size_t positioned = 0;          // the row SQLGetData reads (moved there by SQLSetPos)
    std::vector<SQLUSMALLINT> status;
    // A batch that met the end of the result or a failure: what the row
    // after its last one is.
    bool endAfterFailure = false;   // the end, reported as rows maybe missing
    std::exception_ptr failure;     // the fetch's failure
  };

  const unsigned char* slot(size_t r) const { return slots_.data() + r * slotBytes_; }
  const char* charsOf(const Column& c, size_t r) const {
    return reinterpret_cast<const char*>(slot(r) + c.dataAt);
  }
  SQLLEN lengthOf(const Column& c, size_t r) const {
    SQLLEN n;
    std::memcpy(&n, slot(r) + c.lengthAt, sizeof n);
    return n;
  }
  // Whether a bound value of `length` lies in its buffer whole.
  static bool whole(const Column& c, SQLLEN length);

  // odbc_fetch.cpp
  bool fetchRowset();
  bool fetchBatch();
  [[noreturn]] void fetchFailed();
  bool endedByAnotherFailure() const;
  bool endOfResult();
  void positionForGetData();

  // odbc_columns.cpp
  void describeColumns(SQLSMALLINT count);
  std::u16string attributeText(SQLUSMALLINT column, SQLUSMALLINT field);
  std::optional<DeclaredType> declaredTypeOf(SQLUSMALLINT column);
  void bindColumns();
  size_t rowsetRowsFor(size_t rowBytes) const;
  size_t batchRowsFor(size_t rowBytes) const;
  Variant slotValue(const Column& c, size_t r) const;
  Variant driverValue(int index);
  bool makeAhead(size_t r);
  bool nullReadAgain(const Column& c) const;
  bool batchable() const;
  Variant fixedValue(const Column& c, const Fixed& f) const;
  Variant charsValue(const Column& c, std::string_view text) const;
  Variant typedValue(int index);
  Variant charsOrTypedValue(int index, std::string_view whole);
  Variant generalValue(int index);
  Variant utf8TextValue(int index, std::string_view whole);
  Variant readWithGetData(int index);
  Variant readFixed(int index);
  std::optional<std::u16string> readText(int index);
  std::optional<std::vector<uint8_t>> readBytes(int index);
  Variant textValue(const Column& c, std::u16string text) const;

  std::shared_ptr<Session> session_;
  Handle stmt_;
  std::u16string sql_;
  // The SQLite drivers, stepping, run a statement without parameters again
  // from where its last result was left rather than from its first row,
  // unless that result was read to its end: such a statement is prepared
  // again before it runs (its bindings stay).
  bool prepareAgain_ = false;
  int parameterCount_ = 0;
  std::vector<std::unique_ptr<ParameterSlot>> parameters_;
  std::vector<Column> columns_;  // never resized while bound: the driver holds pointers into it
  bool executed_ = false;
  bool cursorOpen_ = false;
  bool onRow_ = false;
  Rowset rowset_;
  // The bound values of every row of the rowset or batch, row after row
  // (row-wise binding: a slot of slotBytes_ per row); in a batch the
  // driver writes slot r at the offset bindOffset_ = r * slotBytes_.
  std::vector<unsigned char> slots_;
  size_t slotBytes_ = 0;
  SQLULEN bindOffset_ = 0;
  // A batch's values of the columns of Ahead::Made, made as each row is
  // fetched (capacity x columns; Empty: to be read from the driver).
  std::vector<Variant> cells_;
  uint64_t row_ = 0;  // serial of the current row, for values kept per row
  uint64_t failuresAtExecute_ = 0;
  int64_t rowsAffected_ = -1;
  int32_t timeoutSet_ = 0;  // the SQL_ATTR_QUERY_TIMEOUT given to the driver
};

}  // namespace vorn::rdo::odbc
