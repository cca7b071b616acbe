// GetWorkFile and DltWorkFile: names of temporary work files
// ("<folder>yyyymmdd_hhmmss_NN<suffix>") and the removal of those of
// earlier days.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "vorn/automation/tolerant.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/format.h"
#include "vorn/web/vornweb.h"
#include "web/clock.h"
#include "web/files/file_io.h"
#include "web/web_text.h"

namespace vorn {

namespace {

std::u16string folderText(std::u16string f) {
  if (f.empty() || (f.back() != u'\\' && f.back() != u'/')) f += u'\\';
  return f;
}

// Reserves the name by creating the file exclusively, so two requests in the
// same second never get the same name. false: the name is taken.
bool claim(const std::u16string& name) {
  std::filesystem::path p = web::hostFile(name);
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Any other failure (a missing folder) still gives the name: the write
  // that follows reports it.
  return errno != EEXIST;
}

}  // namespace

std::u16string VornWebCls::GetWorkFile(Variant& fld, Variant& atr) {
  auto hold = keepAlive();
  const std::u16string base = folderText(fld.toStr()) + text::Format(Variant(web::now().date), u"yyyymmdd_hhmmss_");
  const std::u16string suffix = web::textOf(atr);
  Tolerant region;
  for (int32_t k = 1; k <= 99; ++k) {
    std::u16string name = base + text::Format(Variant(k), u"00") + suffix;
    if (region.test([&] { return claim(name); })) return name;
  }
  return {};
}

void VornWebCls::DltWorkFile(Variant& fld, Variant& atr) {
  auto hold = keepAlive();
  Tolerant region;
  region.step([&] {
    const std::u16string today = text::Format(Variant(web::now().date), u"yyyymmdd");
    const std::u16string folder = folderText(web::textOf(fld));
    const std::u16string suffix = web::lowerCase(web::textOf(atr));
    std::error_code ec;
    for (std::filesystem::directory_iterator it(web::hostFile(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
      // Normal files only: no folders, links or hidden (dot) files.
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      std::u16string name = fromUtf8(it->path().filename().string());
      if (name.empty() || name[0] == u'.') continue;
      std::u16string lower = web::lowerCase(name);
      if (lower.size() < suffix.size() || lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      std::u16string head = lower.substr(0, 8);
      size_t digits = 0;
      uint64_t value = 0;
      while (digits < head.size() && head[digits] >= u'0' && head[digits] <= u'9')
        value = value * 10 + static_cast<uint64_t>(head[digits++] - u'0');
      if (value > 0 && head < today) {
        std::error_code rm;
        std::filesystem::remove(it->path(), rm);
      }
    }
  });
}

}  // namespace vorn
