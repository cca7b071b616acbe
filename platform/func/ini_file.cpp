// INI files on disk: the per-process cache and the locked replace.
#include "ini_file.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ini_document.h"
#include "ready_ring.h"
#include "vorn/automation/error.h"
#include "vorn/automation/file_replace.h"
#include "vorn/automation/ustring.h"

namespace vorn::func {

namespace {

constexpr int64_t kRecentNs = 2'000'000'000;  // timestamp granularity allowance

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime = 0;
  int64_t ctime = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

int64_t nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool recent(const Identity& id) {
  int64_t newest = id.mtime > id.ctime ? id.mtime : id.ctime;
  return nowNs() - newest < kRecentNs;  // a time in the future counts as recent
}

struct Cached {
  Identity id;
  std::shared_ptr<const IniDocument> doc;  // holds the file's bytes
  int watch = -1;        // the folder's watch, -1 when the file is checked by stat
  std::string name;      // the file's name in that folder
  int64_t checkedAt = 0; // when the entry was last confirmed by stat
  bool trusted = false;  // no change seen by the watch since then
};

constexpr int64_t kRecheckNs = 1'000'000'000;  // a watched entry is confirmed by stat at least this often

std::mutex cacheMutex;
std::unordered_map<std::string, Cached>& cache() {
  static auto* c = new std::unordered_map<std::string, Cached>;  // outlives static destructors
  return *c;
}

// The watches of the folders of cached files (under cacheMutex). One
// non-blocking inotify descriptor; each read first takes the events queued
// so far (a ReadyRing on the descriptor tells without a system call that
// there are none), and an event naming a cached file (or its folder going, or the
// queue overflowing) sends that file back to the stat check. Files whose
// folder cannot be watched (VORN_INI_WATCH=0, network and user-space file
// systems, the watch limit reached, a link as the file) are checked by stat
// on every read. A watched entry is confirmed by stat at least once a second
// as well, for what a watch cannot see (a folder on the path replaced).
// Set in a child process right after fork: the inotify descriptor it
// inherited is its parent's too, and reading or changing it would take the
// parent's events, so the child drops it unread and starts its own.
std::atomic<bool> forkedChild{false};

class Watcher {
 public:
  // The watch of `folder`, or -1.
  int watch(const std::string& folder) {
    if (auto it = byFolder_.find(folder); it != byFolder_.end()) return it->second;
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0 || remote(fs)) return -1;
    int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                 IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                     IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd < 0) return -1;  // the limit, or no folder: checked by stat
    byFolder_[folder] = wd;
    folders_[wd] = folder;
    return wd;
  }

  // Takes the queued events and untrusts the entries they concern. The
  // ring tells without a system call that none were queued since the
  // descriptor was last read empty; without it (another thread, or no
  // ring) a poll tells, cheaper than a read that finds none.
  void drain(std::unordered_map<std::string, Cached>& entries) {
    if (forkedChild.load(std::memory_order_relaxed) && forkedChild.exchange(false)) leaveParent(entries);
    if (fd_ < 0 || ring_.quiet()) return;
    const bool mine = ring_.mine();
    if (mine && !ring_.collect()) ring_.close();
    if (!mine || !ring_.isOpen()) {
      pollfd queued{fd_, POLLIN, 0};
      if (::poll(&queued, 1, 0) <= 0) return;
    }
    readEvents(entries);
    if (ring_.mine() && !ring_.arm()) ring_.close();
  }

  void readEvents(std::unordered_map<std::string, Cached>& entries) {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return;  // EAGAIN: nothing more queued
      for (ssize_t at = 0; at < n;) {
        inotify_event ev;
        std::memcpy(&ev, buf + at, sizeof ev);
        std::string_view name(buf + at + sizeof ev, ev.len);
        name = name.substr(0, name.find('\0'));
        apply(ev, name, entries);
        at += static_cast<ssize_t>(sizeof ev + ev.len);
      }
    }
  }

  void forgetAll() {
    if (forkedChild.exchange(false)) {
      std::unordered_map<std::string, Cached> none;
      leaveParent(none);
    }
    for (auto& [wd, folder] : folders_) ::inotify_rm_watch(fd_, wd);
    folders_.clear();
    byFolder_.clear();
    enabled_ = -1;
  }

  bool enabled() {
    if (enabled_ < 0) {
      const char* v = std::getenv("VORN_INI_WATCH");
      enabled_ = !(v && std::strcmp(v, "0") == 0);
    }
    if (enabled_ && fd_ < 0) {
      static const int registered = ::pthread_atfork(nullptr, nullptr, [] { forkedChild = true; });
      (void)registered;
      fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd_ >= 0) ring_.open(fd_);  // else checked by poll
    }
    return enabled_ && fd_ >= 0;
  }

  static bool remote(const struct statfs& fs) {
    switch (static_cast<unsigned long>(fs.f_type)) {
      case 0x6969:      // NFS
      case 0x517B:      // SMB
      case 0xFF534D42:  // CIFS
      case 0xFE534D42:  // SMB2
      case 0x65735546:  // FUSE
      case 0x01021997:  // 9P
      case 0x00C36400:  // Ceph
        return true;
      default:
        return false;
    }
  }

 private:
  // In a forked child: the inherited descriptor closed unread (its watches
  // stay the parent's), every entry back to the stat check.
  void leaveParent(std::unordered_map<std::string, Cached>& entries) {
    ring_.close();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    folders_.clear();
    byFolder_.clear();
    for (auto& [key, c] : entries) {
      c.trusted = false;
      c.watch = -1;
    }
  }

  void apply(const inotify_event& ev, std::string_view name, std::unordered_map<std::string, Cached>& entries) {
    const bool all = (ev.mask & IN_Q_OVERFLOW) != 0;
    const bool folderGone = (ev.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
    for (auto& [key, c] : entries) {
      if (all || (c.watch == ev.wd && (folderGone || c.name == name))) c.trusted = false;
      if (folderGone && c.watch == ev.wd) c.watch = -1;
    }
    if (folderGone && !all) {
      if (auto it = folders_.find(ev.wd); it != folders_.end()) {
        if (!(ev.mask & IN_IGNORED)) ::inotify_rm_watch(fd_, ev.wd);  // a folder moved away stays watched
        byFolder_.erase(it->second);
        folders_.erase(it);
      }
    }
  }

  int fd_ = -1;
  ReadyRing ring_;    // on fd_, when the kernel gives one
  int enabled_ = -1;  // -1: not read yet
  std::unordered_map<std::string, int> byFolder_;
  std::unordered_map<int, std::string> folders_;
};

Watcher& watcher() {
  static auto* w = new Watcher;  // outlives static destructors, as the cache does
  return *w;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void raiseErrno(int e, const std::filesystem::path& file) {
  std::u16string name = fromUtf8(file.native());  // host paths are UTF-8
  if (e == EACCES || e == EPERM) raise(err::kPermissionDenied, name);
  raise(err::kDeviceIo, name);
}

// Reads the whole file. False when it does not exist (or a folder on its
// path does not); other failures raise.
bool readBytes(const std::filesystem::path& file, std::string& bytes, Identity& id) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    raiseErrno(errno, file);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) raiseErrno(errno, file);
  if (S_ISDIR(st.st_mode)) raiseErrno(EISDIR, file);
  try {
    bytes = readAllFrom(fd.get(), file, kMaxIniBytes);
  } catch (const AutomationError& e) {
    // Too large (7) and no permission (70) as they are; any other read
    // failure is a device error of the INI file.
    if (e.number() == err::kOutOfMemory || e.number() == err::kPermissionDenied) throw;
    raise(err::kDeviceIo, fromUtf8(file.native()));
  }
  id = identityOf(st);
  return true;
}

std::shared_ptr<const IniDocument> check(const std::filesystem::path& file, const std::string& key);

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The entry's watch, set before the file is checked so that no later change
// goes unseen; -1 when the file is checked by stat.
int watchFor(const std::filesystem::path& file) {
  if (!watcher().enabled()) return -1;
  struct stat link {};
  if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return -1;  // the target's folder is elsewhere
  std::string folder = file.parent_path().native();
  return watcher().watch(folder.empty() ? std::string(".") : folder);
}

// The cached file when its watch has seen no change since it was last
// confirmed (within the last second); nullptr when it must be checked.
// Under cacheMutex.
const IniDocument* trustedDoc(const std::string& key, int64_t now) {
  watcher().drain(cache());
  auto it = cache().find(key);
  if (it != cache().end() && it->second.trusted && it->second.watch >= 0 && now - it->second.checkedAt < kRecheckNs)
    return it->second.doc.get();
  return nullptr;
}

// The parsed file, from the cache when it is unchanged; nullptr when missing.
std::shared_ptr<const IniDocument> load(const std::filesystem::path& file) {
  const std::string& key = file.native();
  const int64_t now = monotonicNs();
  int watch = -1;
  {
    std::lock_guard lock(cacheMutex);
    if (trustedDoc(key, now)) return cache().find(key)->second.doc;
    watch = watchFor(file);
  }
  std::shared_ptr<const IniDocument> doc = check(file, key);
  if (doc) {
    std::lock_guard lock(cacheMutex);
    if (auto it = cache().find(key); it != cache().end() && it->second.doc == doc) {
      it->second.watch = watch;
      it->second.name = file.filename().native();
      it->second.checkedAt = now;
      it->second.trusted = watch >= 0;
    }
  }
  return doc;
}

// The stat check: the cached file when its identity is unchanged (and it was
// not modified too recently to tell), else the file read again.
std::shared_ptr<const IniDocument> check(const std::filesystem::path& file, const std::string& key) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return nullptr;
    raiseErrno(errno, file);
  }
  Identity seen = identityOf(st);
  {
    std::lock_guard lock(cacheMutex);
    auto it = cache().find(key);
    if (it != cache().end() && it->second.id == seen && !recent(seen)) return it->second.doc;
  }
  std::string bytes;
  Identity id;
  if (!readBytes(file, bytes, id)) return nullptr;
  {
    std::lock_guard lock(cacheMutex);
    auto it = cache().find(key);
    if (it != cache().end() && it->second.doc->bytes() == bytes) {
      it->second.id = id;
      return it->second.doc;
    }
  }
  auto doc = std::make_shared<const IniDocument>(IniDocument::parse(std::move(bytes)));
  std::lock_guard lock(cacheMutex);
  cache()[key] = Cached{id, doc, -1, {}, 0, false};
  return doc;
}

void forget(const std::filesystem::path& file) {
  std::lock_guard lock(cacheMutex);
  cache().erase(file.native());
}

}  // namespace

std::optional<std::u16string> readIniValue(const std::filesystem::path& file, std::u16string_view section,
                                           std::u16string_view key, bool wide) {
  {
    // The usual case, looked up under the lock: no reference counted.
    std::lock_guard lock(cacheMutex);
    if (const IniDocument* doc = trustedDoc(file.native(), monotonicNs())) return doc->get(section, key, wide);
  }
  auto doc = load(file);
  if (!doc) return std::nullopt;
  return doc->get(section, key, wide);
}

IniWriteResult writeIniValue(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view value) {
  return editIniFile(file, [&](IniDocument& doc) { return doc.set(section, key, value); }, true);
}

IniWriteResult editIniFile(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& edit,
                           bool create) {
  if (file.empty() || !file.has_filename()) return IniWriteResult::Failed;
  std::filesystem::path folder = replaceTarget(file).parent_path();
  if (folder.empty()) folder = ".";
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return IniWriteResult::NoFolder;

  IniWriteResult result = IniWriteResult::Stored;
  try {
    lockedReplace(file, kMaxIniBytes, [&](const std::optional<std::string>& before) -> std::optional<std::string> {
      if (!before && !create) return std::nullopt;  // nothing there to change
      // Replacing by rename would pass over the file's own protection.
      struct stat own {};
      if (before && ::stat(replaceTarget(file).c_str(), &own) == 0 && (own.st_mode & 0222) == 0) {
        result = IniWriteResult::Failed;
        return std::nullopt;
      }
      IniDocument doc = IniDocument::parse(before.value_or(std::string()));
      if (!doc.writable()) result = IniWriteResult::Unwritable;
      else if (!edit(doc)) result = IniWriteResult::BadName;
      if (result != IniWriteResult::Stored) return std::nullopt;
      size_t lost = 0;
      std::string after = doc.serialize(&lost);
      if (lost != 0) result = IniWriteResult::NotRepresentable;
      else if (after.size() > kMaxIniBytes) result = IniWriteResult::TooLarge;
      if (result != IniWriteResult::Stored) return std::nullopt;
      return after;
    });
  } catch (const AutomationError& e) {
    result = e.number() == err::kOutOfMemory ? IniWriteResult::TooLarge : IniWriteResult::Failed;
  } catch (const std::exception&) {
    result = IniWriteResult::Failed;
  }
  forget(file);
  return result;
}

void clearIniCache() {
  std::lock_guard lock(cacheMutex);
  cache().clear();
  watcher().forgetAll();
}

}  // namespace vorn::func
