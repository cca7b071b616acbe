#include "counter_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "vorn/automation/file_replace.h"
#include "vorn/automation/tolerant.h"
#include "vorn/text/codepage.h"
#include "vorn/text/format.h"
#include "web/clock.h"
#include "web/counters/file_lock.h"
#include "web/files/file_io.h"

namespace vorn::web {

namespace {

enum class State { Missing, Unreadable, Read };

struct SmallFile {
  State state = State::Unreadable;
  std::string bytes;  // the first 4 KiB: counter and address files are two short lines
};

SmallFile readSmall(const std::filesystem::path& file) {
  SmallFile f;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a file that is not there starts afresh; one that cannot be read
    // (permissions, a folder of that name) is left alone.
    f.state = errno == ENOENT ? State::Missing : State::Unreadable;
    return f;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  if (n < 0) return f;
  f.state = State::Read;
  f.bytes.assign(buf, static_cast<size_t>(n));
  return f;
}

// Line `k` (0-based) of the text, without its end; nullopt when absent.
std::optional<std::string_view> lineOf(std::string_view text, int k) {
  size_t pos = 0;
  for (int i = 0;; ++i) {
    if (pos >= text.size()) return std::nullopt;
    size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (i == k) return line;
    if (lf == std::string_view::npos) return std::nullopt;
    pos = lf + 1;
  }
}

// A decimal integer with blanks around it and an optional sign, within 32 bits.
std::optional<int32_t> parseCount(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  if (s.empty() || s.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string countLine(int32_t n) { return std::to_string(n) + "\r\n"; }

int32_t next(int32_t n) { return n == kCountLimit ? n : n + 1; }

}  // namespace

std::optional<int32_t> readCount(const std::filesystem::path& file) {
  SmallFile f = readSmall(file);
  if (f.state != State::Read) return std::nullopt;
  auto line = lineOf(f.bytes, 0);
  return line ? parseCount(*line) : std::nullopt;
}

void countUp(const std::filesystem::path& file) {
  FileLock lock(file);
  SmallFile f = readSmall(file);
  if (f.state == State::Missing) return writeWholeFile(file, countLine(1));
  if (f.state != State::Read) return;
  auto line = lineOf(f.bytes, 0);
  std::optional<int32_t> n = line ? parseCount(*line) : std::nullopt;
  if (!n || *n == kCountLimit) return;  // damaged, or at the limit: unchanged
  writeWholeFile(file, countLine(*n + 1));
}

void countVisit(const std::filesystem::path& dat, const std::filesystem::path& log,
                const std::filesystem::path& oldLog, std::u16string_view text) {
  FileLock lock(dat);
  // Taken under the lock, so the views of an address are stamped in the
  // order they are counted and a rotation is never undone by an earlier view.
  const Date stamp = now().date;
  const std::u16string when = text::Format(Variant(stamp), u"yyyy.mm.dd") + u" " +
                              text::Format(Variant(stamp), u"hh:mm:ss");
  const std::string whenBytes = text::toCodePage(when);
  std::string lastView;
  Tolerant region;
  region.step([&] {
    SmallFile f = readSmall(dat);
    if (f.state == State::Missing) return writeWholeFile(dat, countLine(1) + whenBytes + "\r\n");
    if (f.state != State::Read) return;
    auto first = lineOf(f.bytes, 0), second = lineOf(f.bytes, 1);
    std::optional<int32_t> n = first ? parseCount(*first) : std::nullopt;
    if (!n || !second) return;  // damaged: unchanged
    lastView = std::string(*second);
    // At the limit the count stays; the time of the last view still moves.
    writeWholeFile(dat, countLine(next(*n)) + whenBytes + "\r\n");
  });
  region.step([&] {
    if (lastView.empty() || lastView.substr(0, 7) == whenBytes.substr(0, 7)) return;
    ::unlink(oldLog.c_str());
    if (::rename(log.c_str(), oldLog.c_str()) != 0 && errno != ENOENT) raiseFileError(errno, log);
  });
  region.step([&] {
    // One line per view: line breaks in the page's text would forge more.
    std::u16string line = when + u" " + std::u16string(text);
    for (size_t k = when.size(); k < line.size(); ++k)
      if (line[k] == u'\r' || line[k] == u'\n') line[k] = u' ';
    std::string bytes = text::toCodePage(line) + "\r\n";
    int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) raiseFileError(errno, log);
    try {
      writeAll(fd, bytes.data(), bytes.size(), log);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  });
}

std::optional<std::u16string> dataFolder(std::u16string_view dnm, std::u16string_view asp, std::u16string_view dat) {
  if (asp.empty()) return std::nullopt;
  size_t p = dnm.find(asp);
  if (p == std::u16string_view::npos) return std::nullopt;
  return std::u16string(dnm.substr(0, p + 1)) + std::u16string(dat);
}

}  // namespace vorn::web
