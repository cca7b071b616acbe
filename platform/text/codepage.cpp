// The system code page: UTF-16 <-> bytes through tables built once per code
// page from the C library's iconv, then used without iconv.
//
// A table converter answers a 100-character string in a few hundred
// nanoseconds; iconv per call costs microseconds and cannot count what it
// loses without splitting the input, so iconv is used only to build:
//   - encode: every UTF-16 unit (65536) -> its one or two bytes, or none;
//   - decode: every byte -> a character, a lead byte, or invalid; every
//     lead/trail pair -> a character or undefined.
// A unit has bytes only when they decode back to the same unit (so that
// representable() text round-trips), with one exception for CP932: the
// seven Unicode forms of JIS X 0208 characters that CP932 maps to other code
// points (wave dash U+301C, double vertical line U+2016, minus U+2212, cent,
// pound, not sign and em dash) convert to the CP932 bytes of the same
// character, as every Japanese converter does. The yen sign and the overline
// do not: CP932 0x5C is the backslash and 0x7E the tilde, and turning a yen
// sign into a path separator is worse than a counted '?'.
//
// CP932 also carries its five single bytes without a JIS character (0x80,
// 0xA0, 0xFD-0xFF) both ways; a strict reading refuses all but 0x80.
//
// UTF-8 (65001) has its own converter without tables.
//
// Tables live until the process ends; the code page in use is an atomic
// pointer, so conversions on any thread never lock.
#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/registry/registry.h"
#include "vorn/text/codepage.h"

namespace vorn::text {

namespace {

constexpr int kDefaultCodePage = 932;
constexpr int kUtf8 = 65001;

constexpr uint16_t kNoBytes = 0xFFFF;  // encode: no code-page form
constexpr char16_t kNoChar = 0xFFFF;   // decode: undefined sequence
constexpr char16_t kReplacement = 0xFFFD;

inline bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

enum ByteKind : uint8_t { kInvalid = 0, kSingle = 1, kLead = 2 };

// The tables of one single- or double-byte code page.
struct Table {
  std::array<uint16_t, 65536> encode{};  // < 0x100: one byte; else lead << 8 | trail
  std::array<uint8_t, 256> kind{};
  std::array<char16_t, 256> single{};
  std::array<bool, 256> trail{};           // a trail byte of some defined pair
  std::array<char16_t, 65536> pair{};      // lead << 8 | trail
  std::array<bool, 256> strictRefuses{};   // single bytes a strict reading refuses
};

struct Codec {
  int cp = 0;
  std::unique_ptr<Table> table;  // null for UTF-8
};

// ---- building the tables from iconv ----------------------------------------

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; the output length, or -1 with errno.
  ptrdiff_t convert(const void* in, size_t inLen, void* out, size_t outCap) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(static_cast<const char*>(in));
    char* op = static_cast<char*>(out);
    size_t il = inLen, ol = outCap;
    size_t r = ::iconv(cd_, &ip, &il, &op, &ol);
    if (r == static_cast<size_t>(-1)) return -1;
    if (il != 0) {
      errno = EILSEQ;
      return -1;
    }
    // Flush any shift state (none for the code pages accepted here).
    if (::iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return -1;
    return static_cast<ptrdiff_t>(outCap - ol);
  }

 private:
  iconv_t cd_;
};

// One UTF-16 unit decoded from `n` bytes, or kNoChar.
char16_t decodeOne(Iconv& dec, const uint8_t* bytes, size_t n, int* error) {
  uint8_t out[8];
  ptrdiff_t len = dec.convert(bytes, n, out, sizeof out);
  if (len < 0) {
    *error = errno;
    return kNoChar;
  }
  *error = 0;
  if (len != 2) return kNoChar;  // nothing, or more than one unit
  char16_t c = static_cast<char16_t>(out[0] | (out[1] << 8));
  if (isHigh(c) || isLow(c) || c == kNoChar) return kNoChar;
  return c;
}

// The seven JIS X 0208 characters whose other Unicode forms CP932 accepts
// when writing (see the top of this file): unit, and the unit CP932 reads.
constexpr std::array<std::pair<char16_t, char16_t>, 7> kJisVariants{{
    {0x301C, 0xFF5E},  // wave dash -> full-width tilde (0x8160)
    {0x2016, 0x2225},  // double vertical line -> parallel to (0x8161)
    {0x2212, 0xFF0D},  // minus sign -> full-width hyphen-minus (0x817C)
    {0x00A2, 0xFFE0},  // cent sign (0x8191)
    {0x00A3, 0xFFE1},  // pound sign (0x8192)
    {0x00AC, 0xFFE2},  // not sign (0x81CA)
    {0x2014, 0x2015},  // em dash -> horizontal bar (0x815C)
}};

std::optional<char16_t> jisVariantTarget(int cp, char16_t u) {
  if (cp != 932) return std::nullopt;
  for (auto [from, to] : kJisVariants)
    if (from == u) return to;
  return std::nullopt;
}

// CP932's single bytes without a JIS character, which the code page still
// carries both ways (C libraries leave them undefined): 0x80 as U+0080, and
// 0xA0, 0xFD, 0xFE, 0xFF as the private-use U+F8F0 to U+F8F3. A strict
// reading refuses all but 0x80.
struct ExtraSingle {
  uint8_t byte;
  char16_t unit;
  bool strictRefuses;
};
constexpr std::array<ExtraSingle, 5> kCp932ExtraSingles{{
    {0x80, 0x0080, false},
    {0xA0, 0xF8F0, true},
    {0xFD, 0xF8F1, true},
    {0xFE, 0xF8F2, true},
    {0xFF, 0xF8F3, true},
}};

std::string iconvName(int cp) { return "CP" + std::to_string(cp); }

// The tables of `cp`, or null when iconv does not know it or it is not an
// ASCII-compatible single- or double-byte code page (line ends and ASCII
// must be themselves for the text files and INI files built on it).
std::unique_ptr<Table> buildTable(int cp) {
  const std::string name = iconvName(cp);
  Iconv dec("UTF-16LE", name.c_str());
  Iconv enc(name.c_str(), "UTF-16LE");
  if (!dec.ok() || !enc.ok()) return nullptr;

  auto t = std::make_unique<Table>();
  t->pair.fill(kNoChar);
  t->encode.fill(kNoBytes);

  for (unsigned b = 0; b < 256; ++b) {
    uint8_t one = static_cast<uint8_t>(b);
    int error = 0;
    char16_t c = decodeOne(dec, &one, 1, &error);
    if (c != kNoChar) {
      t->kind[b] = kSingle;
      t->single[b] = c;
    } else if (error == EINVAL) {
      t->kind[b] = kLead;
    }
  }
  for (unsigned b = 0; b < 0x80; ++b)
    if (t->kind[b] != kSingle || t->single[b] != b) return nullptr;
  if (cp == 932)
    for (const ExtraSingle& x : kCp932ExtraSingles) {
      if (t->kind[x.byte] != kInvalid) continue;  // a C library that defines it wins
      t->kind[x.byte] = kSingle;
      t->single[x.byte] = x.unit;
      t->strictRefuses[x.byte] = x.strictRefuses;
    }

  for (unsigned lead = 0; lead < 256; ++lead) {
    if (t->kind[lead] != kLead) continue;
    for (unsigned tr = 0; tr < 256; ++tr) {
      uint8_t two[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(tr)};
      int error = 0;
      char16_t c = decodeOne(dec, two, 2, &error);
      if (c == kNoChar) continue;
      t->pair[lead << 8 | tr] = c;
      t->trail[tr] = true;
    }
  }
  if (t->trail['\r'] || t->trail['\n'] || t->trail[0]) return nullptr;

  // What a byte form reads back as (kNoChar when it is not a whole form).
  auto readBack = [&](const uint8_t* bytes, ptrdiff_t n) -> char16_t {
    if (n == 1) return t->kind[bytes[0]] == kSingle ? t->single[bytes[0]] : kNoChar;
    if (n == 2 && t->kind[bytes[0]] == kLead) return t->pair[bytes[0] << 8 | bytes[1]];
    return kNoChar;
  };
  // Only a unit that some byte form reads as (or a JIS variant) can keep
  // the form iconv writes for it: iconv is asked about those alone.
  std::vector<bool> read(65536, false);
  for (unsigned b = 0; b < 256; ++b)
    if (t->kind[b] == kSingle) read[t->single[b]] = true;
  for (char16_t c : t->pair)
    if (c != kNoChar) read[c] = true;
  if (cp == 932)
    for (auto [from, to] : kJisVariants) read[from] = true;
  for (unsigned u = 0; u < 65536; ++u) {
    char16_t unit = static_cast<char16_t>(u);
    if (!read[u] || isHigh(unit) || isLow(unit)) continue;
    uint8_t in[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
    uint8_t out[8];
    ptrdiff_t n = enc.convert(in, 2, out, sizeof out);
    if (n < 1 || n > 2) continue;
    char16_t back = readBack(out, n);
    if (back == kNoChar) continue;
    if (back != unit && jisVariantTarget(cp, unit) != back) continue;
    uint16_t v = n == 1 ? out[0] : static_cast<uint16_t>(out[0] << 8 | out[1]);
    if (v != kNoBytes) t->encode[u] = v;
  }
  // iconv may refuse to write a character it reads (a second byte form
  // only); such a character still has a form: its first byte sequence.
  for (unsigned b = 0; b < 256; ++b)
    if (t->kind[b] == kSingle && t->encode[t->single[b]] == kNoBytes) t->encode[t->single[b]] = static_cast<uint16_t>(b);
  for (unsigned v = 0x100; v < 0x10000; ++v) {
    char16_t c = t->pair[v];
    if (c != kNoChar && t->kind[v >> 8] == kLead && t->encode[c] == kNoBytes && v != kNoBytes)
      t->encode[c] = static_cast<uint16_t>(v);
  }
  return t;
}

// ---- the code page in use ---------------------------------------------------

std::mutex stateMutex;
std::map<int, std::unique_ptr<Codec>>& codecs() {
  static auto* m = new std::map<int, std::unique_ptr<Codec>>();  // lives to process end
  return *m;
}
std::atomic<const Codec*> current{nullptr};

// The codec of `cp` (built on first use), or null when unsupported.
// Called with stateMutex held.
const Codec* codecFor(int cp) {
  auto& m = codecs();
  if (auto it = m.find(cp); it != m.end()) return it->second.get();
  auto c = std::make_unique<Codec>();
  c->cp = cp;
  if (cp != kUtf8) {
    if (cp <= 0 || cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001 || cp == 65000) return nullptr;
    c->table = buildTable(cp);
    if (!c->table) return nullptr;
  }
  const Codec* p = c.get();
  m.emplace(cp, std::move(c));
  return p;
}

// The configuration's code page: "932", "cp932", "65001", "utf-8".
std::optional<int> parseCodePage(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  auto lower = [](std::string_view v) {
    std::string r(v);
    for (char& ch : r)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return r;
  };
  std::string l = lower(s);
  if (l == "utf-8" || l == "utf8") return kUtf8;
  std::string_view digits = l;
  if (digits.substr(0, 2) == "cp") digits.remove_prefix(2);
  int cp = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return cp;
}

const Codec* load() {
  if (const Codec* c = current.load(std::memory_order_acquire)) return c;
  std::lock_guard lock(stateMutex);
  if (const Codec* c = current.load(std::memory_order_acquire)) return c;
  const Codec* chosen = nullptr;
  try {
    if (auto v = registry::setting("settings", "codepage"))
      if (auto cp = parseCodePage(*v)) chosen = codecFor(*cp);
  } catch (const AutomationError&) {
    // An unreadable registration file leaves the default code page.
  }
  if (!chosen) chosen = codecFor(kDefaultCodePage);
  if (!chosen)
    raiseText(err::kInternalError,
              u"the CP932 conversion of the C library (iconv) is not available; install the glibc gconv modules");
  current.store(chosen, std::memory_order_release);
  return chosen;
}

// ---- UTF-8 --------------------------------------------------------------

void utf8Encode(std::string& out, std::u16string_view s, size_t& lost) {
  const size_t start = out.size();
  out.resize(start + s.size() * 3);
  char* p = out.data() + start;
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    if (isHigh(static_cast<char16_t>(c)) && i + 1 < n && isLow(s[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      ++i;
    } else if (isHigh(static_cast<char16_t>(c)) || isLow(static_cast<char16_t>(c))) {
      *p++ = '?';
      ++lost;
      continue;
    }
    if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

// Invalid input: each maximal ill-formed subsequence becomes one U+FFFD.
void utf8Decode(std::u16string& out, std::string_view bytes, size_t& lost) {
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* p = out.data() + start;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    uint8_t c0 = b[i];
    if (c0 < 0x80) {
      *p++ = c0;
      ++i;
      continue;
    }
    size_t need = 0;
    uint32_t cp = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c0 >= 0xC2 && c0 <= 0xDF) {
      need = 1;
      cp = c0 & 0x1Fu;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
      need = 2;
      cp = c0 & 0x0Fu;
      if (c0 == 0xE0) lo = 0xA0;
      if (c0 == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
      need = 3;
      cp = c0 & 0x07u;
      if (c0 == 0xF0) lo = 0x90;
      if (c0 == 0xF4) hi = 0x8F;
    } else {
      *p++ = kReplacement;
      ++lost;
      ++i;
      continue;
    }
    size_t k = 1;
    bool ok = true;
    for (; k <= need; ++k) {
      if (i + k >= n) {
        ok = false;
        break;
      }
      uint8_t cx = b[i + k];
      uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (cx < l || cx > h) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cx & 0x3Fu);
    }
    if (!ok) {
      *p++ = kReplacement;
      ++lost;
      i += k;  // the lead and the valid continuation bytes before the fault
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *p++ = static_cast<char16_t>(cp);
    }
    i += need + 1;
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

// ---- table converters ---------------------------------------------------

void tableEncode(std::string& out, const Table& t, std::u16string_view s, size_t& lost) {
  const size_t start = out.size();
  out.resize(start + s.size() * 2);
  char* p = out.data() + start;
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    uint16_t v = t.encode[c];
    if (v < 0x100) {
      *p++ = static_cast<char>(v);
    } else if (v != kNoBytes) {
      *p++ = static_cast<char>(v >> 8);
      *p++ = static_cast<char>(v & 0xFF);
    } else {
      // A surrogate pair is one character and one '?'.
      if (isHigh(c) && i + 1 < n && isLow(s[i + 1])) ++i;
      *p++ = '?';
      ++lost;
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

void tableDecode(std::u16string& out, const Table& t, std::string_view bytes, size_t& lost, Reading reading) {
  const bool strict = reading == Reading::Strict;
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* p = out.data() + start;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    uint8_t c = b[i];
    uint8_t kind = t.kind[c];
    if (kind == kSingle && !(strict && t.strictRefuses[c])) {
      *p++ = t.single[c];
      ++i;
      continue;
    }
    if (kind == kLead && i + 1 < n) {
      uint8_t tr = b[i + 1];
      char16_t u = t.pair[c << 8 | tr];
      if (u != kNoChar) {
        *p++ = u;
        i += 2;
        continue;
      }
      // An undefined pair is one fault; a lead before a byte that is no
      // trail byte is a fault of its own and the next byte reads afresh
      // (so a broken character never swallows a line end or ASCII text
      // outside the trail range).
      if (t.trail[tr]) ++i;
    }
    *p++ = kReplacement;
    ++lost;
    ++i;
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

}  // namespace

std::string toCodePage(std::u16string_view s, Conversion* report) {
  std::string out;
  appendCodePage(out, s, report);
  return out;
}

void appendCodePage(std::string& out, std::u16string_view s, Conversion* report) {
  const Codec* c = load();
  size_t lost = 0;
  if (c->table)
    tableEncode(out, *c->table, s, lost);
  else
    utf8Encode(out, s, lost);
  if (report) report->lost += lost;
}

std::u16string fromCodePage(std::string_view bytes, Conversion* report, Reading reading) {
  std::u16string out;
  appendFromCodePage(out, bytes, report, reading);
  return out;
}

void appendFromCodePage(std::u16string& out, std::string_view bytes, Conversion* report, Reading reading) {
  const Codec* c = load();
  size_t lost = 0;
  if (c->table)
    tableDecode(out, *c->table, bytes, lost, reading);
  else
    utf8Decode(out, bytes, lost);
  if (report) report->lost += lost;
}

std::string toUtf8Bytes(std::u16string_view s, Conversion* report) {
  size_t lost = 0;
  std::string out;
  utf8Encode(out, s, lost);
  if (report) report->lost += lost;
  return out;
}

std::u16string fromUtf8Bytes(std::string_view bytes, Conversion* report) {
  size_t lost = 0;
  std::u16string out;
  utf8Decode(out, bytes, lost);
  if (report) report->lost += lost;
  return out;
}

std::u16string asWritten(std::u16string_view s) {
  const Codec* c = load();
  std::u16string out(s);
  if (!c->table) return out;
  const Table& t = *c->table;
  for (char16_t& ch : out) {
    uint16_t v = t.encode[ch];
    if (v == kNoBytes) continue;
    char16_t back = v < 0x100 ? t.single[v] : t.pair[v];
    if (back != kNoChar) ch = back;
  }
  return out;
}

bool representable(std::u16string_view s) {
  const Codec* c = load();
  const size_t n = s.size();
  if (!c->table) {
    for (size_t i = 0; i < n; ++i) {
      if (isHigh(s[i]) && i + 1 < n && isLow(s[i + 1])) {
        ++i;
        continue;
      }
      if (isHigh(s[i]) || isLow(s[i])) return false;
    }
    return true;
  }
  for (char16_t ch : s)
    if (c->table->encode[ch] == kNoBytes) return false;
  return true;
}

int codePage() { return load()->cp; }

void setCodePage(int cp) {
  std::lock_guard lock(stateMutex);
  if (cp == 0) {
    current.store(nullptr, std::memory_order_release);
    return;
  }
  const Codec* c = codecFor(cp);
  if (!c) raise(err::kInvalidProcedureCall, u"code page " + fromUtf8(std::to_string(cp)));
  current.store(c, std::memory_order_release);
}

}  // namespace vorn::text
