// The current drive and folder: the process's working directory, changed
// through the drive table of the path mapping (a component names
// "c:\vorn\prog\", the host changes to the folder that drive c maps to).
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "values.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"
#include "vorn/text/dos_path.h"

namespace vorn::host {

namespace {

void changeTo(const std::filesystem::path& folder, std::u16string_view asked) {
  if (::chdir(folder.c_str()) == 0) return;
  if (errno == EACCES) raise(err::kPermissionDenied, std::u16string(asked));
  raise(err::kPathNotFound, std::u16string(asked));
}

bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

std::u16string Runtime::curDir() const {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::current_path(ec);
  if (ec) raise(err::kPathNotFound, u"CurDir");
  return fromUtf8(p.string());
}

void Runtime::chDir(std::u16string_view folder) {
  if (folder.empty()) raise(err::kInvalidProcedureCall, u"ChDir");
  changeTo(text::hostPath(folder), folder);
}

void Runtime::chDrive(std::u16string_view drive) {
  if (drive.empty()) raise(err::kInvalidProcedureCall, u"ChDrive");
  if (!isLetter(drive[0])) raise(err::kPathNotFound, std::u16string(drive));
  std::u16string root{drive[0], u':', u'\\'};
  changeTo(text::hostPath(root), drive);
}

}  // namespace vorn::host
