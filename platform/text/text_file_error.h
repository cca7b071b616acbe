// The automation error of a failed file operation (private to the text
// library): errno mapped to the run-time file error numbers, the path and
// the system's text in the description.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vorn::text::detail {

// ENOENT: 53 when the folder exists, else 76; ENOTDIR 76; EACCES, EPERM,
// EROFS 70; ENOSPC, EDQUOT, EFBIG 61; EIO 57; EMFILE, ENFILE 67; others 75.
int32_t fileErrorNumber(int errnum, const std::filesystem::path& p);
[[noreturn]] void raiseFileError(int errnum, const std::filesystem::path& p);

}  // namespace vorn::text::detail
