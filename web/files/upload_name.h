// Where WriteUploadBin stores an uploaded file: the target folder and the
// uploaded file's own name, or a target file given the uploaded file's
// extension. Every name it gives stays inside the target's folder.
#pragma once

#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace vorn::web {

// `target` ending with a separator is a folder: the name after the last
// "filename=" of the disposition line (quoted or not), cut after its last
// "\", is appended; a name holding "/", ":" or a control character, or one
// that is "." or "..", is not used (the folder itself comes back). Any other
// `target` is a file: when its last four characters are a dot and a
// three-character extension, that extension is replaced by the text from the
// last "." of the disposition line to the next blank, quote or end, unless
// that text holds a separator, ":" or a control character.
std::u16string uploadTarget(const std::u16string& target, std::u16string_view disposition);

}  // namespace vorn::web

#pragma GCC visibility pop
