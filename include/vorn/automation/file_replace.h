// Whole-file replacement that a crash cannot tear, and the automation error
// of a failed file operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/export/vornauto.h"

namespace vorn {

// Replaces the file's contents: a temporary file in the same folder, flushed
// and renamed over the file, then the folder flushed. The new file keeps the
// old one's permissions (and owner, when allowed). On failure the temporary
// file is removed and the old file is untouched; the error names `file`.
VORNAUTO_EXPORT void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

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
VORNAUTO_EXPORT void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, ReplaceOptions options);

// A replacement written a piece at a time: the bytes go to a temporary file
// beside the target (created exclusively, with the old file's permissions);
// commit() flushes it (as the options say) and renames it over the target, so
// the target is the old file or the whole new one whatever happens to the
// process. Without commit() (an error, a cancelled run, the destructor) the
// temporary file is removed and the target is untouched. replaceFileAtomically
// is one write and a commit.
class VORNAUTO_EXPORT ReplacingFile {
 public:
  explicit ReplacingFile(const std::filesystem::path& file, ReplaceOptions options = {});  // errors name `file`
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  void write(const char* data, size_t n);
  void commit();
  void abandon() noexcept;
  bool open() const noexcept { return fd_ >= 0; }

 private:
  std::filesystem::path file_, target_, folder_, temp_;
  ReplaceOptions options_;
  int fd_ = -1;
};

// The file a replacement writes: the target of a symbolic link, followed by
// hand because it may dangle (the first write creates it).
VORNAUTO_EXPORT std::filesystem::path replaceTarget(const std::filesystem::path& file);

// A read-modify-replace that writers of every process take in turn:
//   1. `file` is resolved through its symbolic links (replaceTarget) and an
//      exclusive flock is taken on "<target>.lock" beside the target, so
//      every name of one file shares one lock (the lock file stays);
//   2. temporary files of the target left by writers whose process no
//      longer exists (a writer killed mid-write) are removed;
//   3. the target's bytes are read (nullopt when it does not exist; a file
//      larger than `maxBytes` raises 7 naming it, before it is read);
//   4. `change` returns the new bytes, or nullopt to leave the file; equal
//      bytes are not written again; then replaceFileAtomically.
// File failures raise the file error of the step; whatever `change` throws
// passes through, the file unchanged.
using ReplaceChange = std::optional<std::string> (*)(const std::optional<std::string>& old, void* context);
VORNAUTO_EXPORT void lockedReplace(const std::filesystem::path& file, size_t maxBytes, ReplaceChange change, void* context);
template <class F>
void lockedReplace(const std::filesystem::path& file, size_t maxBytes, F&& change) {
  lockedReplace(
      file, maxBytes,
      [](const std::optional<std::string>& old, void* c) -> std::optional<std::string> { return (*static_cast<F*>(c))(old); },
      &change);
}

// Temporary files of `target` whose writer's process is gone, removed; the
// number removed. lockedReplace calls it while it holds the lock.
VORNAUTO_EXPORT size_t removeStaleTemporaries(const std::filesystem::path& target);

// Fault injection for tests (a failing twin of the file steps): called at
// each step of a replacement in this process; it may raise (a failing disk)
// or end the process (a writer killed there). Null: no faults.
enum class ReplaceStep { TemporaryCreated, Written, Flushed, Renamed };
using ReplaceFault = void (*)(ReplaceStep step);
VORNAUTO_EXPORT void setReplaceFault(ReplaceFault fault);

// errno as a run-time file error: ENOENT 53 when the folder exists, else 76;
// ENOTDIR 76; EACCES, EPERM, EROFS, ETXTBSY 70; ENOSPC, EDQUOT, EFBIG 61;
// EIO 57; EMFILE, ENFILE 67; others 75.
VORNAUTO_EXPORT int32_t fileErrorNumber(int errnum, const std::filesystem::path& p);
// Raises it, with the path and the system's text in the description.
[[noreturn]] VORNAUTO_EXPORT void raiseFileError(int errnum, const std::filesystem::path& p);

// Reads what remains of the open file `fd` (closed by the caller); a file
// larger than `maxBytes` raises 7 naming `p`, other failures the file error.
VORNAUTO_EXPORT std::string readAllFrom(int fd, const std::filesystem::path& p, size_t maxBytes = SIZE_MAX);

// Writes all `n` bytes to `fd`, retrying interrupted and partial writes;
// a failure raises the file error naming `p`.
VORNAUTO_EXPORT void writeAll(int fd, const char* data, size_t n, const std::filesystem::path& p);

}  // namespace vorn
