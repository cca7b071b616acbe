/*
 * Splits SQL text into code, literals, quoted names and comments by the rules of a dialect, so
 * that a semicolon counts as a separator only in code. Scanner::next delivers adjoining pieces
 * from start to end; opensAt decides what begins at a position and the matching end finder decides
 * where it stops. The free functions below each run a fresh Scanner over the text to find
 * separators, further statements or the end of the statement.
 */
#include "vorn/text/sql_text.h"

namespace vorn::sql {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A character that continues a PostgreSQL name: a quote right after one
// belongs to no E'...' prefix and a `$` to no dollar quote.
bool continuesName(char16_t c) { return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'$' || c >= 0x80; }

bool startsTag(char16_t c) { return isAsciiLetter(c) || c == u'_' || c >= 0x80; }

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

}  // namespace

// Returns the index after the closing character, or the text's length with `closed` false. With
// doubling, `'it''s'` opened at 0 passes the pair at 3 and 4 and returns 7.
size_t Scanner::quotedEnd(size_t open, char16_t close, bool doubling, bool backslash, bool& closed) const {
  const size_t n = s_.size();
  for (size_t j = open + 1; j < n; ++j) {
    if (backslash && s_[j] == u'\\') {
      ++j;  // the escaped character, whatever it is
      continue;
    }
    if (s_[j] != close) continue;
    if (doubling && j + 1 < n && s_[j + 1] == close) {
      ++j;
      continue;
    }
    closed = true;
    return j + 1;
  }
  closed = false;
  return n;
}

size_t Scanner::blockCommentEnd(size_t open, bool& closed) const {
  const size_t n = s_.size();
  const bool nests = dialect_ == Dialect::PostgreSQL;
  size_t depth = 1;
  for (size_t j = open + 2; j + 1 < n; ++j) {
    if (s_[j] == u'*' && s_[j + 1] == u'/') {
      ++j;
      if (--depth == 0) {
        closed = true;
        return j + 1;
      }
    } else if (nests && s_[j] == u'/' && s_[j + 1] == u'*') {
      ++j;
      ++depth;
    }
  }
  closed = false;
  return n;
}

// The length of the opening tag with both dollar signs, or 0 when none starts here: `$$` gives 2,
// `$fn$` gives 4, and `$1` gives 0 because a digit cannot start a tag.
size_t Scanner::dollarTagLength(size_t i) const {
  if (dialect_ == Dialect::SQLite || s_[i] != u'$') return 0;
  if (i > 0 && continuesName(s_[i - 1])) return 0;
  size_t j = i + 1;
  if (j < s_.size() && startsTag(s_[j]))
    while (j < s_.size() && (startsTag(s_[j]) || isDigit(s_[j]))) ++j;
  return j < s_.size() && s_[j] == u'$' ? j + 1 - i : 0;
}

bool Scanner::opensAt(size_t i, Part& part) const {
  const char16_t c = s_[i];
  const char16_t d = i + 1 < s_.size() ? s_[i + 1] : u'\0';
  // Dialect::Any sets both flags, so it recognizes the quoting forms of both dialects.
  const bool sqlite = dialect_ != Dialect::PostgreSQL;
  const bool postgres = dialect_ != Dialect::SQLite;
  if (c == u'\'') part = Part::Literal;
  else if (postgres && (c == u'E' || c == u'e') && d == u'\'' && (i == 0 || !continuesName(s_[i - 1])))
    part = Part::EscapeLiteral;
  else if (c == u'"' || (sqlite && (c == u'[' || c == u'`'))) part = Part::Name;
  else if ((c == u'-' && d == u'-') || (c == u'/' && d == u'*')) part = Part::Comment;
  else if (dollarTagLength(i) > 0) part = Part::DollarLiteral;
  else return false;
  return true;
}

bool Scanner::next(Piece& piece) {
  const size_t n = s_.size();
  if (pos_ >= n) return false;
  const size_t i = pos_;
  piece = Piece{Part::Code, i, i, true};
  Part part = Part::Code;
  if (!opensAt(i, part)) {
    // Code runs up to the next opener and takes at least one character, so each call moves
    // forward.
    size_t j = i + 1;
    while (j < n && !opensAt(j, part)) ++j;
    piece.end = pos_ = j;
    return true;
  }
  piece.part = part;
  bool closed = true;
  switch (part) {
    case Part::Literal: piece.end = quotedEnd(i, u'\'', true, false, closed); break;
    // The opening quote stands one place after the E.
    case Part::EscapeLiteral: piece.end = quotedEnd(i + 1, u'\'', true, true, closed); break;
    case Part::Name: {
      const char16_t close = s_[i] == u'[' ? u']' : s_[i];
      // A bracketed name ends at the first `]`; the other name quotes can be doubled inside the
      // name.
      piece.end = quotedEnd(i, close, close != u']', false, closed);
      break;
    }
    case Part::Comment:
      if (s_[i] == u'/') {
        piece.end = blockCommentEnd(i, closed);
      } else {
        size_t j = i + 2;
        const bool crEnds = dialect_ != Dialect::SQLite;
        while (j < n && s_[j] != u'\n' && !(crEnds && s_[j] == u'\r')) ++j;
        piece.end = j;
        // A line comment that reaches the end of the text counts as not closed.
        closed = j < n;
      }
      break;
    case Part::DollarLiteral: {
      const size_t len = dollarTagLength(i);
      // The closing tag must equal the opening one exactly, so `$b$` inside `$a$ ... $a$` is plain
      // content.
      const size_t close = s_.find(s_.substr(i, len), i + len);
      closed = close != std::u16string_view::npos;
      piece.end = closed ? close + len : n;
      break;
    }
    case Part::Code: break;
  }
  piece.closed = closed;
  pos_ = piece.end;
  return true;
}

// The result is an index into the whole text: in `a';';b` the semicolon at 2 is inside a literal,
// and 4 is returned.
size_t firstSeparator(std::u16string_view text, Dialect dialect) {
  Scanner scan(text, dialect);
  Piece p;
  while (scan.next(p)) {
    if (p.part != Part::Code) continue;
    size_t at = text.substr(p.begin, p.end - p.begin).find(u';');
    if (at != std::u16string_view::npos) return p.begin + at;
  }
  return std::u16string_view::npos;
}

// True for empty text and for text of only blanks, semicolons and comments; a literal or quoted
// name already counts as a statement.
bool holdsNoStatement(std::u16string_view text, Dialect dialect) {
  Scanner scan(text, dialect);
  Piece p;
  while (scan.next(p)) {
    if (p.part == Part::Comment) continue;
    if (p.part != Part::Code) return false;
    for (size_t k = p.begin; k < p.end; ++k)
      if (!isBlank(text[k]) && text[k] != u';') return false;
  }
  return true;
}

// `SELECT 1; -- done` and `SELECT 1;;` give false, `SELECT 1; SELECT 2` gives true.
bool holdsSecondStatement(std::u16string_view text, Dialect dialect) {
  size_t at = firstSeparator(text, dialect);
  return at != std::u16string_view::npos && !holdsNoStatement(text.substr(at + 1), dialect);
}

// For callers that do not know the dialect, one reading that finds a separator is enough: `[a;b]`
// is a name in SQLite, but in PostgreSQL its semicolon stands in code.
bool holdsSeparatorInAnyDialect(std::u16string_view text) {
  for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL, Dialect::Any})
    if (firstSeparator(text, d) != std::u16string_view::npos) return true;
  return false;
}

bool holdsSecondStatementInAnyDialect(std::u16string_view text) {
  for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL, Dialect::Any})
    if (holdsSecondStatement(text, d)) return true;
  return false;
}

// The index after the last character that belongs to a statement, leaving off trailing blanks,
// semicolons and comments: `SELECT 1 ; -- x` gives 8. It is 0 when the text holds no statement. A
// comment followed by more code stays inside, because the later piece moves `end` past it.
size_t statementEnd(std::u16string_view text, Dialect dialect) {
  Scanner scan(text, dialect);
  Piece p;
  size_t end = 0;
  while (scan.next(p)) {
    if (p.part == Part::Comment) continue;
    if (p.part != Part::Code) {
      end = p.end;
      continue;
    }
    // Searches backwards; a piece of only blanks and semicolons leaves `end` where the earlier
    // pieces put it.
    for (size_t k = p.end; k > p.begin; --k)
      if (!isBlank(text[k - 1]) && text[k - 1] != u';') {
        end = k;
        break;
      }
  }
  return end;
}

}  // namespace vorn::sql
