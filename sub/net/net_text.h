// Text helpers of the Internet, mail and file dialog methods.
//
// Private to vornsub.
#pragma once

#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace vorn::net {

// Letters lower-cased: A-Z and the full-width Ａ-Ｚ; everything else stays.
std::u16string lowerCase(std::u16string_view s);

}  // namespace vorn::net

#pragma GCC visibility pop
