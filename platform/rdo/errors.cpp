// Connect strings and the database error of the data-access layer.
//
// A connect string is "key=value" pairs separated by ";"; a value in braces
// may hold ";" and "=", and "}}" inside braces stands for one "}". The
// password values it holds are what redact() removes from every message
// before an error leaves the layer.
#include "platform/rdo/errors.h"

#include <algorithm>

#include "vorn/automation/ustring.h"

namespace vorn::rdo {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimBlanks(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isPasswordKey(std::u16string_view key) { return namesEqual(key, u"PWD") || namesEqual(key, u"PASSWORD"); }

bool needsBraces(std::u16string_view v) {
  if (v.empty()) return false;
  return v.find_first_of(u";{}") != std::u16string_view::npos || isBlank(v.front()) || isBlank(v.back());
}

// The value as written inside braces: every "}" doubled.
std::u16string escapedForBraces(std::u16string_view v) {
  std::u16string out;
  for (char16_t c : v) {
    out += c;
    if (c == u'}') out += u'}';
  }
  return out;
}

std::u16string braced(std::u16string_view v) { return u"{" + escapedForBraces(v) + u"}"; }

}  // namespace

ConnectString::ConnectString(std::u16string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  // A leading "ODBC;" names the kind of connection, not an attribute.
  {
    size_t semi = text.find(u';');
    std::u16string_view first = trimBlanks(text.substr(0, semi));
    if (namesEqual(first, u"ODBC")) i = semi == std::u16string_view::npos ? n : semi + 1;
  }
  while (i < n) {
    while (i < n && (isBlank(text[i]) || text[i] == u';')) ++i;
    if (i >= n) break;
    size_t keyStart = i;
    while (i < n && text[i] != u'=' && text[i] != u';') ++i;
    std::u16string key(trimBlanks(text.substr(keyStart, i - keyStart)));
    if (i >= n || text[i] == u';') {
      pairs_.emplace_back(std::move(key), std::u16string());
      continue;
    }
    ++i;  // '='
    while (i < n && isBlank(text[i])) ++i;
    std::u16string value;
    if (i < n && text[i] == u'{') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == u'}') {
          if (i + 1 < n && text[i + 1] == u'}') {
            value += u'}';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (closed) {
        // Anything between the closing brace and the next ";" stays with
        // the value rather than being lost.
        size_t restStart = i;
        while (i < n && text[i] != u';') ++i;
        value += trimBlanks(text.substr(restStart, i - restStart));
      }
    } else {
      size_t valueStart = i;
      while (i < n && text[i] != u';') ++i;
      value = trimBlanks(text.substr(valueStart, i - valueStart));
    }
    pairs_.emplace_back(std::move(key), std::move(value));
  }
}

bool ConnectString::has(std::u16string_view key) const {
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& p) { return namesEqual(p.first, key); });
}

std::u16string ConnectString::get(std::u16string_view key) const {
  for (const auto& p : pairs_)
    if (namesEqual(p.first, key)) return p.second;
  return {};
}

void ConnectString::set(std::u16string_view key, std::u16string_view value) {
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& p) { return namesEqual(p.first, key); });
  if (it == pairs_.end()) {
    pairs_.emplace_back(std::u16string(key), std::u16string(value));
    return;
  }
  it->second = std::u16string(value);
  // Later repetitions of the key would contradict the value just set.
  pairs_.erase(std::remove_if(std::next(it), pairs_.end(), [&](const auto& p) { return namesEqual(p.first, key); }),
               pairs_.end());
}

void ConnectString::remove(std::u16string_view key) {
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [&](const auto& p) { return namesEqual(p.first, key); }),
               pairs_.end());
}

std::u16string ConnectString::text() const {
  std::u16string out;
  for (const auto& [key, value] : pairs_) {
    if (!out.empty()) out += u';';
    out += key;
    out += u'=';
    out += needsBraces(value) ? braced(value) : value;
  }
  return out;
}

std::u16string ConnectString::redact(std::u16string message) const {
  // Every password as given and as written in braces (its "}" doubled),
  // replaced in one pass with the longest match first, so no part of one
  // password survives next to another.
  std::vector<std::u16string> secrets;
  for (const auto& [key, value] : pairs_) {
    if (!isPasswordKey(key) || value.empty()) continue;
    secrets.push_back(value);
    if (value.find(u'}') != std::u16string::npos) secrets.push_back(escapedForBraces(value));
  }
  if (secrets.empty()) return message;
  std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::u16string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size();) {
    auto hit = std::find_if(secrets.begin(), secrets.end(),
                            [&](const std::u16string& s) { return message.compare(i, s.size(), s) == 0; });
    if (hit != secrets.end()) {
      out += u"****";
      i += hit->size();
    } else {
      out += message[i++];
    }
  }
  return out;
}

void raiseDbError(std::string_view sqlState, std::u16string message) {
  std::string state(sqlState.empty() ? std::string_view("HY000") : sqlState);
  AutomationError e(kDatabaseError, fromUtf8(state) + u": " + message);
  e.withSqlState(state);
  throw e;
}

}  // namespace vorn::rdo
