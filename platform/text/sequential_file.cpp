// Sequential files under file numbers: the input side scans lines and
// fields on the bytes of a 64 KiB buffer, the output side gathers converted
// text in a buffer of the same size. The table of open files is per thread.
#include "vorn/text/sequential_file.h"

#include <array>
#include <cstring>
#include <optional>

#include "file_io.h"
#include "vorn/automation/error.h"
#include "vorn/automation/file_replace.h"
#include "vorn/automation/ustring.h"

namespace vorn::text {

namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::u16string numberText(int n) { return fromUtf8(std::to_string(n)); }

bool isOutput(FileMode m) { return m != FileMode::Input; }

}  // namespace

// One state for both directions. On input, `pos` to `end` marks the bytes not yet read; on output,
// `buffer` holds converted bytes not yet handed on, and `pos` and `end` stay unused. `fd` is -1
// once closed, and also for the whole life of an OutputReplace file, which writes through
// `replacing` instead.
struct SequentialFile::Impl {
  std::filesystem::path path;
  FileMode mode = FileMode::Input;
  int fd = -1;
  std::optional<ReplacingFile> replacing;  // OutputReplace
  std::string buffer;
  size_t pos = 0, end = 0;  // input: the unread bytes of `buffer`
  bool atEnd = false;

  // Input: makes bytes available; false at the end of the file.
  bool fill() {
    // Reads again only when every buffered byte is consumed, since the new bytes overwrite the
    // buffer from its start.
    if (pos < end) return true;
    if (atEnd || fd < 0) return false;
    pos = 0;
    end = io::readSome(fd, buffer.data(), buffer.size(), path);
    if (end == 0) atEnd = true;
    return end > 0;
  }
  // The cast keeps byte 0xFF at 255, apart from the -1 that means the end of the file.
  int peek() { return fill() ? static_cast<unsigned char>(buffer[pos]) : -1; }

  // Consumes a line end at the read position (CR LF, LF or CR); false when
  // there is none.
  bool takeLineEnd() {
    int c = peek();
    if (c == '\n') {
      ++pos;
      return true;
    }
    if (c != '\r') return false;
    ++pos;
    // peek() may refill the buffer here, so a CR that ends one read and an LF that starts the next
    // still count as one line end.
    if (peek() == '\n') ++pos;
    return true;
  }

  // Appends bytes up to (not including) the first of `stops`, or to the end
  // of the file; false when the field grew past the limit.
  template <class Stop>
  bool scan(std::string& out, Stop isStop) {
    // Each pass takes what the buffer holds, so a field may span several reads. The stop byte
    // itself stays unread for the caller to examine.
    while (fill()) {
      const char* start = buffer.data() + pos;
      const char* last = buffer.data() + end;
      const char* p = start;
      while (p < last && !isStop(static_cast<unsigned char>(*p))) ++p;
      size_t n = static_cast<size_t>(p - start);
      // Tested before appending, so `out` never exceeds kMaxFieldBytes; the piece that would pass
      // the limit stays unread.
      if (out.size() + n > kMaxFieldBytes) return false;
      out.append(start, n);
      pos += n;
      if (p < last) return true;
    }
    return true;
  }

  void requireInput() const {
    if (isOutput(mode)) raise(err::kBadFileMode, fromUtf8(path.string()));
  }
  void requireOutput() const {
    if (!isOutput(mode)) raise(err::kBadFileMode, fromUtf8(path.string()));
    // An open output has either a descriptor or an open replacement; with neither, close() or
    // abandon() has already run.
    if (fd < 0 && !(replacing && replacing->open()))
      raise(err::kBadFileNameOrNumber, fromUtf8(path.string() + " is closed"));
  }
  void writeOut(const char* data, size_t n) {
    if (replacing)
      replacing->write(data, n);
    else
      writeAll(fd, data, n, path);
  }
  void flush() {
    if (buffer.empty()) return;
    try {
      writeOut(buffer.data(), buffer.size());
    } catch (...) {
      buffer.clear();  // not written again by close()
      throw;
    }
    buffer.clear();
  }
};

SequentialFile::SequentialFile(const std::filesystem::path& file, FileMode mode) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.path = file;
  m.mode = mode;
  switch (mode) {
    case FileMode::Input:
      m.fd = io::openOrRaise(file, O_RDONLY);
      io::refuseFolder(m.fd, file);
      m.buffer.resize(kBufferSize);
      return;
    case FileMode::Output:
      m.fd = io::openOrRaise(file, O_WRONLY | O_CREAT | O_TRUNC);
      break;
    case FileMode::OutputNew:
      // O_EXCL makes the existence test and the creation one step, so a file that another process
      // creates at the same moment is not overwritten.
      m.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (m.fd < 0 && errno == EEXIST) raise(err::kFileAlreadyExists, fromUtf8(file.string()));
      if (m.fd < 0) raiseFileError(errno, file);
      break;
    case FileMode::OutputReplace:
      m.replacing.emplace(file);
      break;
  }
  // Text is appended first and the size tested afterwards, so the buffer can pass kBufferSize; the
  // extra room spares a reallocation when the overshoot is small.
  m.buffer.reserve(kBufferSize + 4096);
}

// A replacement is dropped unless close() committed it, so leaving by an exception does not put
// half-written content in place. The other modes are closed normally, which writes out what is
// buffered.
SequentialFile::~SequentialFile() {
  if (!impl_) return;
  if (impl_->replacing) {
    abandon();
    return;
  }
  try {
    close();
  } catch (...) {
    // A destructor cannot report; close() explicitly to see write errors.
  }
}

FileMode SequentialFile::mode() const noexcept { return impl_->mode; }
const std::filesystem::path& SequentialFile::path() const noexcept { return impl_->path; }

bool SequentialFile::eof() {
  impl_->requireInput();
  return !impl_->fill();
}

// False means only that no byte was left. An empty line returns true with `bytes` empty, and a
// last line without a line end is still returned.
bool SequentialFile::readLine(std::string& bytes) {
  Impl& m = *impl_;
  m.requireInput();
  bytes.clear();
  if (!m.fill()) return false;
  if (!m.scan(bytes, [](unsigned c) { return c == '\r' || c == '\n'; }))
    raise(err::kInputPastEnd, fromUtf8(m.path.string() + ": line too long"));
  m.takeLineEnd();
  return true;
}

// Reads one comma-separated field and consumes its delimiter. From `"a,b" ,7` and a line end, the
// first call gives a,b with `quoted` set and stops at Comma; the second gives 7 and stops at
// LineEnd. Leading blanks are skipped, but blanks after an unquoted value stay in it. At the end
// of the file `stop` keeps its initial value.
Field SequentialFile::readField(std::string& bytes) {
  Impl& m = *impl_;
  m.requireInput();
  bytes.clear();
  Field f;
  while (m.peek() == ' ') ++m.pos;
  if (m.peek() == '"') {
    ++m.pos;
    f.quoted = true;
    // scan() also returns true at the end of the file, so peek() has to confirm that a closing
    // quote is really there.
    if (!m.scan(bytes, [](unsigned c) { return c == '"'; }) || m.peek() != '"') {
      f.malformed = true;  // too long, or no closing quote before the end
      return f;
    }
    ++m.pos;
    while (m.peek() == ' ') ++m.pos;
    int c = m.peek();
    // Only a delimiter or the end of the file may follow the closing quote. A doubled quote is no
    // escape: `"a""b"` yields a and is malformed.
    if (c != ',' && c != '\r' && c != '\n' && c != -1) f.malformed = true;
  } else if (!m.scan(bytes, [](unsigned c) { return c == ',' || c == '\r' || c == '\n'; })) {
    f.malformed = true;
    return f;
  }
  if (f.malformed) return f;
  if (m.peek() == ',') {
    ++m.pos;
    f.stop = FieldStop::Comma;
  } else if (m.takeLineEnd()) {
    f.stop = FieldStop::LineEnd;
  }
  return f;
}

void SequentialFile::write(std::u16string_view text, Conversion* report) {
  Impl& m = *impl_;
  m.requireOutput();
  appendCodePage(m.buffer, text, report);
  if (m.buffer.size() >= kBufferSize) m.flush();
}

// Converts straight into the shared buffer and cuts it back to its old length when the report
// tests false, so a refused text leaves no bytes in the output.
bool SequentialFile::writeExact(std::u16string_view text) {
  Impl& m = *impl_;
  m.requireOutput();
  const size_t before = m.buffer.size();
  Conversion report;
  appendCodePage(m.buffer, text, &report);
  if (!report) {
    m.buffer.resize(before);
    return false;
  }
  if (m.buffer.size() >= kBufferSize) m.flush();
  return true;
}

// The bytes go out as given, without code page conversion, in order with text written before them.
void SequentialFile::writeBytes(std::string_view bytes) {
  Impl& m = *impl_;
  m.requireOutput();
  m.buffer.append(bytes);
  if (m.buffer.size() >= kBufferSize) m.flush();
}

void SequentialFile::flush() {
  impl_->requireOutput();
  impl_->flush();
}

// May be called again: each branch first checks whether its file is still open. For OutputReplace
// this is the step that commits the new content, and a failed flush or commit abandons it.
void SequentialFile::close() {
  Impl& m = *impl_;
  if (!isOutput(m.mode)) {
    if (m.fd >= 0) ::close(m.fd);
    m.fd = -1;
    return;
  }
  if (m.replacing) {
    if (!m.replacing->open()) return;
    try {
      m.flush();
      m.replacing->commit();
    } catch (...) {
      m.replacing->abandon();
      throw;
    }
    return;
  }
  if (m.fd < 0) return;
  try {
    m.flush();
  } catch (...) {
    ::close(m.fd);
    m.fd = -1;
    throw;
  }
  int rc = ::close(m.fd);
  // Cleared before an error is raised, so the destructor does not close the same descriptor number
  // a second time.
  m.fd = -1;
  if (rc != 0 && errno != EINTR) raiseFileError(errno, m.path);
}

// Discards only what is still buffered; without a replacement, bytes flushed earlier remain in the
// file.
void SequentialFile::abandon() noexcept {
  Impl& m = *impl_;
  m.buffer.clear();
  if (m.replacing) {
    m.replacing->abandon();
    return;
  }
  if (m.fd >= 0) ::close(m.fd);
  m.fd = -1;
}

// ---- the file-number table --------------------------------------------

namespace files {

namespace {

using Table = std::array<std::unique_ptr<SequentialFile>, kMaxFileNumber + 1>;

// Slot n belongs to file number n, and slot 0 stays empty. A number opened on one thread is
// unknown to the others.
Table& table() {
  thread_local Table t;
  return t;
}

void checkNumber(int16_t n) {
  if (n < 1 || n > kMaxFileNumber) raise(err::kBadFileNameOrNumber, u"#" + numberText(n));
}

}  // namespace

// Reserves nothing: until open() fills the slot, a second call returns the same number.
int16_t freeFile() {
  Table& t = table();
  for (int16_t n = 1; n <= kMaxFileNumber; ++n)
    if (!t[static_cast<size_t>(n)]) return n;
  raise(err::kTooManyFiles, u"FreeFile");
}

SequentialFile& open(int16_t n, const std::filesystem::path& file, FileMode mode) {
  checkNumber(n);
  auto& slot = table()[static_cast<size_t>(n)];
  if (slot) raise(err::kFileAlreadyOpen, u"#" + numberText(n));
  // If the constructor raises, the slot stays empty and the number can be used again.
  slot = std::make_unique<SequentialFile>(file, mode);
  return *slot;
}

SequentialFile& get(int16_t n) {
  checkNumber(n);
  auto& slot = table()[static_cast<size_t>(n)];
  if (!slot) raise(err::kBadFileNameOrNumber, u"#" + numberText(n));
  return *slot;
}

bool isOpen(int16_t n) noexcept { return n >= 1 && n <= kMaxFileNumber && table()[static_cast<size_t>(n)]; }

void close(int16_t n) {
  get(n);
  // Moved out before closing, so the number is free even when close() raises.
  std::unique_ptr<SequentialFile> f = std::move(table()[static_cast<size_t>(n)]);
  f->close();
}

// Goes through close(), so pending replacements are committed here, not dropped. An error in one
// file does not keep the rest from being closed.
void closeAll() noexcept {
  for (auto& slot : table()) {
    if (!slot) continue;
    std::unique_ptr<SequentialFile> f = std::move(slot);
    try {
      f->close();
    } catch (...) {
      // Reset reports nothing.
    }
  }
}

}  // namespace files

}  // namespace vorn::text
