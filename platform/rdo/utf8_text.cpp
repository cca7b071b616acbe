#include "platform/rdo/utf8_text.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace vorn::rdo {

namespace {

// Decodes n bytes to d (room for n units: never more UTF-16 units than
// UTF-8 bytes); the end of what was written, or nullptr for text that is not
// well-formed.
[[gnu::hot]] char16_t* decodeWellFormed(const unsigned char* p, size_t n, char16_t* d) {
  size_t i = 0;
  while (i < n) {
    uint32_t c = p[i];
    if (c < 0x80) {
      // A run of ASCII eight bytes at a time.
      while (i + 8 <= n) {
        uint64_t eight;
        std::memcpy(&eight, p + i, 8);
        if (eight & 0x8080808080808080u) break;
        for (size_t k = 0; k < 8; ++k) d[k] = static_cast<char16_t>(p[i + k]);
        d += 8;
        i += 8;
      }
      if (i == n) break;
      c = p[i];
      if (c >= 0x80) continue;
      *d++ = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE) && i + 2 < n) {
      // Three bytes (nearly all of Japanese), led by a byte after which no
      // sequence is overlong, a surrogate or U+FFFE/U+FFFF: only the two
      // continuation bytes need a look. E0, ED and EF go the long way.
      uint32_t b1 = p[i + 1], b2 = p[i + 2];
      if (((b1 | (b2 << 8)) & 0xC0C0) != 0x8080) return nullptr;
      *d++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      i += 3;
      continue;
    }
    size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > n) return nullptr;
    c &= 0x7Fu >> len;
    for (size_t k = 1; k < len; ++k) {
      uint32_t t = p[i + k];
      if ((t & 0xC0) != 0x80) return nullptr;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return nullptr;
    if (c >= 0x10000) {
      c -= 0x10000;
      *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *d++ = static_cast<char16_t>(c);
    }
    i += len;
  }
  return d;
}

}  // namespace

char16_t* decodeUtf16OfWellFormed(const unsigned char* p, size_t n, char16_t* out) {
  return decodeWellFormed(p, n, out);
}

// Text of up to 256 bytes (nearly every value) is decoded on the stack and
// copied into a string of its exact size: one allocation, no zero-filling.
[[gnu::hot]] bool utf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out) {
  char16_t local[256];
  if (n <= std::size(local)) {
    const char16_t* end = decodeWellFormed(p, n, local);
    if (!end) return false;
    out = std::u16string(local, static_cast<size_t>(end - local));
    return true;
  }
  std::u16string large(n, u'\0');
  const char16_t* end = decodeWellFormed(p, n, large.data());
  if (!end) return false;
  large.resize(static_cast<size_t>(end - large.data()));
  out = std::move(large);
  return true;
}

bool appendUtf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out) {
  char16_t local[256];
  if (n <= std::size(local)) {
    const char16_t* end = decodeWellFormed(p, n, local);
    if (!end) return false;
    out.append(local, static_cast<size_t>(end - local));
    return true;
  }
  const size_t before = out.size();
  out.resize(before + n);
  const char16_t* end = decodeWellFormed(p, n, out.data() + before);
  out.resize(end ? static_cast<size_t>(end - out.data()) : before);
  return end != nullptr;
}

}  // namespace vorn::rdo
