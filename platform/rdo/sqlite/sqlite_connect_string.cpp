/*
 * Decides whether a connect string is meant for the SQLite backend and extracts the file path and
 * create flag. Both entry points try the plain path form first and parse key=value pairs only when
 * it fails, so they agree on how a string is read.
 */
#include "platform/rdo/sqlite/sqlite_connect_string.h"

#include <array>

#include "platform/rdo/errors.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::sqlite {

namespace {

std::u16string_view trimBlanks(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

bool endsWithFolded(std::u16string_view s, std::u16string_view suffix) {
  // The strict comparison demands something before the suffix: ".db" alone does not match.
  return s.size() > suffix.size() && namesEqual(s.substr(s.size() - suffix.size()), suffix);
}

// A path to a database file rather than "key=value" pairs: no ";", and an
// "=" only inside the path (after a separator), ending in a database file
// extension.
bool isPlainPath(std::u16string_view s) {
  s = trimBlanks(s);
  if (s.find(u';') != std::u16string_view::npos) return false;
  size_t eq = s.find(u'=');
  // "SQLITE=C:\x.db" has no separator before its "=", so it is a pair; "C:\a=b.db" has one and
  // stays a path.
  if (eq != std::u16string_view::npos && s.substr(0, eq).find_first_of(u"/\\") == std::u16string_view::npos)
    return false;
  static constexpr std::array<std::u16string_view, 3> kExtensions = {u".db", u".sqlite", u".sqlite3"};
  for (auto ext : kExtensions)
    if (endsWithFolded(s, ext)) return true;
  return false;
}

bool isYes(std::u16string_view v) {
  return namesEqual(v, u"yes") || namesEqual(v, u"true") || namesEqual(v, u"on") || v == u"1";
}

}  // namespace

bool isSqliteConnectString(std::u16string_view connect) {
  return isPlainPath(connect) || ConnectString(connect).has(u"SQLITE");
}

SqliteTarget sqliteTarget(std::u16string_view connect) {
  SqliteTarget t;
  if (isPlainPath(connect)) {
    t.path = trimBlanks(connect);
    // create stays false here, so a plain path cannot ask for a new file.
    return t;
  }
  ConnectString cs(connect);
  t.path = cs.get(u"SQLITE");
  t.create = isYes(cs.get(u"Create"));
  return t;
}

}  // namespace vorn::rdo::sqlite
