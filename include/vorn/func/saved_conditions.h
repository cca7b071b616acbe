// The keys of the saved search conditions in a user's private INI file.
//
// A saved condition with number n (0, 1, 2, ...) lives in the program's
// section under five keys: a part name followed by n in two digits ("qt00",
// "qw07", ...). The numbers run from 00 without gaps; the first number whose
// name key is empty or missing ends the list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::conditions {

inline constexpr std::u16string_view kNameKey = u"qt";    // the condition's name, as the lists show it
inline constexpr std::u16string_view kWhereKey = u"qw";   // where condition
inline constexpr std::u16string_view kOrderKey = u"qo";   // order
inline constexpr std::u16string_view kSelectKey = u"qf";  // select list (four-part layout)
inline constexpr std::u16string_view kGroupKey = u"qg";   // grouping (four-part layout)
inline constexpr std::array<std::u16string_view, 5> kAllKeys{kNameKey, kWhereKey, kOrderKey, kSelectKey, kGroupKey};

// Two digits give the numbers 00 to 99: at most this many saved conditions.
inline constexpr int32_t kMaxSaved = 100;

// The key of one part of condition `number`; nullopt for a number outside
// 0 .. 99, which has no key of its own (two digits of it would name another
// condition's key).
inline std::optional<std::u16string> savedKey(std::u16string_view part, int32_t number) {
  if (number < 0 || number >= kMaxSaved) return std::nullopt;
  std::u16string key(part);
  key += static_cast<char16_t>(u'0' + number / 10);
  key += static_cast<char16_t>(u'0' + number % 10);
  return key;
}

}  // namespace vorn::conditions
