// Value text and SQL condition operations: ValToStr, NormSQLCond,
// CnvSQLWhere.
#include "vornfunc_impl.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/sql_text.h"

namespace vorn {

namespace {

constexpr std::u16string_view kOperatorMarker = u"@TNCD";

bool isBlankChar(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000';
}

// Full-width ASCII forms (U+FF01..U+FF5E) folded to ASCII, except the
// full-width quotes, which are not SQL quotes and stay as they are.
char16_t foldWidth(char16_t c) {
  if (c >= u'\uFF01' && c <= u'\uFF5E' && c != u'\uFF02' && c != u'\uFF07') return static_cast<char16_t>(c - 0xFEE0);
  return c;
}

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// A character that continues a name, so a marker next to it is part of a
// longer name ("$" too, as PostgreSQL reads names: "@TNCD$$" is no marker
// followed by a dollar quote).
bool isNameChar(char16_t c) {
  c = foldWidth(c);
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
         c == u'$';
}

// Length of the quoted run starting at s[i] (a ' or "), the closing quote
// included; a doubled quote inside stands for one. Runs to the end when
// unbalanced.
size_t quotedLength(std::u16string_view s, size_t i) {
  char16_t q = s[i];
  size_t j = i + 1;
  while (j < s.size()) {
    if (s[j] == q) {
      if (j + 1 < s.size() && s[j + 1] == q) {
        j += 2;
        continue;
      }
      return j + 1 - i;
    }
    ++j;
  }
  return s.size() - i;
}

bool markerAt(std::u16string_view s, size_t i) {
  if (s.size() - i < kOperatorMarker.size()) return false;
  for (size_t k = 0; k < kOperatorMarker.size(); ++k)
    if (upper(foldWidth(s[i + k])) != kOperatorMarker[k]) return false;
  if (i > 0 && isNameChar(s[i - 1])) return false;
  size_t end = i + kOperatorMarker.size();
  return end == s.size() || !isNameChar(s[end]);
}

// The text with every marker from `from` on replaced by `with`.
std::u16string withMarkerReplaced(std::u16string_view s, size_t from, std::u16string_view with) {
  std::u16string out(s.substr(0, from));
  for (size_t k = from; k < s.size();) {
    if (markerAt(s, k)) {
      out += with;
      k += kOperatorMarker.size();
    } else {
      out += s[k++];
    }
  }
  return out;
}

std::u16string doubledBackslashes(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    out += c;
    if (c == u'\\') out += u'\\';
  }
  return out;
}

std::u16string doubledQuotes(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    out += c;
    if (c == u'\'') out += u'\'';
  }
  return out;
}

}  // namespace

std::u16string VornFuncImpl::ValToStr(Variant& value) {
  if (value.isEmpty() || value.isNull() || value.isMissing()) return {};
  if (value.isObject()) {
    Variant v = value.valueOf();
    return ValToStr(v);
  }
  return value.toStr();
}

std::u16string VornFuncImpl::NormSQLCond(std::u16string& cond) {
  std::u16string out;
  out.reserve(cond.size());
  std::u16string_view s = cond;
  for (size_t i = 0; i < s.size();) {
    char16_t c = s[i];
    if (c == u'\'' || c == u'"') {
      size_t n = quotedLength(s, i);
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    ++i;
    if (isBlankChar(c)) continue;
    out += upper(foldWidth(c));
  }
  return out;
}

std::u16string VornFuncImpl::CnvSQLWhere(std::u16string& where, std::u16string& tncd) {
  // The operator marker becomes the operator code as an SQL string literal:
  // '...' with its quotes doubled in code, the doubled text alone inside a
  // literal (and backslashes doubled too inside E'...'). A marker inside a
  // comment, a quoted name or a dollar-quoted text stays as it is. Quotes
  // and comments are read by the SQL scanner knowing the forms of every
  // database, so a quote inside a comment or a name opens nothing. Nothing
  // else of the condition changes.
  for (char16_t c : tncd)
    if (c < 0x20 || c == 0x7F) raiseText(err::kInvalidProcedureCall, u"担当者コードに制御文字があります。");
  const std::u16string code = doubledQuotes(tncd);
  std::u16string out;
  out.reserve(where.size());
  std::u16string_view s = where;
  sql::Scanner scan(s, sql::Dialect::Any);
  sql::Piece p;
  while (scan.next(p)) {
    std::u16string_view piece = s.substr(p.begin, p.end - p.begin);
    switch (p.part) {
      case sql::Part::Code: {
        // A literal put in never runs into a neighbouring one: '' would join
        // them, and an E'...' before it would read its backslashes.
        std::u16string part = withMarkerReplaced(piece, 0, u"'" + code + u"'");
        if (part.front() == u'\'' && !out.empty() && out.back() == u'\'') out += u' ';
        out += part;
        if (part.back() == u'\'' && p.end < s.size() && s[p.end] == u'\'') out += u' ';
        break;
      }
      // The opening quote (and the E) never starts a marker.
      case sql::Part::Literal: out += withMarkerReplaced(piece, 1, code); break;
      case sql::Part::EscapeLiteral: out += withMarkerReplaced(piece, 2, doubledBackslashes(code)); break;
      case sql::Part::DollarLiteral:
      case sql::Part::Name:
      case sql::Part::Comment: out += piece; break;
    }
  }
  return out;
}

}  // namespace vorn
