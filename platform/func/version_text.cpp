/*
 * Splits version lists into entries, joins them as display lines and picks the version out of an
 * entry. Both the list functions and the append check cut text with split() and clean the pieces
 * with trimRight(), so CR LF and bare LF text are read alike.
 */
#include "version_text.h"

namespace vorn::func {

namespace {

constexpr std::u16string_view kSeparator = u"~|~";
constexpr std::u16string_view kLineBreak = u"\r\n";

std::u16string_view trimRight(std::u16string_view s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\u3000' || s.back() == u'\r' || s.back() == u'\n'))
    s.remove_suffix(1);
  return s;
}

// Keeps empty parts, and empty text gives one empty part; versionEntries() drops them after
// trimming.
std::vector<std::u16string_view> split(std::u16string_view s, std::u16string_view sep) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::u16string_view::npos; start = at + sep.size())
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

}  // namespace

std::vector<std::u16string> versionEntries(std::u16string_view list) {
  const bool separated = list.find(kSeparator) != std::u16string_view::npos;
  std::vector<std::u16string> out;
  for (auto part : split(list, separated ? kSeparator : u"\n")) {
    part = trimRight(part);
    if (!part.empty()) out.emplace_back(part);
  }
  return out;
}

std::u16string versionLines(std::u16string_view list) {
  std::u16string text;
  for (const auto& e : versionEntries(list)) {
    if (!text.empty()) text += kLineBreak;
    text += e;
  }
  return text;
}

std::u16string entryVersion(std::u16string_view entry) {
  size_t at = entry.find(u" ver ");
  if (at == std::u16string_view::npos) return {};
  // Skips the five characters of " ver ". Without a later blank, end is npos and substr takes all
  // that is left.
  std::u16string_view rest = entry.substr(at + 5);
  size_t end = rest.find(u' ');
  return std::u16string(rest.substr(0, end));
}

void appendLineOnce(std::u16string& text, std::u16string_view line) {
  if (line.empty()) return;
  // Whole lines are compared, so a line that is merely part of a longer one is still appended.
  for (auto existing : split(text, u"\n"))
    if (trimRight(existing) == line) return;
  if (!text.empty()) text += kLineBreak;
  text += line;
}

}  // namespace vorn::func
