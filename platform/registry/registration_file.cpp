// The registration file: line model, cached reads, locked atomic writes.
//
// Reading: stat the path; when the stamp (device, inode, size, modification
// and change times) matches the cached parse, the cached document is used.
// A file modified less than kRacyWindow before it was read may still change
// within the same timestamp tick without its stamp changing, so such a
// "racy" parse is not cached and the next lookup reads the file again.
//
// Writing: the runtime's lockedReplace, as every INI file: flock(LOCK_EX) on
// "<target>.lock" beside the file a link leads to (the lock file is never
// removed: removing it would let two writers lock two different files),
// temporary files of killed writers removed, the current text read, changed,
// and replaced (temporary file, fsync, rename, fsync of the folder). A crash
// leaves the old file or the new one, never half a file.
#include "registration_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "vorn/automation/error.h"
#include "vorn/automation/file_replace.h"
#include "vorn/automation/ustring.h"

namespace vorn::registry::detail {

namespace {

// Blanks around names and values; a stray CR counts as one, since a line
// read back after a rewrite has lost the CR before its LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool namesMatch(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (lowerAscii(a[k]) != lowerAscii(b[k])) return false;
  return true;
}

// ---- line model -----------------------------------------------------------

IniDocument IniDocument::parse(std::string_view text) {
  // A UTF-8 signature, also one written twice (a rewrite writes none, so a
  // second one kept in the first line would be read as the signature of the
  // rewritten file, and the line would change its meaning).
  while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  IniDocument doc;
  doc.sections_.emplace_back();  // the lines before the first header
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    Line line;
    line.text = std::string(raw);
    std::string_view t = trim(raw);
    if (t.empty()) {
      line.kind = Line::Kind::Blank;
    } else if (t.front() == ';' || t.front() == '#') {
      line.kind = Line::Kind::Comment;
    } else if (t.front() == '[') {
      size_t close = t.find(']');
      if (close != std::string_view::npos) {
        line.kind = Line::Kind::Header;
        line.name = std::string(trim(t.substr(1, close - 1)));
      }
    } else if (size_t eq = t.find('='); eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
      line.kind = Line::Kind::Entry;
      line.name = std::string(trim(t.substr(0, eq)));
      line.value = std::string(trim(t.substr(eq + 1)));
    }

    if (line.kind == Line::Kind::Header) {
      Section s;
      s.hasHeader = true;
      s.header = std::move(line);
      doc.sections_.push_back(std::move(s));
    } else {
      doc.sections_.back().body.push_back(std::move(line));
    }
  }
  return doc;
}

std::string IniDocument::serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    if (s.hasHeader) out += s.header.text + '\n';
    for (const Line& l : s.body) out += l.text + '\n';
  }
  return out;
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (s.hasHeader && namesMatch(s.header.name, name)) return &s;
  return nullptr;
}

IniDocument::Section* IniDocument::findSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::vector<std::string> IniDocument::sectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) {
    if (!s.hasHeader) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || namesMatch(n, s.header.name);
    if (!seen) names.push_back(s.header.name);
  }
  return names;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return std::nullopt;
  for (const Line& l : s->body)
    if (l.kind == Line::Kind::Entry && namesMatch(l.name, key)) return l.value;
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  const Section* s = findSection(section);
  if (!s) return out;
  for (const Line& l : s->body) {
    if (l.kind != Line::Kind::Entry) continue;
    bool seen = false;
    for (const auto& e : out) seen = seen || namesMatch(e.first, l.name);
    if (!seen) out.emplace_back(l.name, l.value);
  }
  return out;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  Line entry;
  entry.kind = Line::Kind::Entry;
  entry.name = std::string(key);
  entry.value = std::string(value);

  Section* s = findSection(section);
  if (!s) {
    // A new section at the end, set off from what comes before by a blank line.
    bool empty = true;
    for (const Section& x : sections_) empty = empty && !x.hasHeader && x.body.empty();
    if (!empty) {
      const Section& last = sections_.back();
      bool endsBlank = !last.body.empty() ? last.body.back().kind == Line::Kind::Blank : !last.hasHeader;
      if (!endsBlank) {
        Line blank;
        blank.kind = Line::Kind::Blank;
        sections_.back().body.push_back(std::move(blank));
      }
    }
    Section fresh;
    fresh.hasHeader = true;
    fresh.header.kind = Line::Kind::Header;
    fresh.header.name = std::string(section);
    fresh.header.text = "[" + fresh.header.name + "]";
    sections_.push_back(std::move(fresh));
    s = &sections_.back();
  }

  size_t afterLastEntry = 0;
  for (size_t k = 0; k < s->body.size(); ++k) {
    Line& l = s->body[k];
    if (l.kind != Line::Kind::Entry) continue;
    if (namesMatch(l.name, key)) {
      // Keep the key as the file spells it; only the value changes.
      l.value = entry.value;
      l.text = l.name + "=" + l.value;
      return;
    }
    afterLastEntry = k + 1;
  }
  entry.text = entry.name + "=" + entry.value;
  s->body.insert(s->body.begin() + static_cast<std::ptrdiff_t>(afterLastEntry), std::move(entry));
}

bool IniDocument::removeSection(std::string_view section) {
  size_t before = sections_.size();
  std::erase_if(sections_, [&](const Section& s) { return s.hasHeader && namesMatch(s.header.name, section); });
  return sections_.size() != before;
}

// ---- file access ----------------------------------------------------------

namespace {

constexpr std::chrono::seconds kRacyWindow{2};

std::atomic<uint64_t> parses{0};

[[noreturn]] void raiseFileError(int errnum, std::string_view what, const std::filesystem::path& p) {
  int32_t number = err::kPathFileAccess;
  switch (errnum) {
    case EACCES: case EPERM: case EROFS: number = err::kPermissionDenied; break;
    case ENOSPC: case EDQUOT: number = err::kDiskFull; break;
    case ENOENT: case ENOTDIR: number = err::kPathNotFound; break;
    case EIO: number = err::kDeviceIo; break;
    default: break;
  }
  raise(number, fromUtf8(std::string(what) + " " + p.string() + ": " + std::strerror(errnum)));
}

class Fd {
 public:
  explicit Fd(int fd = -1) noexcept : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  int get() const noexcept { return fd_; }
  // Closes now and reports the error of close (a late write error shows there).
  int close() noexcept {
    int r = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  static Stamp of(const struct stat& st) {
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  }
  friend bool operator==(const Stamp& a, const Stamp& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
           a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec &&
           a.ctime.tv_nsec == b.ctime.tv_nsec;
  }
};

struct CacheEntry {
  Stamp stamp;
  std::shared_ptr<const IniDocument> doc;
};

std::mutex cacheMutex;
std::unordered_map<std::string, CacheEntry>& cache() {
  static auto* c = new std::unordered_map<std::string, CacheEntry>();  // lives to process end
  return *c;
}

// True when the file changed so recently before `now` that a further change
// could keep the same stamp.
bool racy(const Stamp& s) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  auto ns = [](const timespec& t) { return static_cast<long double>(t.tv_sec) * 1e9L + t.tv_nsec; };
  return ns(now) - ns(s.mtime) < static_cast<long double>(std::chrono::nanoseconds(kRacyWindow).count());
}

std::string readAll(int fd, const std::filesystem::path& p) {
  std::string text;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseFileError(errno, "cannot read", p);
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

// The contents of the file; std::nullopt when it does not exist.
std::optional<std::string> readFile(const std::filesystem::path& p, struct stat* st) {
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    raiseFileError(errno, "cannot open", p);
  }
  if (st && ::fstat(fd.get(), st) != 0) raiseFileError(errno, "cannot stat", p);
  return readAll(fd.get(), p);
}

}  // namespace

uint64_t registrationFileParses() noexcept { return parses.load(); }

std::shared_ptr<const IniDocument> loadRegistrationFile(const std::filesystem::path& file) {
  const std::string key = file.string();
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::make_shared<const IniDocument>();
    raiseFileError(errno, "cannot stat", file);
  }
  {
    std::lock_guard lock(cacheMutex);
    auto it = cache().find(key);
    if (it != cache().end() && it->second.stamp == Stamp::of(st)) return it->second.doc;
  }

  // The stamp stored is the one of the file actually read (fstat of the
  // open descriptor), whatever happened to the path after the stat above.
  struct stat readSt{};
  std::optional<std::string> text = readFile(file, &readSt);
  if (!text) return std::make_shared<const IniDocument>();
  auto doc = std::make_shared<const IniDocument>(IniDocument::parse(*text));
  parses.fetch_add(1);

  Stamp stamp = Stamp::of(readSt);
  std::lock_guard lock(cacheMutex);
  if (racy(stamp)) cache().erase(key);
  else cache()[key] = CacheEntry{stamp, doc};
  return doc;
}

void modifyRegistrationFile(const std::filesystem::path& file,
                            const std::function<void(IniDocument&)>& change) {
  const std::filesystem::path target = replaceTarget(file);
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) raiseFileError(ec.value(), "cannot create the folder", folder);

  lockedReplace(file, SIZE_MAX, [&](const std::optional<std::string>& oldText) -> std::optional<std::string> {
    IniDocument doc = IniDocument::parse(oldText.value_or(""));
    change(doc);
    return doc.serialize();
  });

  std::lock_guard lock(cacheMutex);
  cache().erase(file.string());
  cache().erase(target.string());
}

}  // namespace vorn::registry::detail
