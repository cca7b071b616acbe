/*
 * Converts text between half-width and full-width forms, trims blanks and measures display width
 * for the field checks. One table, indexed by offset from U+FF61, drives the katakana conversion
 * both ways: fullWidth indexes it directly and halfWidth searches it. Voiced and semi-voiced
 * characters are not in the table; they are worked out from their base by code point arithmetic.
 * The functions keep no state, and those that convert return a new string.
 */
#include "check_chars.h"

#include <array>

namespace vorn::func {
namespace {

// Full-width forms of the half-width katakana U+FF61-FF9F, in order.
constexpr std::array<char16_t, 63> kKanaFull = {
    u'\u3002', u'\u300C', u'\u300D', u'\u3001', u'\u30FB', u'\u30F2',                        // ｡｢｣､･ｦ
    u'\u30A1', u'\u30A3', u'\u30A5', u'\u30A7', u'\u30A9', u'\u30E3', u'\u30E5', u'\u30E7',  // ｧ-ｮ
    u'\u30C3', u'\u30FC',                                                                    // ｯｰ
    u'\u30A2', u'\u30A4', u'\u30A6', u'\u30A8', u'\u30AA',                                   // ｱ-ｵ
    u'\u30AB', u'\u30AD', u'\u30AF', u'\u30B1', u'\u30B3',                                   // ｶ-ｺ
    u'\u30B5', u'\u30B7', u'\u30B9', u'\u30BB', u'\u30BD',                                   // ｻ-ｿ
    u'\u30BF', u'\u30C1', u'\u30C4', u'\u30C6', u'\u30C8',                                   // ﾀ-ﾄ
    u'\u30CA', u'\u30CB', u'\u30CC', u'\u30CD', u'\u30CE',                                   // ﾅ-ﾉ
    u'\u30CF', u'\u30D2', u'\u30D5', u'\u30D8', u'\u30DB',                                   // ﾊ-ﾎ
    u'\u30DE', u'\u30DF', u'\u30E0', u'\u30E1', u'\u30E2',                                   // ﾏ-ﾓ
    u'\u30E4', u'\u30E6', u'\u30E8',                                                         // ﾔﾕﾖ
    u'\u30E9', u'\u30EA', u'\u30EB', u'\u30EC', u'\u30ED',                                   // ﾗ-ﾛ
    u'\u30EF', u'\u30F3', u'\u309B', u'\u309C',                                              // ﾜﾝﾞﾟ
};
constexpr char16_t kHalfKanaFirst = u'\uFF61';
constexpr char16_t kVoiced = u'\uFF9E';
constexpr char16_t kSemiVoiced = u'\uFF9F';

// Katakana that take the voicing mark: the k, s, t and h rows (their voiced
// form is the next code point) and u (voiced: U+30F4).
bool takesVoicing(char16_t c) {
  // Base and voiced forms alternate up to U+30C2, so an even offset is a base. The small tsu at
  // U+30C3 breaks that rhythm, which is why the next three bases are listed singly.
  if (c >= u'\u30AB' && c <= u'\u30C2') return (c - u'\u30AB') % 2 == 0;
  if (c == u'\u30C4' || c == u'\u30C6' || c == u'\u30C8') return true;
  // This row runs in threes, base, voiced, semi-voiced: U+30CF, U+30D0, U+30D1.
  if (c >= u'\u30CF' && c <= u'\u30DB') return (c - u'\u30CF') % 3 == 0;
  return c == u'\u30A6';
}
// Meaningful only where takesVoicing holds. U+30A6 needs its own case because the next code point,
// U+30A7, is a small vowel.
char16_t voicedOf(char16_t c) { return c == u'\u30A6' ? u'\u30F4' : static_cast<char16_t>(c + 1); }
bool isHRow(char16_t c) { return c >= u'\u30CF' && c <= u'\u30DB' && (c - u'\u30CF') % 3 == 0; }

// The half-width katakana for a full-width character, or 0.
char16_t halfKanaOf(char16_t c) {
  // Zero can mean "none" because real results start at U+FF61.
  for (size_t i = 0; i < kKanaFull.size(); ++i)
    if (kKanaFull[i] == c) return static_cast<char16_t>(kHalfKanaFirst + i);
  return 0;
}

}  // namespace

// Wider than validators::trimBlanks, which trims U+0020 only.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The result is a view into the caller's text, which must outlive it. All-blank text gives an
// empty view.
std::u16string_view trimBlanks(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Replaces one unit by one, so the length stays the same: U+FF11 minus 0xFEE0 is U+0031, "1".
std::u16string asciiForms(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFEE0);
    else if (c == u'\u3000') c = u' ';
    else if (c == u'\u2212' || c == u'\u2010' || c == u'\u2011') c = u'-';
  }
  return out;
}

std::u16string halfWidth(std::u16string_view s) {
  std::u16string ascii = asciiForms(s), out;
  out.reserve(ascii.size());
  for (char16_t c : ascii) {
    if (char16_t h = halfKanaOf(c)) {
      out += h;
      continue;
    }
    // A voiced katakana is its unvoiced base plus the voicing mark.
    char16_t base = c == u'\u30F4' ? u'\u30A6' : static_cast<char16_t>(c - 1);
    // U+30AC has the base U+30AB and becomes U+FF76 U+FF9E. One character turns into two, so the
    // result can be longer than the input.
    if (takesVoicing(base) && voicedOf(base) == c) {
      out += halfKanaOf(base);
      out += kVoiced;
      continue;
    }
    // The semi-voiced form lies two above its base: U+30D1 gives U+FF8A U+FF9F.
    if (c >= u'\u30D1' && c <= u'\u30DD' && isHRow(static_cast<char16_t>(c - 2))) {
      out += halfKanaOf(static_cast<char16_t>(c - 2));
      out += kSemiVoiced;
      continue;
    }
    out += c;
  }
  return out;
}

std::u16string fullWidth(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u' ') {
      out += u'\u3000';
    } else if (c >= u'!' && c <= u'~') {
      out += static_cast<char16_t>(c + 0xFEE0);
    } else if (c >= kHalfKanaFirst && c <= kSemiVoiced) {
      char16_t f = kKanaFull[c - kHalfKanaFirst];
      // Zero stands in for the character after the last, so a base at the end of the text combines
      // with nothing.
      char16_t next = i + 1 < s.size() ? s[i + 1] : 0;
      // The extra step of `i` consumes the mark. A mark that cannot combine is left for the next
      // pass, where the table turns it into U+309B or U+309C.
      if (next == kVoiced && takesVoicing(f)) {
        f = voicedOf(f);
        ++i;
      } else if (next == kSemiVoiced && isHRow(f)) {
        f = static_cast<char16_t>(f + 2);
        ++i;
      }
      out += f;
    } else {
      out += c;
    }
  }
  return out;
}

// The two blocks lie 0x60 apart: U+3042 becomes U+30A2.
std::u16string katakanaOf(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'\u3041' && c <= u'\u3096') c = static_cast<char16_t>(c + 0x60);
  return out;
}

bool isHalfWidth(char16_t c) { return c < 0x80 || (c >= kHalfKanaFirst && c <= kSemiVoiced); }

// Counts UTF-16 units, so a surrogate pair adds 4. A half-width base with its mark adds 2, the
// same as the single full-width character. ChkFormatStr measures before folding to ASCII, so two
// full-width digits use 4 of its limit.
size_t displayWidth(std::u16string_view s) {
  size_t n = 0;
  for (char16_t c : s) n += isHalfWidth(c) ? 1 : 2;
  return n;
}

}  // namespace vorn::func
