/*
 * Works out which driver a connect string leads to and fills in the driver settings the user left
 * open. odbcTarget() finds the driver's name and file, familyOf() turns them into a family, and
 * the family decides which keys are added. Settings answers whether a key is already set; it
 * refers to the same ConnectString that is being extended, so a lookup also sees keys added before
 * it. Ini files are read only through the ProfileReader passed in, for which systemProfiles()
 * supplies the odbcinst one.
 */
#include "platform/rdo/odbc/odbc_connect_string.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/rdo/odbc/odbc_api.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::odbc {

namespace {

// SQLGetPrivateProfileStringW lives in libodbcinst, which the driver
// manager loads for itself; it is looked up there once.
using GetProfileW = int (*)(const SQLWCHAR*, const SQLWCHAR*, const SQLWCHAR*, SQLWCHAR*, int, const SQLWCHAR*);

// The lookup runs on the first call and its result is kept, a null one included, so a missing
// library is not tried again. The library handle is never closed, which keeps the pointer valid.
GetProfileW profileFunction() {
  static const GetProfileW fn = [] {
    for (const char* lib : {"libodbcinst.so.2", "libodbcinst.so"}) {
      if (void* h = dlopen(lib, RTLD_NOW | RTLD_LOCAL)) {
        if (void* sym = dlsym(h, "SQLGetPrivateProfileStringW")) return reinterpret_cast<GetProfileW>(sym);
      }
    }
    return GetProfileW{};
  }();
  return fn;
}

std::u16string lowerAscii(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

bool contains(std::u16string_view haystack, std::u16string_view needle) {
  return haystack.find(needle) != std::u16string_view::npos;
}

DriverFamily familyOf(std::u16string_view nameAndFile) {
  std::u16string s = lowerAscii(nameAndFile);
  if (contains(s, u"sqlite")) return DriverFamily::Sqlite;
  if (contains(s, u"psqlodbc") || contains(s, u"postgres")) return DriverFamily::PostgreSql;
  return DriverFamily::Other;
}

// Where the user may have set a driver's key.
struct Settings {
  const ConnectString& connect;
  const ProfileReader& profiles;
  std::u16string dsn;     // "" when the connect string names a driver
  std::u16string driver;  // the driver's name in odbcinst.ini; "" when given as a file

  // The first source with a value wins: connect string, then DSN, then driver. A key present in
  // the connect string ends the search even if its value is empty.
  std::u16string value(std::u16string_view key) const {
    if (connect.has(key)) return connect.get(key);
    if (!dsn.empty())
      if (std::u16string v = profiles(dsn, key, u"odbc.ini"); !v.empty()) return v;
    if (!driver.empty())
      if (std::u16string v = profiles(driver, key, u"odbcinst.ini"); !v.empty()) return v;
    return {};
  }
  bool has(std::u16string_view key) const {
    if (connect.has(key)) return true;
    return !value(key).empty();
  }
  bool hasAny(std::initializer_list<std::u16string_view> keys) const {
    return std::any_of(keys.begin(), keys.end(), [&](std::u16string_view k) { return has(k); });
  }
};

bool looksLikeFile(std::u16string_view driver) { return contains(driver, u"/"); }

}  // namespace

ProfileReader systemProfiles() {
  return [](std::u16string_view section, std::u16string_view key, std::u16string_view file) -> std::u16string {
    GetProfileW fn = profileFunction();
    if (!fn || section.empty()) return {};
    // The views need not end in a null character, which the C function relies on, so they are
    // copied into strings.
    std::u16string s(section), k(key), f(file);
    std::array<char16_t, 1024> buf{};
    static constexpr char16_t kNone[] = u"";
    int n = fn(wide(s.data()), wide(k.data()), reinterpret_cast<const SQLWCHAR*>(kNone), wide(buf.data()),
               static_cast<int>(buf.size()), wide(f.data()));
    if (n <= 0) return {};
    // The count is capped at 1023, the buffer less its terminator, in case the function reports
    // more than it stored.
    return std::u16string(buf.data(), std::min(static_cast<size_t>(n), buf.size() - 1));
  };
}

OdbcTarget odbcTarget(std::u16string_view text, const ProfileReader& profiles) {
  OdbcTarget t;
  t.connect = ConnectString(text);  // drops a leading "ODBC;"
  const ConnectString& c = t.connect;

  std::u16string dsn;
  std::u16string driver = c.get(u"DRIVER");
  if (!c.has(u"DRIVER")) {
    // The DSN is looked at only without a DRIVER key; otherwise dsn stays empty and Settings skips
    // odbc.ini.
    dsn = c.has(u"DSN") ? c.get(u"DSN") : std::u16string(u"Default");
    driver = profiles(dsn, u"Driver", u"odbc.ini");
  }
  std::u16string file = looksLikeFile(driver) ? driver : profiles(driver, u"Driver", u"odbcinst.ini");
  t.driver = driver.empty() ? dsn : driver;
  t.family = familyOf(driver + u" " + file);

  Settings set{c, profiles, dsn, looksLikeFile(driver) ? std::u16string() : driver};
  switch (t.family) {
    case DriverFamily::Sqlite:
      if (!set.has(u"StepAPI")) t.connect.set(u"StepAPI", u"1");
      break;
    case DriverFamily::PostgreSql: {
      // "CX" packs the driver's flags, UseDeclareFetch and BoolsAsChar among them.
      bool flags = set.has(u"CX");
      // Fetch is added only along with UseDeclareFetch; a user who set the latter, even to 1,
      // keeps the driver's own row count.
      if (!flags && !set.hasAny({u"UseDeclareFetch", u"B6"})) {
        t.connect.set(u"UseDeclareFetch", u"1");
        if (!set.hasAny({u"Fetch", u"A7"})) t.connect.set(u"Fetch", fromUtf8(std::to_string(kPostgresFetchRows)));
      }
      if (!flags && !set.hasAny({u"BoolsAsChar", u"B9"})) t.connect.set(u"BoolsAsChar", u"0");
      std::u16string declare = set.has(u"UseDeclareFetch") ? set.value(u"UseDeclareFetch") : set.value(u"B6");
      // Cursors are assumed unless the setting is exactly "0": B6=0 gives false, the "1" added
      // above gives true, and CX gives true without being decoded.
      t.serverCursors = flags || declare.empty() || declare != u"0";
      std::u16string pqopt = lowerAscii(set.has(u"pqopt") ? set.value(u"pqopt") : set.value(u"D5"));
      t.loginTimeoutAttribute = !contains(pqopt, u"connect_timeout");
      // A pqopt of the user's replaces the bounds as a whole; the two are not merged.
      if (!set.hasAny({u"pqopt", u"D5"})) t.connect.set(u"pqopt", kPostgresSocketBounds);
      break;
    }
    case DriverFamily::Other: break;
  }
  return t;
}

}  // namespace vorn::rdo::odbc
