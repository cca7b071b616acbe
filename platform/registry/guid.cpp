// Class and interface identifiers as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
//
// The text form lists data1, data2 and data3 as big-endian hex numbers and
// then the eight bytes of data4 in order, the last six without separator.
#include "vorn/registry/guid.h"

#include <cstring>

namespace vorn::registry {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void putHex(std::string& out, uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `pos`; false when one is not a hex digit.
bool readHex(std::string_view s, size_t pos, int digits, uint64_t& out) {
  out = 0;
  for (int k = 0; k < digits; ++k) {
    int d = hexValue(s[pos + static_cast<size_t>(k)]);
    if (d < 0) return false;
    out = (out << 4) | static_cast<uint64_t>(d);
  }
  return true;
}

}  // namespace

std::string Guid::text() const {
  std::string out;
  out.reserve(38);
  out += '{';
  putHex(out, data1, 8);
  out += '-';
  putHex(out, data2, 4);
  out += '-';
  putHex(out, data3, 4);
  out += '-';
  putHex(out, data4[0], 2);
  putHex(out, data4[1], 2);
  out += '-';
  for (int k = 2; k < 8; ++k) putHex(out, data4[k], 2);
  out += '}';
  return out;
}

std::optional<Guid> Guid::parse(std::string_view s) {
  if (s.size() == 38) {
    if (s.front() != '{' || s.back() != '}') return std::nullopt;
    s = s.substr(1, 36);
  }
  if (s.size() != 36) return std::nullopt;
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return std::nullopt;

  uint64_t v = 0;
  Guid g;
  if (!readHex(s, 0, 8, v)) return std::nullopt;
  g.data1 = static_cast<uint32_t>(v);
  if (!readHex(s, 9, 4, v)) return std::nullopt;
  g.data2 = static_cast<uint16_t>(v);
  if (!readHex(s, 14, 4, v)) return std::nullopt;
  g.data3 = static_cast<uint16_t>(v);
  if (!readHex(s, 19, 2, v)) return std::nullopt;
  g.data4[0] = static_cast<uint8_t>(v);
  if (!readHex(s, 21, 2, v)) return std::nullopt;
  g.data4[1] = static_cast<uint8_t>(v);
  for (int k = 0; k < 6; ++k) {
    if (!readHex(s, 24 + static_cast<size_t>(k) * 2, 2, v)) return std::nullopt;
    g.data4[2 + k] = static_cast<uint8_t>(v);
  }
  return g;
}

bool operator==(const Guid& a, const Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

}  // namespace vorn::registry
