/*
 * Builds text that another parser takes apart again, escaping each value in a single pass over its
 * characters.
 */
#include "command_line.h"

namespace vorn::layout {

std::u16string commandWord(std::u16string_view value) {
  if (value.find_first_of(u" \t\"") == std::u16string_view::npos) return std::u16string(value);
  std::u16string word = u"\"";
  size_t backslashes = 0;
  for (char16_t c : value) {
    // Held back until the next character is known: one backslash before a quote becomes three,
    // before a letter it stays one.
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: double them there.
    word.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    backslashes = 0;
    word += c;
  }
  // Left single, a trailing backslash would escape the closing quote.
  word.append(2 * backslashes, u'\\');  // before the closing quote
  return word + u"\"";
}

std::u16string literalKeys(std::u16string_view value) {
  std::u16string keys;
  for (char16_t c : value) {
    if (std::u16string_view(u"+^%~(){}[]").find(c) != std::u16string_view::npos) {
      keys += u'{';
      keys += c;
      keys += u'}';
    } else {
      keys += c;
    }
  }
  return keys;
}

}  // namespace vorn::layout
