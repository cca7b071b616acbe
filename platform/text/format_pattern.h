// The compiled form of a format pattern (private to the formatter).
//
// A pattern is read once into sections of typed items; Format then walks the
// items with the value. Compiling never fails: every character that is not a
// placeholder of the section's kind becomes literal text, so a bad pattern
// still has a defined result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/variant.h"

namespace vorn::text::fmt {

// ---- numbers ----------------------------------------------------------------

struct NumItem {
  enum Kind : uint8_t {
    Lit,       // literal text
    Int,       // digit placeholder before the decimal point ('0' or '#')
    Point,     // the decimal point
    Frac,      // digit placeholder after the decimal point
    ExpMark,   // E+ E- e+ e-
    ExpDigit,  // digit placeholder of the exponent
    Comma,     // only while compiling: becomes grouping, scaling or literal
  };
  Kind kind = Lit;
  char16_t ch = 0;    // '0'/'#' for digits, 'E'/'e' for the exponent mark
  bool plus = false;  // ExpMark: a positive exponent shows '+'
  std::u16string text;
};

struct NumSection {
  std::vector<NumItem> items;
  bool empty = true;      // the section's text was empty
  bool hasDigits = false;  // at least one integer placeholder (after compiling)
  int intCount = 0;        // integer placeholders
  int intMin = 0;          // integer digits always written (from the first '0')
  int fracCount = 0;       // fraction placeholders
  bool grouping = false;   // thousands separators between integer digits
  int shift = 0;           // decimal shift: +2 per '%', -3 per scaling ','
  bool exponent = false;
  int expMin = 0;          // exponent digits always written
};

// ---- dates ------------------------------------------------------------------

struct DateItem {
  enum Kind : uint8_t {
    Lit,
    Year4, Year2, DayOfYear, Quarter,
    Month, Month2, MonthAbbr, MonthFull,
    Day, Day2, WeekdayAbbr, WeekdayFull, ShortDate, LongDate,
    Weekday, Week,
    Hour, Hour2, Minute, Minute2, Second, Second2, LongTime,
    AmPmUpper, AmPmLower, APUpper, APLower, AmPmLocale,
    General,
    EraInitial, EraShort, EraName, EraYear, EraYear2,  // g gg ggg e ee
  };
  Kind kind = Lit;
  std::u16string text;
};

struct DateSection {
  std::vector<DateItem> items;
  bool twelveHour = false;  // an AM/PM placeholder is present
};

// ---- strings ----------------------------------------------------------------

struct StrItem {
  enum Kind : uint8_t { Lit, At, Amp };
  Kind kind = Lit;
  std::u16string text;
};

struct StrSection {
  std::vector<StrItem> items;
  bool empty = true;
  int placeholders = 0;
  int caseMode = 0;          // 0 as typed, 1 lower ('<'), 2 upper ('>')
  bool leftToRight = false;  // '!': fill placeholders from the left
};

// ---- the whole pattern ------------------------------------------------------

struct Compiled {
  enum class Kind : uint8_t {
    Number, Date, String,
    GeneralNumber, GeneralDate, YesNo, TrueFalse, OnOff,
  };
  Kind kind = Kind::Number;
  std::vector<NumSection> num;   // Number: 1 to 4 sections
  DateSection date;              // Date
  std::vector<StrSection> str;   // String: 1 or 2 sections
};

// Reads a pattern (a named format or a pattern of placeholders).
std::unique_ptr<Compiled> compilePattern(std::u16string_view pattern);

// The compiled pattern from this thread's small cache (most recently used
// first), compiling it on a miss. The reference stays valid until the next
// call on the same thread.
const Compiled& cachedPattern(std::u16string_view pattern);

// A number's magnitude as decimal digits: 0.d[0] d[1] ... d[n-1] x 10^point;
// n == 0 is zero.
struct Decimal {
  std::array<char, 32> d{};
  int n = 0;
  long point = 0;
};
// The first `sig` significant digits of x (x is not negative): 15 for a
// double, 7 for a single, the digits its general text shows.
Decimal decimalOf(double x, int sig);
// The digits of number text; nullopt beyond the 32 digits a Decimal holds.
std::optional<Decimal> decimalOf(const NumberDigits& text);

// Number text of a magnitude through `s`; `minus` writes a leading '-'.
void appendNumber(const NumSection& s, const Decimal& value, bool minus, std::u16string& out);
// Only the literal text of a section (the Null section of a number pattern).
void appendLiterals(const NumSection& s, std::u16string& out);

// Date text of a serial through `s`; false when the serial is not a date.
bool appendDate(const DateSection& s, double serial, std::u16string& out);

// The named date texts, shared with the whole-value forms.
std::u16string generalDate(double serial);

}  // namespace vorn::text::fmt
