// The files of the access counters: counter files of one line (a count),
// address files of two lines (a count, the last view's "yyyy.mm.dd
// hh:mm:ss") and the address's monthly log. Every read-then-rewrite runs
// under the file's lock (file_lock.h) and replaces the file by a temporary
// file renamed over it, so no count is lost between requests, a reader never
// sees half a file, and no log line is appended to a log being rotated.
//
// Counts are 32-bit: a count at 2147483647 stays there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace vorn::web {

inline constexpr int32_t kCountLimit = INT32_MAX;

// The number a counter file holds; nullopt when the file cannot be read or
// its first line is not a 32-bit decimal number.
std::optional<int32_t> readCount(const std::filesystem::path& file);

// Adds one to a counter file: a missing file is created with 1; a damaged
// one (empty, not a number, beyond 32 bits) and one at the limit stay as
// they are. File errors raise.
void countUp(const std::filesystem::path& file);

// One view from an address: its data file `dat` counts up and takes the
// current time, and one line "yyyy.mm.dd hh:mm:ss <log>" is appended to
// `log`; when the last view was in another month, `log` first replaces
// `oldLog`. The time is taken under the lock. Each file that fails is
// skipped.
void countVisit(const std::filesystem::path& dat, const std::filesystem::path& log,
                const std::filesystem::path& oldLog, std::u16string_view text);

// The data folder that sits beside the page folder: everything of `dnm`
// from the second character of the first `asp` on replaced by `dat`;
// nullopt when `asp` is empty or does not occur.
std::optional<std::u16string> dataFolder(std::u16string_view dnm, std::u16string_view asp, std::u16string_view dat);

}  // namespace vorn::web

#pragma GCC visibility pop
