// Sequential files as the host runtime's file statements have them: files
// opened under a file number for input or output, read a line or a field at
// a time, written as text in the system code page.
//
// Input reads through a 64 KiB buffer; output gathers converted bytes in a
// buffer of the same size and writes them when it fills, at flush() and at
// close(). Nothing is ever held whole, so files of any size stream.
//
// The field syntax of readField (the runtime's `Input #`): blanks (U+0020)
// before a field are skipped; a field that begins with a double quote runs
// to the next double quote, commas, blanks and line ends inside staying part
// of it, and only blanks may follow the closing quote; any other field runs
// to the next comma or line end (CR LF, LF or a lone CR). The separator after
// the field is consumed. Fields are scanned as bytes: comma, double quote,
// blank, CR and LF are below 0x31, which no double-byte code page accepted by
// codepage.h uses as a trail byte.
//
// Paths are host paths. File errors raise the usual automation numbers
// (53, 70, 76, 57, 61, 75 ...); see text_file.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "vorn/text/codepage.h"
#include "vorn/export/vorntext.h"

namespace vorn::text {

enum class FileMode : uint8_t {
  Input,         // an existing file, read
  Output,        // created or emptied, written
  OutputNew,     // created, written; 58 (file already exists) when something is there
  OutputReplace  // written beside the file and renamed over it at close(); until
                 // then the file keeps what it held (nothing when it did not exist)
};

// How a field read by readField ended.
enum class FieldStop : uint8_t {
  Comma,    // a comma followed the field
  LineEnd,  // a line end followed it
  End,      // the end of the file followed it
};

struct Field {
  FieldStop stop = FieldStop::End;
  bool quoted = false;
  // A quoted field without its closing quote, text other than blanks after
  // the closing quote, or a field longer than kMaxFieldBytes.
  bool malformed = false;
};

class VORNTEXT_EXPORT SequentialFile {
 public:
  static constexpr size_t kMaxFieldBytes = 16u << 20;  // also the longest line readLine gives whole

  SequentialFile(const std::filesystem::path& file, FileMode mode);
  ~SequentialFile();  // closes; an OutputReplace file not closed yet is abandoned
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  FileMode mode() const noexcept;
  const std::filesystem::path& path() const noexcept;

  // Input (54, bad file mode, on an output file).
  bool eof();
  // The next line's bytes without its end; false at the end of the file.
  // A line longer than kMaxFieldBytes fails with 62 (input past end).
  bool readLine(std::string& bytes);
  // The next field's bytes (without its quotes) into `bytes`.
  Field readField(std::string& bytes);

  // Output (54 on an input file; 52 once closed).
  void write(std::u16string_view text, Conversion* report = nullptr);
  // Writes `text` only when the code page holds every character of it;
  // false (nothing written) otherwise.
  bool writeExact(std::u16string_view text);
  void writeBytes(std::string_view bytes);
  void flush();
  // Flushes and closes (OutputReplace: then renames into place); errors
  // raise, the file is closed either way (OutputReplace: abandoned).
  void close();
  // Output only: drops what was not written yet and closes; an
  // OutputReplace file leaves the old file as it was.
  void abandon() noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The open files of this thread under their file numbers (1 to 511), as the
// runtime's `FreeFile`, `Open ... As #n`, `EOF(n)` and `Close #n` see them.
namespace files {

inline constexpr int16_t kMaxFileNumber = 511;

// The lowest number not in use; 67 (too many files) when none is left.
VORNTEXT_EXPORT int16_t freeFile();
// Opens `file` under `n`: 52 for a number outside 1..511, 55 (file already
// open) when `n` is in use, the file's own error otherwise.
VORNTEXT_EXPORT SequentialFile& open(int16_t n, const std::filesystem::path& file, FileMode mode);
// The file open under `n`; 52 (bad file name or number) when none is.
VORNTEXT_EXPORT SequentialFile& get(int16_t n);
VORNTEXT_EXPORT bool isOpen(int16_t n) noexcept;
// Closes the file under `n` (52 when none is); the number is free again even
// when closing raises.
VORNTEXT_EXPORT void close(int16_t n);
// Closes every file of this thread, swallowing errors (the runtime's `Reset`).
VORNTEXT_EXPORT void closeAll() noexcept;

}  // namespace files

}  // namespace vorn::text
