// The methods of this library's class that are not built yet (they answer
// error 445), generated at configure time from its pending files by
// vorn_not_built_list (cmake/VornTargets.cmake). Each component library has
// its own copy, hidden, so the three lists never meet.
#pragma once

#include <span>
#include <string_view>

namespace vorn::frame {

__attribute__((visibility("hidden"))) std::span<const std::u16string_view> notBuiltMethods();

}  // namespace vorn::frame
