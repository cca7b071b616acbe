// File replacement shared by every writer of whole files (registration
// file, INI files, counters): the new contents go to a temporary file beside
// the target, which is flushed to the disk and renamed over the target, and
// the folder is flushed, so the file is either the old one or the new one
// whatever happens. Symbolic links are followed, so a link survives.
#include "vorn/automation/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"

namespace vorn {

int32_t fileErrorNumber(int errnum, const std::filesystem::path& p) {
  switch (errnum) {
    case ENOENT: {
      // A missing file in an existing folder is "file not found"; a missing
      // folder on the way is "path not found".
      std::error_code ec;
      std::filesystem::path parent = p.parent_path();
      if (parent.empty() || std::filesystem::is_directory(parent, ec)) return err::kFileNotFound;
      return err::kPathNotFound;
    }
    case ENOTDIR: return err::kPathNotFound;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: return err::kPermissionDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return err::kDiskFull;
    case EIO: return err::kDeviceIo;
    case EMFILE: case ENFILE: return err::kTooManyFiles;
    default: return err::kPathFileAccess;
  }
}

[[noreturn]] void raiseFileError(int errnum, const std::filesystem::path& p) {
  raise(fileErrorNumber(errnum, p), fromUtf8(p.string() + ": " + std::strerror(errnum)));
}

void writeAll(int fd, const char* data, size_t n, const std::filesystem::path& p) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      raiseFileError(errno, p);
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
}

// The file a replacement writes: the target of a symbolic link (followed by
// hand, as it may dangle), so that the link itself survives the rename.
std::filesystem::path replaceTarget(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(p, ec)) return p;
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = next.is_absolute() ? next : (p.parent_path() / next).lexically_normal();
  }
  return p;
}

namespace {

std::string uniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(rng() & 0xFFFFFFu);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& file) : file_(file), target_(replaceTarget(file)) {
  folder_ = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
  if (target_.filename().empty()) raiseFileError(EISDIR, file);

  struct stat old{};
  bool hadOld = ::stat(target_.c_str(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) raiseFileError(EISDIR, file);

  for (int attempt = 0; fd_ < 0; ++attempt) {
    // The name stays within the file system's 255 bytes however long the
    // file's own name is.
    temp_ = folder_ / ("." + target_.filename().string().substr(0, 200) + ".tmp-" + uniqueSuffix());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 16)) raiseFileError(errno, file);
  }
  // The new file keeps the old one's owner (when allowed) and permissions.
  if (hadOld) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) { /* not the owner's to give: keep ours */ }
    if (::fchmod(fd_, old.st_mode & 07777) != 0) { /* keep the default permissions */ }
  }
}

ReplacingFile::~ReplacingFile() { abandon(); }

void ReplacingFile::write(const char* data, size_t n) {
  if (fd_ < 0) raise(err::kBadFileNameOrNumber, fromUtf8(file_.string() + " is closed"));
  writeAll(fd_, data, n, file_);  // errors name the file being replaced
}

void ReplacingFile::commit() {
  if (fd_ < 0) raise(err::kBadFileNameOrNumber, fromUtf8(file_.string() + " is closed"));
  try {
    if (::fsync(fd_) != 0) raiseFileError(errno, file_);
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) raiseFileError(errno, file_);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) raiseFileError(errno, file_);
  } catch (...) {
    abandon();
    throw;
  }
  temp_.clear();
  // The rename is durable once the folder is on the disk; a folder that
  // cannot be opened or flushed (some file systems) leaves it to the system.
  int dfd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

void ReplacingFile::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  ReplacingFile f(file);
  f.write(bytes.data(), bytes.size());
  f.commit();
}

}  // namespace vorn
