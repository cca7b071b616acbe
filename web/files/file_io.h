// The file operations behind the web methods' files and uploads: component
// paths mapped once, whole files read and written as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(hidden)

namespace vorn::web {

// The host path of a component path (the drive table applies).
std::filesystem::path hostFile(std::u16string_view componentPath);

// Replaces the file (or creates it) with exactly `bytes`: a temporary file
// beside it renamed over the name, so a reader sees the old file or the new
// one. A symbolic link of that name is replaced itself, not written through.
// Not flushed to the disk (a power failure may lose the latest contents).
// File errors raise.
void writeWholeFile(const std::filesystem::path& file, std::string_view bytes);

// All bytes of a file; file errors raise.
std::vector<uint8_t> readWholeFile(const std::filesystem::path& file);

}  // namespace vorn::web

#pragma GCC visibility pop
