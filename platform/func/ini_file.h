// INI files on disk: cached reads and locked, atomically replaced writes.
//
// Reads take no lock: a writer replaces the whole file by rename, so a reader
// sees the old file or the new one, never half of one. Parsed files are kept
// per process, keyed by path and the file's identity (device, inode, size,
// modification and change times); a file modified within the last two seconds
// is read again and compared byte for byte, since a quick second write can
// leave every timestamp as it was.
//
// Writes go through vorn::lockedReplace: an exclusive lock on "<target>.lock"
// beside the file a symbolic link leads to, for the whole
// read-modify-replace, so concurrent writers in any process and through any
// name of the file each keep their key; temporary files of killed writers
// are removed by the next writer.
//
// A file larger than kMaxIniBytes is refused: reading raises 7 naming it, a
// write answers TooLarge (also when the value would make it so).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/export/vornfunc.h"

namespace vorn::func {

inline constexpr size_t kMaxIniBytes = 4u << 20;

// The value of section/key in the file (host path); nullopt when the file,
// the section or the key is missing. An unreadable file raises 70 (no
// permission) or 57 (any other failure), one too large 7.
std::optional<std::u16string> readIniValue(const std::filesystem::path& file, std::u16string_view section,
                                           std::u16string_view key, bool wide);

// Why a write did not store the value.
enum class IniWriteResult { Stored, BadName, NotRepresentable, NoFolder, TooLarge, Unwritable, Failed };

IniWriteResult writeIniValue(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view value);

class IniDocument;

// One locked read-modify-replace of the file: `edit` changes the parsed
// file (false: a name it was given cannot be stored, BadName) and the file
// is replaced once when its bytes changed. A missing file is edited as an
// empty one and created only when `create` is set (otherwise nothing is
// written and the result is Stored). A file whose permission bits allow no
// writing (the read-only attribute) is left as it is: Failed.
IniWriteResult editIniFile(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& edit,
                           bool create);

// Forgets every cached file (tests).
VORNFUNC_INTERNAL void clearIniCache();

}  // namespace vorn::func
