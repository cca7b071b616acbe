// INI files on disk: the per-process cache and the locked replace.
#include "ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ini_document.h"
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
};

std::mutex cacheMutex;
std::unordered_map<std::string, Cached>& cache() {
  static auto* c = new std::unordered_map<std::string, Cached>;  // outlives static destructors
  return *c;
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

// The parsed file, from the cache when it is unchanged; nullptr when missing.
std::shared_ptr<const IniDocument> load(const std::filesystem::path& file) {
  const std::string& key = file.native();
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
  cache()[key] = Cached{id, doc};
  return doc;
}

void forget(const std::filesystem::path& file) {
  std::lock_guard lock(cacheMutex);
  cache().erase(file.native());
}

}  // namespace

std::optional<std::u16string> readIniValue(const std::filesystem::path& file, std::u16string_view section,
                                           std::u16string_view key, bool wide) {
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
}

}  // namespace vorn::func
