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

std::u16string sqliteConnect(std::u16string_view path) {
  path = func::trimBlanks(stripQuotes(func::trimBlanks(path, true)), true);
  if (path.empty()) return {};
  std::u16string file = fromUtf8(text::hostPath(path).native());  // host paths are UTF-8
  // A path holding a connect string's delimiters is braced so that it stays
  // one attribute value (a "}" inside is doubled).
  if (file.find_first_of(u";{}") == std::u16string::npos && file.front() != u' ' && file.back() != u' ')
    return u"SQLITE=" + file;
  std::u16string out = u"SQLITE={";
  for (char16_t c : file) {
    out += c;
    if (c == u'}') out += u'}';
  }
  out += u'}';
  return out;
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
  // A data source name alone. A name holding the attribute delimiters is
  // braced so that it stays one attribute value.
  if (v.find_first_of(u";{}") == std::u16string_view::npos) return u"DSN=" + std::u16string(v);
  std::u16string out = u"DSN={";
  for (char16_t c : v) {
    out += c;
    if (c == u'}') out += u'}';
  }
  out += u'}';
  return out;
}

}  // namespace vorn
