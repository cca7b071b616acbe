// Command lines for the host's Shell and keystroke scripts for its SendKeys,
// built from values that may hold any character.
//
// Private to vornsub.
#pragma once

#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace vorn::layout {

// One word of a command line: unchanged when it holds no blank, tab or
// double quote; otherwise enclosed in double quotes with its quotes and the
// backslashes before them escaped, so that Shell splits it back into
// exactly this word. An empty value stays empty (no word).
std::u16string commandWord(std::u16string_view value);

// A value typed literally by SendKeys: every character that the keystroke
// notation treats as special (+ ^ % ~ ( ) { } [ ]) enclosed in braces.
std::u16string literalKeys(std::u16string_view value);

}  // namespace vorn::layout

#pragma GCC visibility pop
