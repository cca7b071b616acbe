/*
 * Maps component paths to host paths and moves whole files between memory and disk. Writing
 * replaces the file atomically; reading drains one descriptor to its end and raises the file error
 * if opening or reading fails.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vorn/automation/file_replace.h"
#include "vorn/text/dos_path.h"

namespace vorn::web {

std::filesystem::path hostFile(std::u16string_view componentPath) { return text::hostPath(componentPath); }

void writeWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  replaceFileAtomically(file, bytes, ReplaceOptions{.flushToDisk = false, .followLinks = false});
}

std::vector<uint8_t> readWholeFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raiseFileError(errno, file);
  struct stat st{};
  // The size is a first guess, zero unless a regular file; with the extra byte, 100 bytes fill 100
  // of 101 and the next read meets the end without growing the buffer.
  size_t expected = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  // Read straight into the result; a file that grows meanwhile still reads whole.
  std::vector<uint8_t> bytes(expected + 1);
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may change errno.
      int e = errno;
      ::close(fd);
      raiseFileError(e, file);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace vorn::web
