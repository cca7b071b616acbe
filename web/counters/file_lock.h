// One file's lock across threads and processes: the read-then-rewrite of a
// counter or an address's files runs while it is held.
//
// The locks of a folder's files are byte ranges of one hidden file in that
// folder, ".counters.lock" (open-file-description locks, so two threads of
// one process exclude each other as two processes do); the range is chosen
// by the file's name. The file is created on first use and left there; a
// lock goes with its holder, also when the process dies.
#pragma once

#include <filesystem>

#pragma GCC visibility push(hidden)

namespace vorn::web {

class FileLock {
 public:
  // Waits for the lock of `file`; a lock file that cannot be opened raises
  // the file error.
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace vorn::web

#pragma GCC visibility pop
