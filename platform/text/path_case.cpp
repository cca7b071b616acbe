// hostPathAnyCase: a component path found on a case-sensitive file system
// whatever the case of its names.
#include <algorithm>
#include <system_error>
#include <vector>

#include "vorn/automation/ustring.h"
#include "vorn/text/dos_path.h"

namespace vorn::text {

namespace {

// The entry of `dir` named `name` without regard to case; "" when none.
std::string entryAnyCase(const std::filesystem::path& dir, const std::string& name) {
  std::u16string want = fromUtf8(name);
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (namesEqual(fromUtf8(entry), want)) found.push_back(std::move(entry));
  }
  if (found.empty()) return {};
  return *std::min_element(found.begin(), found.end());
}

}  // namespace

std::filesystem::path hostPathAnyCase(std::u16string_view path) {
  std::filesystem::path host = hostPath(path);
  std::error_code ec;
  if (std::filesystem::exists(host, ec)) return host;
  std::filesystem::path resolved;
  bool lost = false;  // a name was found nowhere: the rest stays as written
  for (const auto& part : host) {
    std::string name = part.string();
    if (lost || name.empty() || name == "/" || name == "." || name == "..") {
      resolved /= part;
      continue;
    }
    std::filesystem::path exact = resolved / part;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) {
      resolved = std::move(exact);
      continue;
    }
    std::string entry = entryAnyCase(resolved, name);
    if (entry.empty()) lost = true;
    resolved /= entry.empty() ? name : entry;
  }
  return resolved;
}

}  // namespace vorn::text
