// Version lists: "~|~"-separated entries as components carry them, or
// display lines as the about dialog shows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::func {

// The non-blank entries of a list, trailing blanks removed. A list holding
// "~|~" splits at the separators; any other text splits at line breaks.
std::vector<std::u16string> versionEntries(std::u16string_view list);
// The entries as display lines joined by CR LF.
std::u16string versionLines(std::u16string_view list);
// The version number of an entry ("2000.11.05 ver 2.00 ..." gives "2.00").
std::u16string entryVersion(std::u16string_view entry);
// Appends `line` to a CR LF text unless a line equal to it is present.
void appendLineOnce(std::u16string& text, std::u16string_view line);

}  // namespace vorn::func
