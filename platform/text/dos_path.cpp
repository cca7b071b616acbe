// DOS-style component paths to host paths, and the folder and file parts of
// a path's text.
//
// Backslash and slash are both separators everywhere. The forms:
//   "c:\x\y", "c:x"       drive letter: the drive's folder from the table,
//                         then the rest ("c:x" counts from the drive's root)
//   "\\server\share\x"    UNC: the [drives] key "//server/share" (either
//                         separator, any case) names its folder
//   "\x\y", "/x/y"        rooted: a host absolute path
//   "sub\x", "x"          relative: a relative host path
// Under a drive or share, "." and ".." resolve on the text and never climb
// above its folder, as on DOS ("c:\..\x" is "c:\x"); elsewhere they stay for
// the host to resolve.
//
// The drive table: letters set with setDrive() first, then the [drives]
// section of the registration file, read at each mapping (the registry
// caches the file until it changes), so an edited table takes effect at once.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/registry/registry.h"
#include "vorn/text/dos_path.h"

namespace vorn::text {

namespace {

inline bool isSep(char16_t c) { return c == u'\\' || c == u'/'; }
inline bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool hasDrive(std::u16string_view p) { return p.size() >= 2 && isLetter(p[0]) && p[1] == u':'; }

std::mutex driveMutex;
std::map<char, std::filesystem::path>& overrides() {
  static auto* m = new std::map<char, std::filesystem::path>();  // lives to process end
  return *m;
}
// Counts the changes of the letters set with setDrive (under driveMutex;
// read without it by the mapping caches).
std::atomic<uint64_t> overridesVersion{1};

std::string trimBlanks(std::string s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The folder of a drive letter, as text, and whether a letter set with
// setDrive gave it (then `version` is the overrides' version it was read at).
struct DriveFolder {
  std::string root;
  bool overridden = false;
  uint64_t version = 0;
};

std::optional<DriveFolder> driveFolder(char16_t letter) {
  char l = lowerAscii(static_cast<char>(letter));
  {
    std::lock_guard lock(driveMutex);
    auto& m = overrides();
    if (auto it = m.find(l); it != m.end()) {
      if (it->second.empty()) return std::nullopt;
      return DriveFolder{it->second.native(), true, overridesVersion.load(std::memory_order_relaxed)};
    }
  }
  for (char key : {l, static_cast<char>(l - 'a' + 'A')}) {
    if (auto v = registry::setting("drives", std::string(1, key))) {
      std::string root = trimBlanks(*v);
      if (root.empty()) return std::nullopt;
      return DriveFolder{std::move(root)};
    }
  }
  return std::nullopt;
}

// "//server/share" in lower case with slashes, from a key or a path.
std::string shareKey(std::string_view s) {
  std::string k;
  k.reserve(s.size());
  for (char c : s) k.push_back(c == '\\' ? '/' : lowerAscii(c));
  while (k.size() > 2 && k.back() == '/') k.pop_back();
  return k;
}

std::optional<std::filesystem::path> shareRoot(std::u16string_view server, std::u16string_view share) {
  const std::string want = shareKey("//" + toUtf8(server) + "/" + toUtf8(share));
  for (const auto& [key, value] : registry::settings("drives")) {
    if (key.size() < 2 || (key[0] != '/' && key[0] != '\\') || (key[1] != '/' && key[1] != '\\')) continue;
    if (shareKey(trimBlanks(key)) != want) continue;
    std::string root = trimBlanks(value);
    if (root.empty()) return std::nullopt;
    return std::filesystem::path(root);
  }
  return std::nullopt;
}

// The rest of a path under a drive or share: its names joined by '/', with
// "." dropped and ".." removing the name before it but never the root.
// `trailing` tells whether the text ended with a separator.
std::string underRoot(std::u16string_view rest, bool& trailing) {
  std::vector<std::u16string_view> names;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && isSep(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !isSep(rest[j])) ++j;
    std::u16string_view name = rest.substr(i, j - i);
    if (name == u"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != u".") {
      names.push_back(name);
    }
    i = j;
  }
  trailing = !rest.empty() && isSep(rest.back());
  std::u16string joined;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k) joined.push_back(u'/');
    joined.append(names[k]);
  }
  return toUtf8(joined);
}

std::filesystem::path join(const std::filesystem::path& root, std::u16string_view rest) {
  bool trailing = false;
  std::string rel = underRoot(rest, trailing);
  std::string r = root.string();
  if (rel.empty()) return root;
  if (r.empty() || r.back() != '/') r.push_back('/');
  r += rel;
  if (trailing) r.push_back('/');
  return std::filesystem::path(r);
}

// The position just past the last separator (or past "c:"); 0 when none.
size_t fileStart(std::u16string_view p) {
  for (size_t i = p.size(); i > 0; --i)
    if (isSep(p[i - 1])) return i;
  return hasDrive(p) ? 2 : 0;
}

std::filesystem::path mapDrivePath(std::u16string_view path, std::string root) {
  return join(std::filesystem::path(std::move(root)), path.substr(2));
}

std::filesystem::path mapPath(std::u16string_view path);

}  // namespace

const std::filesystem::path& HostPathCache::map(std::u16string_view path) {
  if (!hasDrive(path)) return other_ = mapPath(path);
  const uint64_t version = overridesVersion.load(std::memory_order_acquire);
  Mapped* hit = nullptr;
  for (Mapped& m : mapped_)
    if (m.path.size() == path.size() && std::memcmp(m.path.data(), path.data(), path.size() * 2) == 0) {
      hit = &m;
      break;
    }
  // A folder a letter set with setDrive gave stays while no letter is set.
  if (hit && hit->version == version) return hit->host;
  auto folder = driveFolder(path[0]);
  if (!folder) raise(err::kPathNotFound, std::u16string(path.substr(0, 2)));
  const uint64_t keptVersion = folder->overridden ? folder->version : 0;
  if (hit && hit->root == folder->root) {
    hit->version = keptVersion;
    return hit->host;
  }
  if (!hit) {
    if (mapped_.size() >= kKept) mapped_.erase(mapped_.begin());
    hit = &mapped_.emplace_back();
    hit->path = path;
  }
  hit->host = mapDrivePath(path, folder->root);
  hit->root = std::move(folder->root);
  hit->version = keptVersion;
  return hit->host;
}

std::filesystem::path hostPath(std::u16string_view path) {
  thread_local HostPathCache paths;
  return paths.map(path);
}

namespace {

std::filesystem::path mapPath(std::u16string_view path) {
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    // \\server\share\rest
    size_t s = 2;
    size_t e = s;
    while (e < path.size() && !isSep(path[e])) ++e;
    std::u16string_view server = path.substr(s, e - s);
    size_t s2 = e < path.size() ? e + 1 : e;
    size_t e2 = s2;
    while (e2 < path.size() && !isSep(path[e2])) ++e2;
    std::u16string_view share = path.substr(s2, e2 - s2);
    std::u16string name = u"\\\\" + std::u16string(server) + u"\\" + std::u16string(share);
    if (server.empty() || share.empty()) raise(err::kPathNotFound, name);
    auto root = shareRoot(server, share);
    if (!root) raise(err::kPathNotFound, name);
    return join(*root, path.substr(e2));
  }
  std::u16string s(path);
  for (char16_t& c : s)
    if (c == u'\\') c = u'/';
  return std::filesystem::path(toUtf8(s));
}

}  // namespace

std::u16string pathDir(std::u16string_view path) { return std::u16string(path.substr(0, fileStart(path))); }

std::u16string pathFile(std::u16string_view path) { return std::u16string(path.substr(fileStart(path))); }

void setDrive(char16_t letter, std::filesystem::path root) {
  if (!isLetter(letter)) raise(err::kInvalidProcedureCall, u"drive letter " + std::u16string(1, letter));
  std::lock_guard lock(driveMutex);
  overrides()[lowerAscii(static_cast<char>(letter))] = std::move(root);
  overridesVersion.fetch_add(1, std::memory_order_release);
}

void clearDrives() {
  std::lock_guard lock(driveMutex);
  overrides().clear();
  overridesVersion.fetch_add(1, std::memory_order_release);
}

}  // namespace vorn::text
