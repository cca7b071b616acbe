#include "multipart.h"

#include <cstring>
#include <string>

#include "vorn/text/codepage.h"

namespace vorn::web {

namespace {

struct Line {
  size_t begin, end, next;  // [begin, end) without CR LF; next line starts at `next`
};

Line lineAt(std::string_view body, size_t pos) noexcept {
  size_t crlf = body.find("\r\n", pos);
  if (crlf == std::string_view::npos) return {pos, body.size(), body.size()};
  return {pos, crlf, crlf + 2};
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) noexcept {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

size_t findBytes(std::string_view hay, size_t from, std::string_view needle) noexcept {
  if (from > hay.size()) return std::string_view::npos;
  const void* p = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return p ? static_cast<size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
}

// The next delimiter at or after `from`: CR LF and the boundary line,
// followed by "--" (the last one) or by blanks and CR LF. The same bytes
// followed by anything else are content.
size_t findDelimiter(std::string_view body, size_t from, std::string_view delimiter) noexcept {
  for (size_t p = findBytes(body, from, delimiter); p != std::string_view::npos;
       p = findBytes(body, p + 1, delimiter)) {
    size_t q = p + delimiter.size();
    if (body.substr(q, 2) == "--") return p;
    while (q < body.size() && (body[q] == ' ' || body[q] == '\t')) ++q;
    if (body.substr(q, 2) == "\r\n") return p;
  }
  return std::string_view::npos;
}

}  // namespace

UploadBody parseUpload(std::string_view body) noexcept {
  UploadBody r;
  r.leadEnd = body.size();
  const Line first = lineAt(body, 0);
  const std::string_view boundary = body.substr(0, first.end);
  if (boundary.size() < 3 || boundary.substr(0, 2) != "--") return r;  // not a multipart body
  std::string delimiter = "\r\n";
  delimiter += boundary;

  size_t pos = first.next;
  while (pos < body.size()) {
    // The part's header lines, up to the empty line.
    std::string_view disposition, previous;
    size_t typeEnd = std::string_view::npos;
    bool headersEnded = false;
    while (pos < body.size()) {
      Line l = lineAt(body, pos);
      std::string_view text = body.substr(l.begin, l.end - l.begin);
      pos = l.next;
      if (text.empty()) {
        headersEnded = true;
        break;
      }
      if (typeEnd == std::string_view::npos && startsWithNoCase(text, "content-type:")) {
        typeEnd = l.end;
        if (disposition.empty()) disposition = previous;
      } else if (startsWithNoCase(text, "content-disposition:")) {
        disposition = text;
      }
      previous = text;
    }
    if (typeEnd != std::string_view::npos) {
      r.hasFile = true;
      r.leadEnd = typeEnd;
      r.disposition = disposition;
      if (!headersEnded) return r;
      size_t end = findDelimiter(body, pos, delimiter);
      if (end == std::string_view::npos) return r;  // the body was cut off
      r.contentBegin = pos;
      r.contentEnd = end;
      r.complete = true;
      return r;
    }
    if (!headersEnded) return r;
    // A plain field: its value runs to the next delimiter.
    size_t end = findDelimiter(body, pos, delimiter);
    if (end == std::string_view::npos) return r;
    size_t after = end + delimiter.size();
    if (body.substr(after, 2) == "--") return r;  // the closing delimiter
    pos = lineAt(body, after).next;
  }
  return r;
}

std::u16string linesText(std::string_view bytes) {
  std::u16string out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    Line l = lineAt(bytes, pos);
    out += text::fromCodePage(bytes.substr(l.begin, l.end - l.begin));
    out += u"\r\n";
    pos = l.next;
  }
  return out;
}

}  // namespace vorn::web
