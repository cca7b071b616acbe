// ChkStrStr: the string check of the entry forms' text fields (length in
// half-width units, character class, empty or not).
#include "check_chars.h"
#include "vorn/text/codepage.h"
#include "vornfunc_impl.h"

namespace vorn {
namespace {

// The character classes a field may ask for (stype).
enum : int16_t {
  kAny = 0,        // any character the code page holds
  kHalf = 1,       // half-width only (full-width forms are converted)
  kFull = 2,       // full-width only (half-width forms are converted)
  kDigits = 3,     // 0-9
  kAlnum = 4,      // 0-9, A-Z, a-z
  kKatakana = 5,   // full-width katakana, the long-vowel mark, "・" and the ideographic blank
  kUpperAlnum = 6  // 0-9, A-Z (lower-case letters are converted)
};

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiAlnum(char16_t c) {
  return isAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isKatakana(char16_t c) {
  return (c >= u'\u30A1' && c <= u'\u30F6') || c == u'\u30FC' || c == u'\u30FB' || c == u'\u3000';
}

bool inClass(int16_t stype, char16_t c) {
  switch (stype) {
    case kAny: return true;
    case kHalf: return func::isHalfWidth(c);
    case kFull: return !func::isHalfWidth(c);
    case kDigits: return isAsciiDigit(c);
    case kAlnum: return isAsciiAlnum(c);
    case kKatakana: return isKatakana(c);
    case kUpperAlnum: return isAsciiAlnum(c) && !(c >= u'a' && c <= u'z');
    default: return false;
  }
}

// The text converted into the class's own forms.
std::u16string normalise(int16_t stype, std::u16string_view s) {
  switch (stype) {
    case kHalf: return func::halfWidth(s);
    case kFull: return func::fullWidth(s);
    case kDigits:
    case kAlnum: return func::asciiForms(s);
    case kKatakana: return func::katakanaOf(func::fullWidth(s));
    case kUpperAlnum: {
      std::u16string out = func::asciiForms(s);
      for (char16_t& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
      return out;
    }
    default: return std::u16string(s);
  }
}

// The rule's extra characters: allowed whatever the class. Empty, Null and
// Missing give none; any other value is read as its text.
std::u16string extraCharacters(const Variant& ft) {
  if (ft.isEmpty() || ft.isNull() || ft.isMissing()) return {};
  return ft.toStr();
}

}  // namespace

VBool VornFuncImpl::ChkStrStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) {
  std::u16string extra = extraCharacters(ft);
  std::u16string s = normalise(stype, func::trimBlanks(text));
  std::u16string extraNormalised = normalise(stype, extra);
  text = s;  // refused or not, the field shows the trimmed, converted text
  if (stype < kAny || stype > kUpperAlnum) return vFalse;
  if (s.empty()) return nu ? vFalse : vTrue;
  if (han > 0 && func::displayWidth(s) > static_cast<size_t>(han)) return vFalse;
  for (char16_t c : s) {
    if (c < u' ' || c == u'\u007F') return vFalse;  // control characters, NUL among them
    if (!inClass(stype, c) && extra.find(c) == std::u16string::npos &&
        extraNormalised.find(c) == std::u16string::npos)
      return vFalse;
  }
  // Fields are stored in the system code page: a character it cannot hold
  // (a lone surrogate, most characters beyond it) would be lost.
  if (!text::representable(s)) return vFalse;
  return vTrue;
}

}  // namespace vorn
