// Connect strings and the database error of the data-access layer.
//
// A connect string is "key=value" pairs separated by ";"; a value in braces
// may hold ";" and "=", and "}}" inside braces stands for one "}". The
// password values it holds are what redact() removes from every message
// before an error leaves the layer.
#include "platform/rdo/errors.h"

#include <algorithm>

#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"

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

struct Span {
  size_t begin, end;
};

// Calls `f(key, value, whole, inner)` for each pair of a connect string in
// order: `whole` is where the value is written in the text (its braces
// included), `inner` the text inside its braces ("}}" not yet made one), or
// `whole` again for a value without braces.
template <class F>
void forEachPair(std::u16string_view text, F&& f) {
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
      f(std::move(key), std::u16string(), Span{i, i}, Span{i, i});
      continue;
    }
    ++i;  // '='
    while (i < n && isBlank(text[i])) ++i;
    std::u16string value;
    Span whole{i, i}, inner{i, i};
    if (i < n && text[i] == u'{') {
      inner.begin = ++i;
      inner.end = n;
      bool closed = false;
      while (i < n) {
        if (text[i] == u'}') {
          if (i + 1 < n && text[i + 1] == u'}') {
            value += u'}';
            i += 2;
            continue;
          }
          inner.end = i++;
          closed = true;
          break;
        }
        value += text[i++];
      }
      whole.end = i;
      if (closed) {
        // Anything between the closing brace and the next ";" stays with
        // the value rather than being lost.
        size_t restStart = i;
        while (i < n && text[i] != u';') ++i;
        std::u16string_view rest = trimBlanks(text.substr(restStart, i - restStart));
        value += rest;
        if (!rest.empty()) whole.end = static_cast<size_t>(rest.data() + rest.size() - text.data());
      }
    } else {
      size_t valueStart = i;
      while (i < n && text[i] != u';') ++i;
      value = trimBlanks(text.substr(valueStart, i - valueStart));
      whole = inner = Span{valueStart, valueStart + value.size()};
    }
    f(std::move(key), std::move(value), whole, inner);
  }
}

// Calls `f(span)` for the value of each "password" of a libpq connection
// string (the PostgreSQL driver's pqopt): "key = value" pairs apart by
// blanks, a value in single quotes or bare, backslash escaping one character.
template <class F>
void forEachConninfoPassword(std::u16string_view s, F&& f) {
  auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; };
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    while (i < n && space(s[i])) ++i;
    size_t keyStart = i;
    while (i < n && s[i] != u'=' && !space(s[i])) ++i;
    std::u16string_view key = s.substr(keyStart, i - keyStart);
    while (i < n && space(s[i])) ++i;
    if (i >= n || s[i] != u'=') {
      if (i == keyStart) ++i;  // never stands still
      continue;
    }
    ++i;
    while (i < n && space(s[i])) ++i;
    size_t valueStart = i;
    if (i < n && s[i] == u'\'') {
      for (++i; i < n && s[i] != u'\''; ++i)
        if (s[i] == u'\\') ++i;
      i = std::min(i + 1, n);
    } else {
      for (; i < n && !space(s[i]); ++i)
        if (s[i] == u'\\') ++i;
      i = std::min(i, n);
    }
    if (namesEqual(key, u"password") && i > valueStart) f(Span{valueStart, i});
  }
}

bool holdsConninfo(std::u16string_view key) { return namesEqual(key, u"pqopt") || namesEqual(key, u"D5"); }

}  // namespace

ConnectString::ConnectString(std::u16string_view text) {
  forEachPair(text, [&](std::u16string key, std::u16string value, Span, Span) {
    pairs_.emplace_back(std::move(key), std::move(value));
  });
}

std::u16string maskPasswords(std::u16string_view text) {
  std::vector<Span> secret;
  forEachPair(text, [&](const std::u16string& key, const std::u16string&, Span whole, Span at) {
    if (isPasswordKey(key) && whole.end > whole.begin) secret.push_back(whole);
    if (holdsConninfo(key))
      forEachConninfoPassword(text.substr(at.begin, at.end - at.begin), [&](Span p) {
        secret.push_back(Span{at.begin + p.begin, at.begin + p.end});
      });
  });
  if (secret.empty()) return std::u16string(text);
  std::u16string out;
  size_t from = 0;
  for (Span p : secret) {
    out.append(text.substr(from, p.begin - from));
    out += u"****";
    from = p.end;
  }
  out.append(text.substr(from));
  return out;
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
  auto keep = [&](std::u16string value) {
    if (value.empty()) return;
    if (value.find(u'}') != std::u16string::npos) secrets.push_back(escapedForBraces(value));
    secrets.push_back(std::move(value));
  };
  for (const auto& pair : pairs_) {
    const std::u16string& key = pair.first;
    const std::u16string& value = pair.second;
    if (isPasswordKey(key)) keep(value);
    if (!holdsConninfo(key)) continue;
    forEachConninfoPassword(value, [&](Span p) {
      // As written, and without its quotes and escapes.
      std::u16string_view written = std::u16string_view(value).substr(p.begin, p.end - p.begin);
      keep(std::u16string(written));
      std::u16string plain;
      for (size_t k = 0; k < written.size(); ++k) {
        if (k == 0 && written[k] == u'\'') continue;
        if (k + 1 == written.size() && written[k] == u'\'' && written.front() == u'\'') continue;
        if (written[k] == u'\\' && k + 1 < written.size()) ++k;
        plain += written[k];
      }
      if (plain != written) keep(std::move(plain));
    });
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
