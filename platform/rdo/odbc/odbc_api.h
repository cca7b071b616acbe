// The ODBC API as the ODBC backend uses it: the one process-wide
// environment, owned handles, and the one place where text crosses into and
// out of the wide calls.
//
// unixODBC's SQLWCHAR is a 16-bit unit holding UTF-16, which is the layer's
// own string: text passes as it is, without conversion, and a length in
// SQLWCHARs is a length in char16_t.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::rdo::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must be built with 16-bit SQLWCHAR (UTF-16)");

// The environment of the process (ODBC 3 behaviour), allocated on first use
// and kept until the process ends. Fails with 40002 when the driver manager
// cannot allocate it.
SQLHENV environment();

// Text handed to a wide call. The calls that take SQLWCHAR* without const
// only read it.
inline SQLWCHAR* wide(std::u16string_view s) {
  return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(s.data()));
}
inline SQLWCHAR* wide(char16_t* s) { return reinterpret_cast<SQLWCHAR*>(s); }

// A connection handle of the environment, or SQL_NULL_HDBC.
//
// For a driver without the wide calls (Debian's SQLite3 driver is one),
// unixODBC converts the text of our wide calls into the codeset of the
// locale in force when the connection handle is allocated. The handle is
// allocated under a UTF-8 locale of the calling thread when `utf8` is set
// (the SQLite drivers, which speak UTF-8) or when the process's codeset is
// plain ASCII (the "C" locale, which cannot carry any other character);
// otherwise the process's own codeset stays.
SQLHDBC allocateConnection(bool utf8);

// The length of a text for a wide call; a text too long to state fails
// with 40002 (HY090) rather than being cut.
SQLINTEGER wideLength(std::u16string_view s);

// An ODBC handle freed with its owner.
class Handle {
 public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE h) : type_(type), h_(h) {}
  ~Handle() { release(); }
  Handle(Handle&& o) noexcept : type_(o.type_), h_(o.h_) { o.h_ = SQL_NULL_HANDLE; }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      release();
      type_ = o.type_;
      h_ = o.h_;
      o.h_ = SQL_NULL_HANDLE;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  SQLHANDLE get() const { return h_; }
  SQLSMALLINT type() const { return type_; }
  explicit operator bool() const { return h_ != SQL_NULL_HANDLE; }

 private:
  void release() {
    if (h_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, h_);
    h_ = SQL_NULL_HANDLE;
  }
  SQLSMALLINT type_ = SQL_HANDLE_STMT;
  SQLHANDLE h_ = SQL_NULL_HANDLE;
};

inline bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace vorn::rdo::odbc
