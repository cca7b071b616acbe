/*
 * Turns a target path and a disposition line into the path an upload is written to. uploadTarget
 * picks the rule by the target's last character, and uploadedName serves the folder case. In both
 * cases the text taken from the disposition line passes through holdsUnsafe before it is joined to
 * the target.
 */
#include "upload_name.h"

namespace vorn::web {

namespace {

bool isSeparator(char16_t c) noexcept { return c == u'\\' || c == u'/'; }

bool holdsUnsafe(std::u16string_view s) noexcept {
  for (char16_t c : s)
    if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F) return true;
  return false;
}

std::u16string uploadedName(std::u16string_view disposition) {
  size_t p = disposition.rfind(u"filename=");
  if (p == std::u16string_view::npos) return {};
  size_t s = p + 9;
  if (s < disposition.size() && disposition[s] == u'"') ++s;
  size_t e = disposition.find_first_of(u"\"\r", s);
  std::u16string_view name = disposition.substr(s, e == std::u16string_view::npos ? std::u16string_view::npos : e - s);
  // A browser that sends the whole client path: its last component.
  size_t slash = name.rfind(u'\\');
  // Cutting before the check lets "C:\pics\x.jpg" become "x.jpg"; its colon and backslashes would
  // otherwise have it refused.
  if (slash != std::u16string_view::npos) name = name.substr(slash + 1);
  if (name == u"." || name == u".." || holdsUnsafe(name)) return {};
  return std::u16string(name);
}

}  // namespace

std::u16string uploadTarget(const std::u16string& target, std::u16string_view disposition) {
  if (!target.empty() && isSeparator(target.back())) return target + uploadedName(disposition);
  size_t dot = disposition.rfind(u'.');
  if (dot == std::u16string_view::npos) return target;
  size_t e = disposition.find_first_of(u" \"\r", dot);
  std::u16string_view ext = disposition.substr(dot, e == std::u16string_view::npos ? std::u16string_view::npos : e - dot);
  if (holdsUnsafe(ext)) return target;
  size_t own = target.rfind(u'.');
  // A dot four from the end may sit in a folder name: in "C:\v.1\a" the tail is ".1\a", and its
  // separator leaves the target unchanged.
  if (own == std::u16string::npos || target.size() - own != 4 || holdsUnsafe(std::u16string_view(target).substr(own)))
    return target;
  return target.substr(0, own) + std::u16string(ext);
}

}  // namespace vorn::web
