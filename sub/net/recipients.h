// The recipient lists of SndMail: entries separated by ",", each an address
// alone, or a display name (optionally in double quotes), a blank and the
// address (optionally in angle brackets). Entries without "@" are skipped.
//
// Private to vornsub.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(hidden)

namespace vorn::net {

struct Recipient {
  std::u16string name, address;
};

std::vector<Recipient> parseRecipients(std::u16string_view list);

}  // namespace vorn::net

#pragma GCC visibility pop
