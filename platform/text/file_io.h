// The system calls under the text library's files: open, read and the
// refusal of folders, each raising the automation file error.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>

#include "vorn/automation/file_replace.h"

namespace vorn::text::io {

inline int openOrRaise(const std::filesystem::path& p, int flags, mode_t mode = 0666) {
  for (;;) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EINTR) raiseFileError(errno, p);
  }
}

// Reads up to `cap` bytes; 0 at the end of the file.
inline size_t readSome(int fd, char* data, size_t cap, const std::filesystem::path& p) {
  for (;;) {
    ssize_t r = ::read(fd, data, cap);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno != EINTR) raiseFileError(errno, p);
  }
}

// A regular file or a device, never a folder (open(2) opens a folder for
// reading without complaint; read(2) would fail later with EISDIR).
inline void refuseFolder(int fd, const std::filesystem::path& p) {
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    raiseFileError(EISDIR, p);
  }
}

}  // namespace vorn::text::io
