#include "file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "vorn/automation/file_replace.h"

namespace vorn::web {

namespace {

// The byte of the lock file that stands for `name` (FNV-1a over 30 bits: two
// names that meet only wait for each other).
off_t slotOf(const std::string& name) noexcept {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return static_cast<off_t>(h & 0x3FFFFFFFu);
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& file) {
  if (file.filename().empty()) raiseFileError(EISDIR, file);  // a folder names no counter
  std::filesystem::path folder = file.parent_path();
  std::filesystem::path lockFile = (folder.empty() ? std::filesystem::path(".") : folder) / ".counters.lock";
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) raiseFileError(errno, file);
  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = slotOf(file.filename().string());
  range.l_len = 1;
  while (::fcntl(fd_, F_OFD_SETLKW, &range) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(fd_);
    fd_ = -1;
    raiseFileError(e, file);
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the range
}

}  // namespace vorn::web
