// CountCSVItems: the number of fields per record of a CSV input file, found
// from its header line.
#include <string>

#include "vornfunc_impl.h"
#include "vorn/automation/error.h"
#include "vorn/text/codepage.h"
#include "vorn/text/dos_path.h"
#include "vorn/text/sequential_file.h"

namespace vorn {

namespace {

// A record is an action and at least one value.
constexpr int32_t kFewestItems = 2;

// The fields of the header line, read with the import's own field syntax;
// 0 when the line is not a header of that form.
int32_t headerItems(text::SequentialFile& in) {
  std::string line;
  if (!in.readLine(line)) return 0;  // an empty file
  text::Conversion report;
  std::u16string decoded = text::fromCodePage(line, &report);
  if (!report) return 0;  // bytes of another code page
  if (decoded.find_first_not_of(u' ') == std::u16string::npos) return 0;
  int32_t count = 0;
  size_t i = 0;
  const size_t n = line.size();
  for (;;) {
    while (i < n && line[i] == ' ') ++i;
    if (i < n && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return 0;  // the quote runs past the line
      i = close + 1;
      while (i < n && line[i] == ' ') ++i;
      if (i < n && line[i] != ',') return 0;  // text after the closing quote
    } else {
      while (i < n && line[i] != ',') ++i;
    }
    ++count;
    if (i >= n) break;
    ++i;  // the comma
  }
  return count;
}

}  // namespace

int32_t VornFuncImpl::CountCSVItems(std::u16string& path) {
  try {
    text::SequentialFile in(text::hostPath(path), text::FileMode::Input);
    int32_t count = headerItems(in);
    return count >= kFewestItems ? count : 0;
  } catch (const AutomationError&) {
    return 0;  // missing, unreadable, a folder, an unmapped drive, a header line too long
  }
}

}  // namespace vorn
