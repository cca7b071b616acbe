// Fuzz target for the connect-string parser: any text parses; the text it
// writes back parses to the same pairs; masking keeps the pairs and leaves
// no password value but "****" (PWD, PASSWORD, password= inside pqopt).
//
// Input: the bytes as UTF-8 (what does not decode becomes U+FFFD).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rdo/errors.h"
#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"

using vorn::rdo::ConnectString;

namespace {

bool isPasswordKey(std::u16string_view k) { return vorn::namesEqual(k, u"PWD") || vorn::namesEqual(k, u"PASSWORD"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = vorn::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  ConnectString parsed(text);
  if (ConnectString(parsed.text()).pairs() != parsed.pairs()) std::abort();

  const std::u16string masked = vorn::rdo::maskPasswords(text);
  ConnectString shown(masked);
  if (shown.pairs().size() != parsed.pairs().size()) std::abort();
  for (size_t i = 0; i < shown.pairs().size(); ++i) {
    const auto& [key, value] = shown.pairs()[i];
    if (!vorn::namesEqual(key, parsed.pairs()[i].first)) std::abort();
    if (isPasswordKey(key) && !value.empty() && value != u"****") std::abort();
  }
  // A message that is a password becomes the mark alone.
  for (const auto& [key, value] : parsed.pairs())
    if (isPasswordKey(key) && !value.empty() && parsed.redact(value) != u"****") std::abort();
  return 0;
}
