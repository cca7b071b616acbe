// Parsing of typed literals (the syntax is listed in literal.h).
#include "literal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "usage_error.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/error.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::ctl {

namespace {

// A word as quoted in a message: long words are cut (at a UTF-8 character
// boundary) so that a stray blob of text does not flood the terminal.
std::string shown(std::string_view word) {
  // The limit counts bytes, not characters. If a two-byte character fills bytes 59 and 60,
  // word[60] is a continuation byte and the cut moves back to 59, leaving the character out whole.
  constexpr size_t kMax = 60;
  if (word.size() <= kMax) return std::string(word);
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return std::string(word.substr(0, cut)) + "...";
}

// Being noreturn, this lets a parser end in a call to bad without returning a value.
[[noreturn]] void bad(std::string_view word, const std::string& why) {
  throw UsageError("malformed literal '" + shown(word) + "': " + why);
}

std::optional<int64_t> integer(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // from_chars accepts a minus sign but no plus, so a leading plus is removed first.
  if (s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be used up, so "12x" gives nullopt, and so does a number too large for
  // 64 bits.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// word is the whole literal, quoted in the message; text is the part to convert. The range is
// checked on the 64-bit value before narrowing, so u8:300 is refused against 0..255 and does not
// wrap to 44.
template <class T>
T integerOf(std::string_view word, std::string_view text) {
  auto v = integer(text);
  if (!v) bad(word, "'" + shown(text) + "' is not a decimal integer");
  if (*v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
    bad(word, shown(text) + " is out of range " + std::to_string(std::numeric_limits<T>::min()) + ".." +
                  std::to_string(std::numeric_limits<T>::max()));
  return static_cast<T>(*v);
}

double floatOf(std::string_view word, std::string_view text, bool single) {
  std::string_view t = text;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // An overflowing number such as 1e999 still has its end set past the last digit, so it passes
  // this test and gets the range message below.
  if (t.empty() || ec == std::errc::invalid_argument || end != t.data() + t.size())
    bad(word, "'" + shown(text) + "' is not a number");
  // f32 values are parsed as doubles, so their range needs its own test: 1e39 fits a double but
  // exceeds the largest float, about 3.4e38.
  if (ec == std::errc::result_out_of_range || (single && std::fabs(v) > std::numeric_limits<float>::max()))
    bad(word, shown(text) + " is out of range of " + (single ? "f32" : "f64"));
  // from_chars also reads "inf" and "nan" as numbers, which this check turns away where the range
  // test let them through.
  if (!std::isfinite(v)) bad(word, "'" + shown(text) + "' is not a finite number");
  return v;
}

VBool boolOf(std::string_view word, std::string_view text) {
  if (text == "true") return vTrue;
  if (text == "false") return vFalse;
  // A raw value is kept as given: bool:1 holds 1, not the -1 of true. integer only decides whether
  // the text is a number; integerOf then checks the 16 bits, so bool:70000 gets a range message.
  if (integer(text)) return VBool::fromRaw(integerOf<int16_t>(word, text));
  bad(word, "a Boolean is true, false or a 16-bit raw value");
}

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS]" or "HH:MM[:SS]".
Date dateOf(std::string_view word, std::string_view text) {
  // Demands an exact width and digits alone, which rules out signs and means integer cannot come
  // back empty when it is dereferenced.
  auto number = [&](std::string_view part, size_t digits) {
    if (part.size() != digits) bad(word, "expected YYYY-MM-DD[THH:MM[:SS]] or HH:MM[:SS]");
    for (char c : part)
      if (c < '0' || c > '9') bad(word, "expected YYYY-MM-DD[THH:MM[:SS]] or HH:MM[:SS]");
    return static_cast<int>(*integer(part));
  };
  DateParts p;
  std::string_view time = text;
  // A '-' anywhere marks a text with a date; without one the whole text is taken as a time and the
  // date parts of p keep their defaults.
  if (text.find('-') != std::string_view::npos) {
    std::string_view date = text.substr(0, text.find('T'));
    // "2026-12-22T10:20" splits into the date "2026-12-22" and the time "10:20"; without a 'T' the
    // time is empty.
    time = date.size() < text.size() ? text.substr(date.size() + 1) : std::string_view();
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') bad(word, "expected YYYY-MM-DD[THH:MM[:SS]]");
    p.year = number(date.substr(0, 4), 4);
    p.month = number(date.substr(5, 2), 2);
    p.day = number(date.substr(8, 2), 2);
    // Catches a text that ends in 'T': its time is empty, just as for a date alone, but the date
    // part is shorter than the text.
    if (date.size() < text.size() && time.empty()) bad(word, "a time is expected after 'T'");
  }
  if (!time.empty()) {
    // The length is tested first, so that the characters at 2 and 5 exist when they are read.
    if ((time.size() != 5 && time.size() != 8) || time[2] != ':' || (time.size() == 8 && time[5] != ':'))
      bad(word, "a time is HH:MM or HH:MM:SS");
    p.hour = number(time.substr(0, 2), 2);
    p.minute = number(time.substr(3, 2), 2);
    p.second = time.size() == 8 ? number(time.substr(6, 2), 2) : 0;
    if (p.hour > 23 || p.minute > 59 || p.second > 59) bad(word, "no such time of day");
  }
  // An empty text skips both blocks above, so it has to be refused here.
  if (text.empty()) bad(word, "a date is expected");
  if (p.year < 100) bad(word, "the date is out of range (years 100 to 9999)");
  if (!validDate(p.year, p.month, p.day)) bad(word, "no such day");
  return makeDate(p);
}

// The items of an array literal: split at commas, "\," and "\\" escaped.
std::vector<std::string> splitItems(std::string_view word, std::string_view text) {
  std::vector<std::string> items;
  // Empty text means no items, not one empty item; "a," on the other hand gives two, "a" and an
  // empty one.
  if (text.empty()) return items;
  std::string cur;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\\') {
      if (k + 1 == text.size() || (text[k + 1] != ',' && text[k + 1] != '\\'))
        bad(word, "a backslash in an array item escapes ',' or '\\' only");
      // Takes the escaped character and steps over it, so "a\,b,c" splits into "a,b" and "c".
      cur += text[++k];
    } else if (c == ',') {
      items.push_back(std::move(cur));
      // A moved-from string has no specified content, so it is cleared before the next item is
      // collected.
      cur.clear();
    } else {
      cur += c;
    }
  }
  items.push_back(std::move(cur));
  return items;
}

struct ArrayKind {
  std::string_view name;
  VarType elem;
};
// The message for an unknown kind in arrayOf lists these names by hand, so a new entry here has to
// be added there too. A new element kind also needs a case in element, or its items are parsed as
// full literals.
constexpr ArrayKind kArrayKinds[] = {
    {"s", VarType::String}, {"i16", VarType::I2},  {"i32", VarType::I4},   {"u8", VarType::UI1}, {"f32", VarType::R4},
    {"f64", VarType::R8},   {"bool", VarType::Bool}, {"date", VarType::Date}, {"v", VarType::Variant},
};

Variant element(std::string_view word, VarType elem, const std::string& item, const FormLoader& loadForm) {
  switch (elem) {
    case VarType::String: return Variant(fromUtf8(item));
    case VarType::I2: return Variant(integerOf<int16_t>(word, item));
    case VarType::I4: return Variant(integerOf<int32_t>(word, item));
    case VarType::UI1: return Variant(integerOf<uint8_t>(word, item));
    case VarType::R4: return Variant(static_cast<float>(floatOf(word, item, true)));
    case VarType::R8: return Variant(floatOf(word, item, false));
    case VarType::Bool: return Variant(boolOf(word, item));
    case VarType::Date: return Variant(dateOf(word, item));
    default:
      // Only kind v gets here, and its items are literals of their own. A nested array is refused
      // up front with a clear message; the prefix and the colon together guarantee that item[3]
      // exists.
      if (item.rfind("arr", 0) == 0 && item.find(':') != std::string::npos &&
          (item[3] == ':' || item[3] == '@'))
        bad(word, "arrays of arrays are not supported");
      return parseLiteral(item, loadForm);
  }
}

// "arr[@L[..U]]" + ":KIND:ITEMS".
Variant arrayOf(std::string_view word, std::string_view prefix, std::string_view rest, const FormLoader& loadForm) {
  std::optional<int64_t> lower, upper;
  // A prefix longer than "arr" must go on with '@': "arr@1..3" gives lower 1 and upper 3, "arr@1"
  // only lower 1, and "arr" neither.
  if (prefix.size() > 3) {
    if (prefix[3] != '@') bad(word, "an array is written arr[@L[..U]]:KIND:ITEMS");
    std::string_view bounds = prefix.substr(4);
    size_t dots = bounds.find("..");
    lower = integer(bounds.substr(0, dots));
    if (dots != std::string_view::npos) upper = integer(bounds.substr(dots + 2));
    if (!lower || (dots != std::string_view::npos && !upper)) bad(word, "array bounds are written @L or @L..U");
  }
  size_t colon = rest.find(':');
  if (colon == std::string_view::npos) bad(word, "an array is written arr[@L[..U]]:KIND:ITEMS");
  std::string_view kindName = rest.substr(0, colon);
  const ArrayKind* kind = nullptr;
  for (const ArrayKind& k : kArrayKinds)
    if (k.name == kindName) kind = &k;
  if (!kind) bad(word, "unknown array kind '" + std::string(kindName) + "' (s, i16, i32, u8, f32, f64, bool, date, v)");

  std::vector<std::string> items = splitItems(word, rest.substr(colon + 1));
  int64_t lo = lower.value_or(0);
  // Without U the items set the upper bound: arr@1:s:a,b runs from 1 to 2. With no items it is one
  // below the lower bound, so arr:s: runs from 0 to -1 and is empty, which is why the check below
  // allows hi = lo - 1.
  int64_t hi = upper.value_or(lo + static_cast<int64_t>(items.size()) - 1);
  if (lo < std::numeric_limits<int32_t>::min() || hi > std::numeric_limits<int32_t>::max() || hi < lo - 1)
    bad(word, "array bounds out of range");
  // Too many items are an error, but fewer are accepted: arr@1..3:s:a sets element 1 only.
  if (static_cast<int64_t>(items.size()) > hi - lo + 1)
    bad(word, std::to_string(items.size()) + " items do not fit the bounds " + std::to_string(lo) + ".." + std::to_string(hi));
  // This limit is checked before the array is created, so a short word with wide bounds cannot
  // demand a huge allocation.
  if (hi - lo + 1 > 1'000'000) bad(word, "arrays are limited to a million elements");

  SafeArray a = SafeArray::vector(kind->elem, static_cast<int32_t>(lo), static_cast<int32_t>(hi));
  for (size_t k = 0; k < items.size(); ++k)
    a.set(static_cast<int32_t>(lo + static_cast<int64_t>(k)), element(word, kind->elem, items[k], loadForm));
  return Variant(std::move(a));
}

}  // namespace

Variant parseLiteral(std::string_view word, const FormLoader& loadForm) {
  // Keywords match the whole word exactly, so the text "null" has to be written s:null.
  if (word == "null") return Variant(Null);
  if (word == "empty") return Variant();
  if (word == "missing") return Variant(Missing);
  if (word == "nothing") return Variant(Ref<Dispatch>());
  if (!word.empty() && word.front() == '$')
    throw UsageError("'" + shown(word) + "': variables exist only in script mode (write s:" + shown(word) +
                     " for the text)");

  // Only the first colon separates kind from value, so s:a:b is the text "a:b".
  size_t colon = word.find(':');
  if (colon == std::string_view::npos) return Variant(fromUtf8(word));
  std::string_view prefix = word.substr(0, colon);
  std::string_view rest = word.substr(colon + 1);

  if (prefix == "s") return Variant(fromUtf8(rest));
  if (prefix == "i16") return Variant(integerOf<int16_t>(word, rest));
  if (prefix == "i32") return Variant(integerOf<int32_t>(word, rest));
  if (prefix == "u8") return Variant(integerOf<uint8_t>(word, rest));
  if (prefix == "f32") return Variant(static_cast<float>(floatOf(word, rest, true)));
  if (prefix == "f64") return Variant(floatOf(word, rest, false));
  if (prefix == "bool") return Variant(boolOf(word, rest));
  if (prefix == "date") return Variant(dateOf(word, rest));
  // Every prefix that starts with "arr" goes to arrayOf, which refuses a wrong continuation with a
  // message about array syntax.
  if (prefix.rfind("arr", 0) == 0) return arrayOf(word, prefix, rest, loadForm);
  if (prefix == "form") {
    if (rest.empty()) bad(word, "form: needs the path of a form description file");
    // An empty FormLoader means the caller does not support forms, and calling it would throw
    // bad_function_call instead of a usage message.
    if (!loadForm) throw UsageError("'" + shown(word) + "': form literals cannot be used here");
    return loadForm(std::string(rest));
  }
  bad(word, "unknown kind '" + shown(prefix) + "' (text with a colon is written s:" + shown(word) + ")");
}

}  // namespace vorn::ctl
