// DOS-style paths as the components build them ("c:\vorn\prog\", both
// separators accepted) mapped to host paths: a drive letter maps through the
// drive table of the components' configuration ([drives] c=/srv/vorn/c in
// the registration file); POSIX paths pass unchanged. This is the one place
// that maps paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/export/vorntext.h"

namespace vorn::text {

// The host path of a component path. A drive letter the table does not name
// fails with error 76 (path not found) naming the drive.
VORNTEXT_EXPORT std::filesystem::path hostPath(std::u16string_view path);

// The host paths of the component paths one caller maps again and again
// (one per thread): a drive-letter path is mapped anew only when the drive
// table gives its drive another folder (or none), so an edited table still
// takes effect at once, and a folder a letter set with setDrive gave is
// taken as it is until a letter is set again.
class VORNTEXT_EXPORT HostPathCache {
 public:
  // As hostPath; the reference stays valid until the next call.
  const std::filesystem::path& map(std::u16string_view path);

 private:
  struct Mapped {
    std::u16string path;
    std::string root;      // the drive's folder it was mapped under
    uint64_t version = 0;  // the setDrive version that folder came at; 0: from the table
    std::filesystem::path host;
  };
  static constexpr size_t kKept = 16;
  std::vector<Mapped> mapped_;
  std::filesystem::path other_;
};

// The host path of a component path on a file system that tells names
// apart by case: every name of the path that does not exist as written is
// looked up in its folder without regard to case (ASCII and full-width
// letters, as the drive table and member names match), the first match in
// code-unit order when several differ only in case. A name found nowhere
// stays as written, and so does the rest of the path after it.
VORNTEXT_EXPORT std::filesystem::path hostPathAnyCase(std::u16string_view path);

// The folder part of a path, ending with its separator ("" when none):
// "c:\a\b.ini" gives "c:\a\", "/x/y" gives "/x/", "c:" gives "c:".
VORNTEXT_EXPORT std::u16string pathDir(std::u16string_view path);
// The file part: "c:\a\b.ini" gives "b.ini".
VORNTEXT_EXPORT std::u16string pathFile(std::u16string_view path);

// Drive table access (the configuration's [drives] section; set for tests).
VORNTEXT_EXPORT void setDrive(char16_t letter, std::filesystem::path root);
VORNTEXT_EXPORT void clearDrives();

}  // namespace vorn::text
