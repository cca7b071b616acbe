// Connection (VornRdo.Connection): a database connection whose Execute
// returns a record set, for callers written against that kind of object
// (the bulletin board's pages). It opens the same connect strings as the
// rdoConnection (native SQLite for "SQLITE=<path>", ODBC otherwise) and
// hands out the same result sets, which serve as its record sets: EOF, BOF,
// MoveNext, Fields(name or index).Value (also rs("name")), Fields.Count,
// Close. See docs/rdo.md.
#pragma once

#include <string>

#include "platform/rdo/objects.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo {

class RecordConnection final : public RdoObject {
 public:
  ~RecordConnection() override;
  const host::MemberTable& table() const override;

  void open(std::u16string connect);
  void close() noexcept;
  bool isOpen() const noexcept { return conn_ && conn_->open(); }
  RdoConnection& connection() const;

  // ConnectionString as set or opened with, password replaced by "****".
  std::u16string connectText() const;
  std::u16string given;             // as set, used by Open without arguments
  int32_t timeout = 15;             // ConnectionTimeout: seconds to connect
  int32_t mode = 0;                 // Mode: 1 opens read-only
  int32_t transactionLevel = 0;

 private:
  Ref<RdoConnection> conn_;
};

const ServerClass& recordConnectionClass();
VORNRDO_INTERNAL Ref<Dispatch> createRecordConnection();

}  // namespace vorn::rdo
