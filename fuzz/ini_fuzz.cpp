// Fuzz target for the INI parser: any bytes parse (code page, or UTF-8 or
// UTF-16 after a mark); setting a key in a writable file and parsing the
// result finds the value written, and serializing that again gives the same
// bytes; every value's stored form reads back as the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ini_document.h"
#include "vorn/text/codepage.h"

using vorn::func::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::parse(std::string(bytes));
  (void)doc.get(u"vorn", u"vornprog", true);
  (void)doc.get(u"", u"", false);

  // The value written is the input's text itself (whatever decodes).
  std::u16string value = vorn::text::fromCodePage(bytes.substr(0, 200));
  if (doc.writable() && doc.set(u"fuzz", u"key", value)) {
    size_t lost = 0;
    std::string out = doc.serialize(&lost);
    if (lost == 0) {
      IniDocument back = IniDocument::parse(out);
      auto got = back.get(u"fuzz", u"key", false);
      if (!got || *got != value) std::abort();
      // Serializing again without a change gives the same bytes.
      if (back.serialize() != out) std::abort();
    }
  }
  std::u16string stored = vorn::func::encodeIniValue(value);
  if (vorn::func::decodeIniValue(stored, false) != value || vorn::func::decodeIniValue(stored, true) != value)
    std::abort();
  return 0;
}
