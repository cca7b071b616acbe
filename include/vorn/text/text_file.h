// Sequential text files in the system code page with CR LF line ends: the
// building block of INI, CSV, log and counter files.
//
// Reading accepts CR LF, LF and a lone CR as line ends and a final line
// without one. Writing ends every line with CR LF. File errors raise the
// usual automation numbers (53 not found, 70 permission denied, 76 path not
// found, 57 device I/O, 61 disk full). Paths are host paths (see
// dos_path.h for component paths).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vorn/text/codepage.h"
#include "vorn/export/vorntext.h"

namespace vorn::text {

class VORNTEXT_EXPORT TextReader {
 public:
  explicit TextReader(const std::filesystem::path& file);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  // The next line without its end; false at the end of the file.
  bool readLine(std::u16string& line);
  bool eof();
  // Byte sequences of the lines read so far that did not decode (each read
  // as U+FFFD).
  size_t lost() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

enum class WriteMode { Replace, Append };

class VORNTEXT_EXPORT TextWriter {
 public:
  TextWriter(const std::filesystem::path& file, WriteMode mode);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  // Writes `line` and CR LF. Characters the code page cannot hold are
  // counted in lost(); the caller decides what that means.
  void writeLine(std::u16string_view line);
  void write(std::u16string_view text);
  void close();  // flushes; errors raise
  size_t lost() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The whole file as UTF-16 (raises 53 when missing).
VORNTEXT_EXPORT std::u16string readTextFile(const std::filesystem::path& file, Conversion* report = nullptr);
VORNTEXT_EXPORT std::vector<std::u16string> readLines(const std::filesystem::path& file, Conversion* report = nullptr);
// Replaces a file's contents atomically: writes a temporary file in the same
// folder, flushes it to disk and renames it over the file.
VORNTEXT_EXPORT void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vorn::text
