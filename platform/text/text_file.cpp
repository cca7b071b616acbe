// Sequential text files in the system code page.
//
// Reading goes through a 64 KiB buffer, so a file of any size is read a
// piece at a time; a line is split on the bytes (CR and LF are never part
// of a double-byte character in the code pages accepted) and then decoded.
// Writing collects the converted bytes in a buffer of the same size and
// hands them to write(2) when it fills and at close.
//
// Whole-file replacement is the runtime's (vorn/automation/file_replace.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_io.h"
#include "vorn/automation/file_replace.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/text_file.h"

namespace vorn::text {

namespace {

using io::openOrRaise;
using io::readSome;
using io::refuseFolder;
using vorn::raiseFileError;
using vorn::writeAll;

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

// ---- TextReader ------------------------------------------------------------

struct TextReader::Impl {
  std::filesystem::path path;
  int fd = -1;
  std::string buffer;
  size_t pos = 0, end = 0;
  bool atEnd = false;    // read(2) said the end of the file
  bool skipLf = false;   // the last line ended with CR; an LF right after belongs to it
  Conversion report;
  std::string bytes;     // the current line's bytes

  // Makes bytes available; false at the end of the file.
  bool fill() {
    if (pos < end) return true;
    if (atEnd || fd < 0) return false;
    pos = 0;
    end = readSome(fd, buffer.data(), buffer.size(), path);
    if (end == 0) atEnd = true;
    return end > 0;
  }
  void dropLfAfterCr() {
    if (!skipLf) return;
    if (fill() && buffer[pos] == '\n') ++pos;
    skipLf = false;
  }
};

TextReader::TextReader(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->path = file;
  impl_->fd = openOrRaise(file, O_RDONLY);
  refuseFolder(impl_->fd, file);
  impl_->buffer.resize(kBufferSize);
}

TextReader::~TextReader() {
  if (impl_ && impl_->fd >= 0) ::close(impl_->fd);
}

bool TextReader::readLine(std::u16string& line) {
  Impl& m = *impl_;
  m.dropLfAfterCr();
  if (!m.fill()) return false;
  m.bytes.clear();
  for (;;) {
    const char* start = m.buffer.data() + m.pos;
    size_t avail = m.end - m.pos;
    const char* stop = start;
    const char* last = start + avail;
    while (stop < last && *stop != '\n' && *stop != '\r') ++stop;
    m.bytes.append(start, static_cast<size_t>(stop - start));
    m.pos += static_cast<size_t>(stop - start);
    if (stop < last) {
      ++m.pos;
      if (*stop == '\r') m.skipLf = true;
      break;
    }
    if (!m.fill()) break;  // a final line without an end
  }
  line = fromCodePage(m.bytes, &m.report);
  return true;
}

bool TextReader::eof() {
  Impl& m = *impl_;
  m.dropLfAfterCr();
  return !m.fill();
}

size_t TextReader::lost() const { return impl_->report.lost; }

// ---- TextWriter ------------------------------------------------------------

struct TextWriter::Impl {
  std::filesystem::path path;
  int fd = -1;
  std::string buffer;
  Conversion report;
  char16_t pendingHigh = 0;  // a high surrogate waiting for its low half from the next write

  void flush() {
    if (buffer.empty()) return;
    try {
      writeAll(fd, buffer.data(), buffer.size(), path);
    } catch (...) {
      buffer.clear();  // not written again by close()
      throw;
    }
    buffer.clear();
  }
  void put(std::u16string_view text) {
    if (fd < 0) raise(err::kBadFileNameOrNumber, fromUtf8(path.string() + " is closed"));
    std::u16string joined;
    if (pendingHigh) {
      joined.reserve(text.size() + 1);
      joined.push_back(pendingHigh);
      joined.append(text);
      pendingHigh = 0;
      text = joined;
    }
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
      pendingHigh = text.back();
      text.remove_suffix(1);
    }
    buffer += toCodePage(text, &report);
    if (buffer.size() >= kBufferSize) flush();
  }
  void endPending() {
    if (!pendingHigh) return;
    pendingHigh = 0;
    buffer += '?';
    ++report.lost;
  }
};

TextWriter::TextWriter(const std::filesystem::path& file, WriteMode mode) : impl_(std::make_unique<Impl>()) {
  impl_->path = file;
  int flags = O_WRONLY | O_CREAT | (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
  impl_->fd = openOrRaise(file, flags);
  impl_->buffer.reserve(kBufferSize + 1024);
}

TextWriter::~TextWriter() {
  if (!impl_ || impl_->fd < 0) return;
  try {
    close();
  } catch (...) {
    // A destructor cannot report; close() explicitly to see write errors.
  }
}

void TextWriter::writeLine(std::u16string_view line) {
  impl_->put(line);
  impl_->endPending();
  impl_->buffer += "\r\n";
}

void TextWriter::write(std::u16string_view text) { impl_->put(text); }

void TextWriter::close() {
  Impl& m = *impl_;
  if (m.fd < 0) return;
  int fd = m.fd;
  try {
    m.endPending();
    m.flush();
  } catch (...) {
    m.fd = -1;
    m.buffer.clear();
    ::close(fd);
    throw;
  }
  m.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) raiseFileError(errno, m.path);
}

size_t TextWriter::lost() const { return impl_->report.lost; }

// ---- whole files -----------------------------------------------------------

namespace {

std::string readAllBytes(const std::filesystem::path& file) {
  int fd = openOrRaise(file, O_RDONLY);
  refuseFolder(fd, file);
  try {
    std::string bytes = vorn::readAllFrom(fd, file);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace

std::u16string readTextFile(const std::filesystem::path& file, Conversion* report) {
  return fromCodePage(readAllBytes(file), report);
}

std::vector<std::u16string> readLines(const std::filesystem::path& file, Conversion* report) {
  TextReader reader(file);
  std::vector<std::u16string> lines;
  std::u16string line;
  while (reader.readLine(line)) lines.push_back(std::move(line));
  if (report) report->lost += reader.lost();
  return lines;
}

void replaceFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  vorn::replaceFileAtomically(file, bytes);
}

}  // namespace vorn::text
