// Test helper: INI files written as the programs keep them (system code
// page, CR LF) and component paths of files in a test's folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vorn/automation/ustring.h"
#include "vorn/text/codepage.h"

namespace vorn::testing {

// A component path of a file in the test's folder.
inline std::u16string pathOf(const std::filesystem::path& p) { return fromUtf8(p.string()); }

inline void writeIni(const std::filesystem::path& file, const std::vector<std::u16string>& lines) {
  std::filesystem::create_directories(file.parent_path());
  std::string bytes;
  for (const auto& l : lines) bytes += text::toCodePage(l) + "\r\n";
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace vorn::testing
