// The one scanner of SQL text: it splits a statement text into code, quoted
// text and comments the way the databases read it, so a `;`, a quote or a
// marker is judged by where it stands.
//
// Quoting forms (per dialect):
//   '...'        a literal, '' inside stands for one quote       (all)
//   E'...'       a literal with backslash escapes                (PostgreSQL, Any)
//   $tag$...$tag$ a literal without escapes, tag empty or a name (PostgreSQL, Any)
//   "..."        a quoted name, "" inside stands for one         (all)
//   [...] `...`  quoted names (`` inside a backtick name)        (SQLite, Any)
//   -- ...       a comment to the end of the line                (all)
//   /* ... */    a comment; PostgreSQL nests them                (all)
// An unclosed quote or comment runs to the end of the text.
//
// Any is every form of both databases at once, for text whose database is
// not known (the operator-code marker of a condition); the one-statement
// rule of such text asks every dialect (holdsSeparatorInAnyDialect).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorn/export/vorntext.h"

namespace vorn::sql {

enum class Dialect : uint8_t { SQLite, PostgreSQL, Any };

enum class Part : uint8_t {
  Code,           // outside quotes and comments
  Literal,        // '...'
  EscapeLiteral,  // E'...' (the E included)
  DollarLiteral,  // $tag$...$tag$
  Name,           // "...", [...], `...`
  Comment,        // -- ... (its line end excluded) or /* ... */
};

struct Piece {
  Part part = Part::Code;
  size_t begin = 0;  // offsets into the text; a piece is never empty
  size_t end = 0;
  bool closed = true;  // a quote or comment that found its end
};

// Splits a text into consecutive pieces covering all of it.
class VORNTEXT_EXPORT Scanner {
 public:
  Scanner(std::u16string_view text, Dialect dialect) : s_(text), dialect_(dialect) {}
  // The next piece; false at the end of the text.
  bool next(Piece& piece);

 private:
  size_t quotedEnd(size_t open, char16_t close, bool doubling, bool backslash, bool& closed) const;
  size_t blockCommentEnd(size_t open, bool& closed) const;
  // The length of the $tag$ opening at i, or 0 when none opens there.
  size_t dollarTagLength(size_t i) const;
  // Whether a piece other than code starts at i; sets its part.
  bool opensAt(size_t i, Part& part) const;

  std::u16string_view s_;
  Dialect dialect_;
  size_t pos_ = 0;
};

// The offset of the first `;` in code, or npos.
VORNTEXT_EXPORT size_t firstSeparator(std::u16string_view text, Dialect dialect);
// Whether the text holds no statement: only blanks, `;` and comments.
VORNTEXT_EXPORT bool holdsNoStatement(std::u16string_view text, Dialect dialect);
// Whether a statement follows a `;` in code: a second statement in one text.
VORNTEXT_EXPORT bool holdsSecondStatement(std::u16string_view text, Dialect dialect);
// Whether any of the dialects finds a `;` in code: the rule for text whose
// database is not known.
VORNTEXT_EXPORT bool holdsSeparatorInAnyDialect(std::u16string_view text);
VORNTEXT_EXPORT bool holdsSecondStatementInAnyDialect(std::u16string_view text);
// The offset just after the last character that is not a blank, a `;` or
// part of a comment (0 when there is none): the text without its closing run
// of blanks, semicolons and comments.
VORNTEXT_EXPORT size_t statementEnd(std::u16string_view text, Dialect dialect);

}  // namespace vorn::sql
