// Path and connect-string operations: GetPathDir, GetPathFile, CnvPath,
// CnvDsn.
#include "ini_document.h"
#include "vornfunc_impl.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/codepage.h"
#include "vorn/text/dos_path.h"

namespace vorn {

namespace {

std::u16string_view stripQuotes(std::u16string_view s) {
  if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') return func::trimBlanks(s.substr(1, s.size() - 2), true);
  return s;
}

bool startsWithFolded(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && namesEqual(s.substr(0, prefix.size()), prefix);
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "c:\...", "c:/...", "/...", "\\server\..." and "./..." are paths, not DSN names.
bool looksLikePath(std::u16string_view s) {
  if (s.size() >= 3 && isAsciiLetter(s[0]) && s[1] == u':' && (s[2] == u'\\' || s[2] == u'/')) return true;
  if (!s.empty() && (s[0] == u'/' || s[0] == u'\\')) return true;
  return s.starts_with(u"./") || s.starts_with(u".\\") || s.starts_with(u"../") || s.starts_with(u"..\\");
}

// "KEY=value" of a connect string; a value holding the attribute delimiters
// or starting or ending with a blank is braced (a "}" inside doubled), so it
// stays one attribute value.
std::u16string attribute(std::u16string_view key, std::u16string_view value) {
  std::u16string out(key);
  out += u'=';
  bool plain = value.find_first_of(u";{}") == std::u16string_view::npos &&
               (value.empty() || (value.front() != u' ' && value.back() != u' '));
  if (plain) return out.append(value);
  out += u'{';
  for (char16_t c : value) {
    out += c;
    if (c == u'}') out += u'}';
  }
  out += u'}';
  return out;
}

std::u16string sqliteConnect(std::u16string_view path) {
  path = func::trimBlanks(stripQuotes(func::trimBlanks(path, true)), true);
  if (path.empty()) return {};
  return attribute(u"SQLITE", fromUtf8(text::hostPath(path).native()));  // host paths are UTF-8
}

}  // namespace

std::u16string VornFuncImpl::GetPathDir(std::u16string& path) { return text::pathDir(path); }
std::u16string VornFuncImpl::GetPathFile(std::u16string& path) { return text::pathFile(path); }

std::u16string VornFuncImpl::CnvPath(std::u16string& value) {
  // Trimmed, one pair of surrounding quotes removed, and ending with a
  // separator (the one the value already uses; "\" when it uses none), so a
  // file name can be appended. No expansion of any kind.
  std::u16string_view v = stripQuotes(func::trimBlanks(value, true));
  if (v.empty()) return {};
  std::u16string out(v);
  if (out.back() != u'\\' && out.back() != u'/') {
    bool slash = out.find(u'/') != std::u16string::npos && out.find(u'\\') == std::u16string::npos;
    out += slash ? u'/' : u'\\';
  }
  return out;
}

std::u16string VornFuncImpl::CnvDsn(std::u16string& value) {
  // The connect string only ever travels in the result: it is never logged,
  // and no error raised here quotes it (a password may be part of it).
  std::u16string_view v = func::trimBlanks(value, true);
  if (v.empty()) return {};
  if (startsWithFolded(v, u"sqlite:")) return sqliteConnect(v.substr(7));
  if (startsWithFolded(v, u"SQLITE=") && v.find(u';') == std::u16string_view::npos) return sqliteConnect(v.substr(7));
  if (looksLikePath(v)) return sqliteConnect(v);
  if (v.find(u'=') != std::u16string_view::npos) return std::u16string(v);  // a full connect string
  return attribute(u"DSN", v);  // a data source name alone
}

}  // namespace vorn
