/*
 * Turns what the driver and driver manager recorded about a handle into one error. diagnostics()
 * collects the records in order, failureOf() folds them into a single state, native code and
 * joined text, and raiseDiagnostics() redacts that text and raises it. Nothing is kept between
 * calls.
 */
#include "platform/rdo/odbc/odbc_diagnostics.h"

#include <algorithm>

namespace vorn::rdo::odbc {

namespace {

constexpr SQLSMALLINT kMaxRecords = 8;  // a driver that piles up more says nothing new

// Judged by the class, the first two characters: 01000 is a warning, while HY000 and an empty
// state are not.
bool isWarning(const std::string& state) { return state.rfind("01", 0) == 0; }

}  // namespace

std::vector<DiagRecord> diagnostics(SQLSMALLINT type, SQLHANDLE h) {
  std::vector<DiagRecord> out;
  if (h == SQL_NULL_HANDLE) return out;
  for (SQLSMALLINT i = 1; i <= kMaxRecords; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::u16string text(512, u'\0');
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, h, i, state, &native, wide(text.data()),
                                  static_cast<SQLSMALLINT>(text.size()), &length);
    if (!succeeded(rc)) break;
    // The length excludes the terminator, so 511 units fit in the 512 and a length of 512 is read
    // again into 513. Records are read by number, so the same i gives the same record.
    if (length >= static_cast<SQLSMALLINT>(text.size())) {  // longer than the buffer: read it again whole
      text.assign(static_cast<size_t>(length) + 1, u'\0');
      rc = SQLGetDiagRecW(type, h, i, state, &native, wide(text.data()), static_cast<SQLSMALLINT>(text.size()),
                          &length);
      if (!succeeded(rc)) break;
    }
    // A negative length counts as 0, and npos from a text without a NUL loses to the other two
    // bounds.
    text.resize(std::min({static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), text.size(), text.find(u'\0')}));
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u'\0')) text.pop_back();
    DiagRecord r;
    for (SQLWCHAR c : state) {
      if (c == 0) break;
      r.state += static_cast<char>(c < 0x80 ? c : '?');
    }
    r.native = native;
    r.text = std::move(text);
    out.push_back(std::move(r));
  }
  return out;
}

Failure failureOf(SQLSMALLINT type, SQLHANDLE h, std::u16string_view otherwise, std::string_view stateOtherwise) {
  std::vector<DiagRecord> records = diagnostics(type, h);
  Failure f;
  for (const DiagRecord& r : records) {
    // A record with an empty state passes this test but leaves f.state empty, so a later record
    // can still supply both state and native code.
    if (f.state.empty() && !isWarning(r.state)) {
      f.state = r.state;
      f.native = r.native;
    }
    // A text already contained in the joined one is skipped, so a repeated message appears once.
    if (r.text.empty() || f.text.find(r.text) != std::u16string::npos) continue;
    if (!f.text.empty()) f.text += u"; ";
    f.text += r.text;
  }
  if (f.state.empty()) f.state = std::string(stateOtherwise);
  if (f.text.empty()) f.text = std::u16string(otherwise);
  return f;
}

void raiseDiagnostics(SQLSMALLINT type, SQLHANDLE h, const ConnectString& secrets, std::u16string_view otherwise) {
  Failure f = failureOf(type, h, otherwise);
  raiseDbError(f.state, secrets.redact(std::move(f.text)));
}

}  // namespace vorn::rdo::odbc
