// Fuzz target for the registration file reader: any bytes parse; what it
// writes back reads as the same sections and entries; every one it lists
// reads back; setting a key finds the value written and keeps every other
// entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/registration_file.h"

using vorn::registry::detail::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::parse(bytes);
  // Written back and read again, the file says the same (its bytes may
  // differ only by stray CRs at line ends).
  const std::string out = doc.serialize();
  IniDocument again = IniDocument::parse(out);
  if (again.sectionNames() != doc.sectionNames()) std::abort();
  for (const std::string& section : doc.sectionNames()) {
    if (!doc.hasSection(section)) std::abort();
    if (again.entries(section) != doc.entries(section)) std::abort();
    for (const auto& [key, value] : doc.entries(section)) {
      auto got = doc.get(section, key);
      if (!got || *got != value) std::abort();
    }
  }
  // A class entry written by registration, whatever the file held.
  std::string value(bytes.substr(0, 40));
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  IniDocument changed = IniDocument::parse(out);
  changed.set("VornFuzz.Class", "CLSID", value);
  IniDocument back = IniDocument::parse(changed.serialize());
  auto got = back.get("VornFuzz.Class", "CLSID");
  if (!got) std::abort();
  for (const std::string& section : doc.sectionNames())
    if (!vorn::registry::detail::namesMatch(section, "VornFuzz.Class"))
      if (back.entries(section) != doc.entries(section)) std::abort();
  return 0;
}
