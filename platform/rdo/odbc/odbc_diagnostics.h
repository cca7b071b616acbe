// The diagnostic records of an ODBC handle, and the database error made of
// them.
//
// An error carries the SQLSTATE of the first record that is not a warning
// and the texts of all records (the driver manager's and the driver's, as
// they wrote them, "[unixODBC]..." prefixes included), every password of the
// connect string removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rdo/errors.h"
#include "platform/rdo/odbc/odbc_api.h"

namespace vorn::rdo::odbc {

struct DiagRecord {
  std::string state;  // five characters
  SQLINTEGER native = 0;
  std::u16string text;
};

// The records of the last call on the handle (at most a handful).
std::vector<DiagRecord> diagnostics(SQLSMALLINT type, SQLHANDLE h);

// What the records of a failed call say: the state of the first record
// that is not a warning, its native code, and the texts of all records.
// `otherwise` is the text when the driver left no record, and
// `stateOtherwise` the state when no record has one of an error (the
// driver manager reports a driver it cannot load as the warning 01000).
struct Failure {
  std::string state;
  SQLINTEGER native = 0;
  std::u16string text;
};
Failure failureOf(SQLSMALLINT type, SQLHANDLE h, std::u16string_view otherwise,
                  std::string_view stateOtherwise = "HY000");

// 40002 with the failure of the handle, passwords removed.
[[noreturn]] void raiseDiagnostics(SQLSMALLINT type, SQLHANDLE h, const ConnectString& secrets,
                                   std::u16string_view otherwise);

}  // namespace vorn::rdo::odbc
