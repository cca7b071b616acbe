#include "platform/rdo/utf8_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::rdo {

namespace {

// Eight ASCII bytes as eight UTF-16 units.
inline void widenEight(const unsigned char* p, char16_t* d) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
  for (size_t k = 0; k < 8; ++k) d[k] = static_cast<char16_t>(p[k]);
#endif
}

}  // namespace

[[gnu::hot]] char16_t* decodeUtf16OfWellFormed(const unsigned char* p, size_t n, char16_t* d) {
  const unsigned char* const end = p + n;
  while (p < end) {
    uint32_t c = *p;
    if (c < 0x80) {
      // A run of ASCII eight bytes at a time, then byte by byte.
      while (end - p >= 8) {
        uint64_t eight;
        std::memcpy(&eight, p, 8);
        if (eight & 0x8080808080808080u) break;
        widenEight(p, d);
        d += 8;
        p += 8;
      }
      while (p < end && *p < 0x80) *d++ = static_cast<char16_t>(*p++);
      continue;
    }
    // A run of three-byte sequences (nearly all of Japanese) led by a byte
    // after which no sequence is overlong, a surrogate or U+FFFE/U+FFFF:
    // only the two continuation bytes need a look. E0, ED and EF go the
    // long way below.
    while ((c - 0xE1u < 0x0Cu || c == 0xEE) && end - p >= 3) {
      // The sequence and the byte after it as one little-endian word.
      uint32_t w = c;
      if (std::endian::native == std::endian::little && end - p >= 4)
        std::memcpy(&w, p, 4);
      else
        w |= static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
      if ((w & 0xC0C000u) != 0x808000u) return nullptr;
      *d++ = static_cast<char16_t>((w & 0x0Fu) << 12 | (w & 0x3F00u) >> 2 | (w & 0x3F0000u) >> 16);
      p += 3;
      if (p == end) return d;
      c = *p;
    }
    if (c < 0x80) continue;
    const size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || static_cast<size_t>(end - p) < len) return nullptr;
    c &= 0x7Fu >> len;
    for (size_t k = 1; k < len; ++k) {
      const uint32_t t = p[k];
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
    p += len;
  }
  return d;
}

// Text of up to 256 bytes (nearly every value) is decoded on the stack and
// copied into a string of its exact size: one allocation, no zero-filling.
[[gnu::hot]] bool utf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out) {
  char16_t local[256];
  if (n <= std::size(local)) {
    const char16_t* end = decodeUtf16OfWellFormed(p, n, local);
    if (!end) return false;
    out = std::u16string(local, static_cast<size_t>(end - local));
    return true;
  }
  std::u16string large(n, u'\0');
  const char16_t* end = decodeUtf16OfWellFormed(p, n, large.data());
  if (!end) return false;
  large.resize(static_cast<size_t>(end - large.data()));
  out = std::move(large);
  return true;
}

bool appendUtf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out) {
  char16_t local[256];
  if (n <= std::size(local)) {
    const char16_t* end = decodeUtf16OfWellFormed(p, n, local);
    if (!end) return false;
    out.append(local, static_cast<size_t>(end - local));
    return true;
  }
  const size_t before = out.size();
  out.resize(before + n);
  const char16_t* end = decodeUtf16OfWellFormed(p, n, out.data() + before);
  out.resize(end ? static_cast<size_t>(end - out.data()) : before);
  return end != nullptr;
}

}  // namespace vorn::rdo
