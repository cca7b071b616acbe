// Whole-file replacement that a crash cannot tear, and the automation error
// of a failed file operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vorn {

// Replaces the file's contents: a temporary file in the same folder, flushed
// and renamed over the file, then the folder flushed. The new file keeps the
// old one's permissions (and owner, when allowed). On failure the temporary
// file is removed and the old file is untouched; the error names `file`.
void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// How a replacement goes about it. `flushToDisk` false skips the two
// flushes: the rename still gives readers the old file or the new one and a
// process that dies leaves one of them, but a power failure may lose the
// latest contents (files rewritten many times a second: counters, uploads).
// `followLinks` false replaces a symbolic link itself with the new file
// instead of writing through it to its target.
struct ReplaceOptions {
  bool flushToDisk = true;
  bool followLinks = true;
};
void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, ReplaceOptions options);

// The file a replacement writes: the target of a symbolic link, followed by
// hand because it may dangle (the first write creates it).
std::filesystem::path replaceTarget(const std::filesystem::path& file);

// errno as a run-time file error: ENOENT 53 when the folder exists, else 76;
// ENOTDIR 76; EACCES, EPERM, EROFS, ETXTBSY 70; ENOSPC, EDQUOT, EFBIG 61;
// EIO 57; EMFILE, ENFILE 67; others 75.
int32_t fileErrorNumber(int errnum, const std::filesystem::path& p);
// Raises it, with the path and the system's text in the description.
[[noreturn]] void raiseFileError(int errnum, const std::filesystem::path& p);

// Writes all `n` bytes to `fd`, retrying interrupted and partial writes;
// a failure raises the file error naming `p`.
void writeAll(int fd, const char* data, size_t n, const std::filesystem::path& p);

}  // namespace vorn
