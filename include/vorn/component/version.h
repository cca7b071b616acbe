// Version information shared by the components that carry it.
#pragma once

#include <string>
#include <string_view>

#include "vorn/export/vornauto.h"

namespace vorn::frame {

// The version the three libraries carry (file and product version too).
inline constexpr std::u16string_view kCurrentVersion = u"2.00";
inline constexpr std::string_view kCurrentVersionAscii = "2.00";

// The copyright line inside every version entry.
inline constexpr std::u16string_view kComponentCopyright = u"Copyright (C) 1999-2000 VORN All Rights Reserved.";

// The separator that introduces every entry of a version list.
inline constexpr std::u16string_view kVersionSeparator = u"~|~";

// "~|~" entry "~|~" entry ... "~|~" "~|~": the two release entries
// ("1999.04.17 ver 1.00 " and "2000.11.05 ver 2.00 " followed by the
// copyright line), three placeholder entries of 44 blanks, and an empty last
// entry closed by the separator.
VORNAUTO_EXPORT std::u16string componentVersionList(std::u16string_view copyright);

}  // namespace vorn::frame

namespace vorn {
class VornFuncCls;
}

namespace vorn::frame {

// Hands the caller's five version strings and a component's constants to
// the common component's SetVer and returns its result; what SetVer writes
// into the five strings stays there for the caller.
VORNAUTO_EXPORT std::u16string setVersion(VornFuncCls& funcs, std::u16string& ver, std::u16string& verl,
                          std::u16string& dlltitle, std::u16string& dllcopy, std::u16string& dllverl,
                          std::u16string_view title, std::u16string_view fileName,
                          std::u16string_view copyright);

}  // namespace vorn::frame
