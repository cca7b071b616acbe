/*
 * Cuts a comma-separated list into name and address pairs, trimming each entry and dropping one
 * pair of quotes or brackets.
 */
#include "recipients.h"

#include "sub/forms/condition_text.h"

namespace vorn::net {

namespace {

std::u16string stripOne(std::u16string s, char16_t open, char16_t close) {
  if (!s.empty() && s.front() == open) s.erase(0, 1);
  if (!s.empty() && s.back() == close) s.pop_back();
  return s;
}

}  // namespace

std::vector<Recipient> parseRecipients(std::u16string_view list) {
  std::vector<Recipient> out;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(u',', start);
    // A count of npos takes the rest of the list, which covers the last entry.
    std::u16string entry = forms::trimSpaces(list.substr(start, comma == std::u16string_view::npos ? comma : comma - start));
    size_t at = entry.rfind(u'@');
    if (at != std::u16string::npos) {
      // The last blank before the last @ divides the entry: "Ann Lee" <x@y> gives the name Ann Lee
      // and the address x@y.
      size_t blank = entry.rfind(u' ', at);
      Recipient r;
      if (blank == std::u16string::npos) {
        r.address = entry;
      } else {
        r.name = stripOne(forms::trimSpaces(entry.substr(0, blank)), u'"', u'"');
        r.address = forms::trimSpaces(entry.substr(blank + 1));
      }
      r.address = stripOne(r.address, u'<', u'>');
      out.push_back(std::move(r));
    }
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace vorn::net
