// File replacement shared by every writer of whole files (registration
// file, INI files, counters): the new contents go to a temporary file beside
// the target, which is flushed to the disk and renamed over the target, and
// the folder is flushed, so the file is either the old one or the new one
// whatever happens. Symbolic links are followed, so a link survives.
#include "vorn/automation/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

std::string readAllFrom(int fd, const std::filesystem::path& p, size_t maxBytes) {
  auto tooLarge = [&](uint64_t size) {
    raise(err::kOutOfMemory, fromUtf8(p.string() + ": " + std::to_string(size) + " bytes, more than the " +
                                      std::to_string(maxBytes) + " this file may hold"));
  };
  struct stat st{};
  if (::fstat(fd, &st) != 0) raiseFileError(errno, p);
  if (S_ISDIR(st.st_mode)) raiseFileError(EISDIR, p);
  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<uint64_t>(st.st_size) > maxBytes) tooLarge(static_cast<uint64_t>(st.st_size));
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseFileError(errno, p);
    }
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) tooLarge(bytes.size());  // grew while read
  }
  return bytes;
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

std::atomic<ReplaceFault> fault{nullptr};

void step(ReplaceStep s) {
  if (ReplaceFault f = fault.load(std::memory_order_acquire)) f(s);
}

// The start of every temporary name of `target` (the pid follows).
std::string temporaryPrefix(const std::filesystem::path& target) {
  // The name stays within the file system's 255 bytes however long the
  // file's own name is.
  return "." + target.filename().string().substr(0, 200) + ".tmp-";
}

std::string uniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(rng() & 0xFFFFFFu);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& file, ReplaceOptions options)
    : file_(file), target_(options.followLinks ? replaceTarget(file) : file), options_(options) {
  folder_ = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
  if (target_.filename().empty()) raiseFileError(EISDIR, file);

  struct stat old{};
  bool hadOld = (options.followLinks ? ::stat(target_.c_str(), &old) : ::lstat(target_.c_str(), &old)) == 0;
  // A link replaced by a file of its own gets the default permissions.
  if (hadOld && S_ISLNK(old.st_mode)) hadOld = false;
  if (hadOld && S_ISDIR(old.st_mode)) raiseFileError(EISDIR, file);

  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = folder_ / (temporaryPrefix(target_) + uniqueSuffix());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 16)) raiseFileError(errno, file);
  }
  try {
    step(ReplaceStep::TemporaryCreated);
  } catch (...) {
    abandon();
    throw;
  }
  // The new file keeps the old one's owner (when allowed) and permissions.
  // (Only what differs is changed: each change is an inode update more.)
  struct stat made{};
  if (hadOld && ::fstat(fd_, &made) == 0) {
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      /* not the owner's to give: keep ours */
    }
    if ((made.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd_, old.st_mode & 07777) != 0) {
      /* keep the default permissions */
    }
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
    step(ReplaceStep::Written);
    if (options_.flushToDisk && ::fsync(fd_) != 0) raiseFileError(errno, file_);
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) raiseFileError(errno, file_);
    step(ReplaceStep::Flushed);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) raiseFileError(errno, file_);
  } catch (...) {
    abandon();
    throw;
  }
  temp_.clear();
  step(ReplaceStep::Renamed);
  // The rename is durable once the folder is on the disk; a folder that
  // cannot be opened or flushed (some file systems) leaves it to the system.
  if (!options_.flushToDisk) return;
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
  replaceFileAtomically(file, bytes, ReplaceOptions{});
}

void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, ReplaceOptions options) {
  ReplacingFile f(file, options);
  f.write(bytes.data(), bytes.size());
  f.commit();
}

void setReplaceFault(ReplaceFault f) { fault.store(f, std::memory_order_release); }

size_t removeStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  const std::string prefix = temporaryPrefix(target);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  size_t removed = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    // ".<name>.tmp-<pid>-<n>-<random>": a writer that still runs keeps its file.
    std::string_view rest = name.substr(prefix.size());
    size_t digits = 0;
    pid_t pid = 0;
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
      pid = pid * 10 + (rest[digits++] - '0');
    if (digits == 0 || digits >= rest.size() || rest[digits] != '-' || pid <= 0) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

namespace {

class LockFile {
 public:
  explicit LockFile(const std::filesystem::path& p) : path_(p) {
    fd_ = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) raiseFileError(errno, p);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd_);
      raiseFileError(e, p);
    }
  }
  ~LockFile() { ::close(fd_); }  // closing releases the lock
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// The target's bytes, nullopt when it does not exist.
std::optional<std::string> readTarget(const std::filesystem::path& target, const std::filesystem::path& file,
                                      size_t maxBytes) {
  int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    raiseFileError(errno, file);
  }
  try {
    std::string bytes = readAllFrom(fd, file, maxBytes);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace

void lockedReplace(const std::filesystem::path& file, size_t maxBytes, ReplaceChange change, void* context) {
  const std::filesystem::path target = replaceTarget(file);
  std::filesystem::path lockPath = target;
  lockPath += ".lock";
  LockFile lock(lockPath);
  removeStaleTemporaries(target);
  std::optional<std::string> old = readTarget(target, file, maxBytes);
  std::optional<std::string> next = change(old, context);
  if (!next || (old && *next == *old)) return;
  replaceFileAtomically(target, *next);
}

}  // namespace vorn
