// IniDocument: parsing, lookup, one-key rewrite and the stored value form.
#include "ini_document.h"

#include <algorithm>
#include <cstring>

#include "vorn/automation/name_index.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/codepage.h"

namespace vorn::func {

namespace {

bool isBlank(char16_t c, bool wide) { return c == u' ' || c == u'\t' || (wide && c == u'\u3000'); }
bool isControl(char16_t c) { return c < 0x20 || c == 0x7F; }
bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool inMatchingQuotes(std::u16string_view v) { return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front(); }

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

constexpr std::u16string_view kStoredOpen = u"%\"", kStoredClose = u"\"%";

// The value of a text in the stored form, nullopt when it is not one.
std::optional<std::u16string> storedFormValue(std::u16string_view v) {
  if (v.size() < 4 || !v.starts_with(kStoredOpen) || !v.ends_with(kStoredClose)) return std::nullopt;
  std::u16string_view body = v.substr(2, v.size() - 4);
  std::u16string out;
  out.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != u'%') {
      out += body[i];
      continue;
    }
    int h = i + 2 < body.size() ? hexDigit(body[i + 1]) : -1;
    int l = h >= 0 ? hexDigit(body[i + 2]) : -1;
    if (l < 0) return std::nullopt;  // a lone "%": plain text after all
    out += static_cast<char16_t>(h * 16 + l);
    i += 2;
  }
  return out;
}

template <class C>
bool isBlankOf(C c, bool wide) {
  if constexpr (sizeof(C) > 1) return isBlank(c, wide);
  (void)wide;  // an ideographic blank is never one byte
  return c == ' ' || c == '\t';
}

template <class C>
std::basic_string_view<C> trimmed(std::basic_string_view<C> s, bool wide) {
  auto blank = [wide](C c) { return isBlankOf(c, wide); };
  if (s.empty() || (!blank(s.front()) && !blank(s.back()))) return s;  // the usual case
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// What a line says: a header with its name, a key with its name and value
// (ASCII blanks around the value trimmed), or nothing. Read from the decoded
// text, or straight from the bytes of an ASCII line.
template <class C>
struct Parsed {
  uint8_t kind = 0;  // 0 none, 1 section, 2 key
  std::basic_string_view<C> name, value;
};

template <class C>
Parsed<C> parseLine(std::basic_string_view<C> text) {
  using View = std::basic_string_view<C>;
  View t = trimmed(text, true);
  if (t.empty() || t.front() == C(';') || t.front() == C('#')) return {};
  if (t.front() == C('[')) {
    size_t close = t.rfind(C(']'));
    if (close == View::npos) return {};
    return {1, trimmed(t.substr(1, close - 1), true), {}};
  }
  size_t eq = t.find(C('='));
  if (eq == View::npos) return {};
  View name = trimmed(t.substr(0, eq), true);
  if (name.empty()) return {};
  // The value from the untrimmed line: ideographic blanks at its end are
  // the flag's business, not the parser's.
  size_t valueAt = static_cast<size_t>(t.data() - text.data()) + eq + 1;
  return {2, name, trimmed(text.substr(valueAt), false)};
}
Parsed<char16_t> parseLine(const std::u16string& text) { return parseLine(std::u16string_view(text)); }

bool isAscii(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  uint64_t high = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    high |= w;
  }
  for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

// Whether the name of an ASCII section or key line (as parseLine reads it)
// matches `want` without regard to case, compared in place.
bool asciiNameMatches(std::string_view line, bool section, std::u16string_view want) {
  const char* p = line.data();
  const char* const end = p + line.size();
  auto skipBlanks = [&] {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  };
  skipBlanks();
  if (section) {
    if (p == end || *p != '[') return false;
    ++p;
    skipBlanks();
  }
  const size_t n = want.size();
  if (n == 0 || static_cast<size_t>(end - p) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // An ASCII character folds to ASCII, so only an ASCII letter of the
    // other case matches besides the character itself.
    char16_t c = static_cast<unsigned char>(p[i]), w = want[i];
    if (c != w && ((c | 0x20) != (w | 0x20) || (c | 0x20) < u'a' || (c | 0x20) > u'z')) return false;
  }
  if (!section && std::memchr(p, '=', n)) return false;  // a key's name ends at its first "="
  p += n;
  skipBlanks();
  if (section)  // a section's name ends at its last "]"
    return p < end && *p == ']' && std::string_view(p + 1, static_cast<size_t>(end - p - 1)).find(']') == std::string_view::npos;
  return p < end && *p == '=';
}

// Index hashes: a name's NameIndex hash (the same for every spelling that
// folds alike), tagged by what it names.
uint64_t mixed(uint64_t h, uint64_t tag) {
  h = (h ^ tag) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 31);
}
uint64_t sectionHashOf(std::u16string_view section) { return mixed(NameIndex::hashOf(section), 1); }
// The hash of section and key together.
uint64_t keyHashOf(std::u16string_view section, std::u16string_view key) {
  return mixed(NameIndex::hashOf(key) + 0x632BE59BD9B4E019ull * mixed(NameIndex::hashOf(section), 0), 2);
}

}  // namespace

std::u16string_view trimBlanks(std::u16string_view s, bool wide) { return trimmed(s, wide); }

std::u16string encodeIniValue(std::u16string_view value) {
  bool plain = std::none_of(value.begin(), value.end(), isControl) &&
               (value.empty() || (!isBlank(value.front(), true) && !isBlank(value.back(), true))) &&
               !inMatchingQuotes(value) && !storedFormValue(value);
  if (plain) return std::u16string(value);
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out(kStoredOpen);
  out.reserve(value.size() + 8);
  for (char16_t c : value) {
    if (isControl(c) || c == u'%') {
      out += u'%';
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  out += kStoredClose;
  return out;
}

std::u16string decodeIniValue(std::u16string_view stored, bool wide) {
  if (auto v = storedFormValue(stored)) return std::move(*v);
  if (inMatchingQuotes(stored)) return std::u16string(stored.substr(1, stored.size() - 2));
  return std::u16string(wide ? trimBlanks(stored, true) : stored);
}

// ---- bytes and lines ---------------------------------------------------

std::pair<size_t, size_t> IniDocument::lineEnd(size_t pos) const {
  const size_t n = bytes_.size();
  if (enc_ == IniEncoding::Utf16LE || enc_ == IniEncoding::Utf16BE) {
    const bool le = enc_ == IniEncoding::Utf16LE;
    auto unit = [&](size_t at) -> char16_t {
      if (at + 1 >= n) return 0xFFFF;  // an odd last byte is text
      auto lo = static_cast<uint8_t>(bytes_[le ? at : at + 1]), hi = static_cast<uint8_t>(bytes_[le ? at + 1 : at]);
      return static_cast<char16_t>(lo | hi << 8);
    };
    size_t at = pos;
    while (at < n && unit(at) != u'\r' && unit(at) != u'\n') at += at + 1 < n ? 2 : 1;
    if (at >= n) return {n, n};
    size_t next = at + 2;
    if (unit(at) == u'\r' && unit(next) == u'\n') next += 2;
    return {at, next};
  }
  size_t at = bytes_.find_first_of("\r\n", pos);
  if (at == std::string::npos) return {n, n};
  size_t next = at + 1;
  if (bytes_[at] == '\r' && next < n && bytes_[next] == '\n') ++next;
  return {at, next};
}

std::u16string IniDocument::decode(std::string_view bytes) const {
  // Every code page taken is ASCII-compatible, as UTF-8 is: ASCII lines
  // (most lines of most files) widen as they are.
  if (enc_ == IniEncoding::CodePage || enc_ == IniEncoding::Utf8) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
      return std::u16string(bytes.begin(), bytes.end());
  }
  switch (enc_) {
    case IniEncoding::CodePage: return text::fromCodePage(bytes);
    case IniEncoding::Utf8: return text::fromUtf8Bytes(bytes);
    case IniEncoding::Utf16LE:
    case IniEncoding::Utf16BE: {
      const bool le = enc_ == IniEncoding::Utf16LE;
      std::u16string out;
      out.reserve(bytes.size() / 2 + 1);
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        out += static_cast<char16_t>(le ? (a | b << 8) : (b | a << 8));
      }
      if (bytes.size() % 2) out += u'\uFFFD';
      return out;
    }
  }
  return {};
}

std::string IniDocument::encode(std::u16string_view text, bool* lossy) const {
  text::Conversion c;
  std::string out;
  switch (enc_) {
    case IniEncoding::CodePage: out = text::toCodePage(text, &c); break;
    case IniEncoding::Utf8: out = text::toUtf8Bytes(text, &c); break;
    case IniEncoding::Utf16LE:
    case IniEncoding::Utf16BE: {
      const bool le = enc_ == IniEncoding::Utf16LE;
      out.reserve(text.size() * 2);
      for (char16_t u : text) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
      }
      break;
    }
  }
  *lossy = c.lost != 0;
  return out;
}

void IniDocument::appendEol(std::string& out) const {
  switch (enc_) {
    case IniEncoding::Utf16LE: out.append("\r\0\n\0", 4); break;
    case IniEncoding::Utf16BE: out.append("\0\r\0\n", 4); break;
    default: out += "\r\n";
  }
}

std::string_view IniDocument::lineBytes(size_t i, bool* lossy) const {
  const Line& l = lines_[i];
  if (lossy) *lossy = l.lossy;
  if (l.added) return std::string_view(added_).substr(l.start, l.length);
  for (const Replacement& r : replaced_)
    if (r.origStart == l.start) {
      if (lossy) *lossy = r.lossy;
      return std::string_view(added_).substr(r.start, r.length);
    }
  return std::string_view(bytes_).substr(l.start, l.length);
}

std::u16string IniDocument::lineText(size_t i) const { return decode(lineBytes(i)); }

// ---- names ----------------------------------------------------------------

std::u16string IniDocument::fold(std::u16string_view name) const {
  // In the code page a name is found by the text it reads back as once
  // written, so U+301C finds the U+FF5E that writing it stored.
  bool ascii = std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; });
  std::u16string f = enc_ == IniEncoding::CodePage && !ascii ? text::asWritten(name) : std::u16string(name);
  for (char16_t& c : f) c = foldNameChar(c);
  return f;
}

std::u16string IniDocument::nameOf(uint32_t line) const {
  std::u16string t = lineText(line);
  return std::u16string(parseLine(t).name);
}

bool IniDocument::sameName(std::u16string_view name, std::u16string_view folded) const {
  if (name.size() != folded.size()) return false;
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c >= 0x80; })) return fold(name) == folded;
  for (size_t i = 0; i < name.size(); ++i)
    if (foldNameChar(name[i]) != folded[i]) return false;
  return true;
}

std::u16string_view IniDocument::asLookedUp(std::u16string_view name, std::u16string& mapped) const {
  if (enc_ != IniEncoding::CodePage) return name;
  char16_t any = 0;
  for (char16_t c : name) any |= c;
  if (any < 0x80) return name;
  mapped = text::asWritten(name);
  return mapped;
}

bool IniDocument::matches(std::u16string_view fileName, std::u16string_view lookedUp) const {
  if (fileName.size() != lookedUp.size()) return false;
  std::u16string mapped;
  return namesEqual(asLookedUp(fileName, mapped), lookedUp);
}

std::vector<IniDocument::Entry>::const_iterator IniDocument::firstOfHash(uint64_t hash) const {
  if (buckets_.empty()) return index_.end();
  // The bucket of the hash's top bits holds a few entries at most.
  auto it = index_.begin() + buckets_[hash >> bucketShift_];
  while (it != index_.end() && it->hash < hash) ++it;
  return it;
}

bool IniDocument::asciiLine(uint32_t line, std::string_view& bytes) const {
  if (const Line& l = lines_[line]; l.ascii && replaced_.empty()) {  // as parsed
    bytes = std::string_view(bytes_).substr(l.start, l.length);
    return true;
  }
  if (enc_ != IniEncoding::CodePage && enc_ != IniEncoding::Utf8) return false;
  bytes = lineBytes(line);
  return isAscii(bytes);
}

bool IniDocument::nameMatches(uint32_t line, std::u16string_view lookedUp) const {
  std::string_view bytes;
  if (asciiLine(line, bytes)) return asciiNameMatches(bytes, lines_[line].kind == kSection, lookedUp);
  return matches(parseLine(lineText(line)).name, lookedUp);
}

const IniDocument::Entry* IniDocument::findSection(std::u16string_view section) const {
  std::u16string mapped;
  std::u16string_view want = asLookedUp(section, mapped);
  uint64_t h = sectionHashOf(want);
  for (auto it = firstOfHash(h); it != index_.end() && it->hash == h; ++it)
    if (lines_[it->line].kind == kSection && nameMatches(it->line, want)) return &*it;
  return nullptr;
}

// The names are hashed as they are and compared folded as they go; ASCII
// lines are read from their bytes, without decoding them.
const IniDocument::Entry* IniDocument::findKey(std::u16string_view section, std::u16string_view key) const {
  std::u16string mappedSection, mappedKey;
  std::u16string_view wantSection = asLookedUp(section, mappedSection), wantKey = asLookedUp(key, mappedKey);
  uint64_t h = keyHashOf(wantSection, wantKey);
  for (auto it = firstOfHash(h); it != index_.end() && it->hash == h; ++it) {
    if (lines_[it->line].kind != kKey || !nameMatches(it->line, wantKey)) continue;
    if (it->section == kNone ? wantSection.empty() : nameMatches(it->section, wantSection)) return &*it;
  }
  return nullptr;
}

// ---- parse and index --------------------------------------------------------

IniDocument IniDocument::parse(std::string bytes) {
  IniDocument doc;
  doc.bytes_ = std::move(bytes);
  std::string_view b = doc.bytes_;
  if (b.starts_with("\xEF\xBB\xBF")) {
    doc.enc_ = IniEncoding::Utf8;
    doc.bodyStart_ = 3;
  } else if (b.starts_with("\xFF\xFE")) {
    doc.enc_ = IniEncoding::Utf16LE;
    doc.bodyStart_ = 2;
  } else if (b.starts_with("\xFE\xFF")) {
    doc.enc_ = IniEncoding::Utf16BE;
    doc.bodyStart_ = 2;
  }
  for (size_t pos = doc.bodyStart_; pos < b.size();) {
    auto [end, next] = doc.lineEnd(pos);
    doc.hasLines_ = true;
    doc.endsBlank_ = true;
    if (end > pos) {
      std::u16string text = doc.decode(b.substr(pos, end - pos));
      doc.endsBlank_ = trimBlanks(text, true).empty();
      Parsed p = parseLine(text);
      if (p.kind != 0) {
        Line l{static_cast<uint32_t>(pos), static_cast<uint32_t>(end - pos), static_cast<Kind>(p.kind)};
        l.ascii = (doc.enc_ == IniEncoding::CodePage || doc.enc_ == IniEncoding::Utf8) &&
                  isAscii(b.substr(pos, end - pos));
        doc.lines_.push_back(l);
      }
    }
    pos = next;
  }
  doc.lines_.shrink_to_fit();
  doc.reindex();
  return doc;
}

void IniDocument::reindex() {
  // Each header and key line with its hash; then, per hash, the first line
  // of each name is kept (names are compared, so a hash collision never
  // merges two names).
  struct Candidate {
    Entry entry;
    std::u16string name;  // folded section, and key after a NUL
  };
  auto firsts = [&](std::vector<Candidate>& all) {
    std::stable_sort(all.begin(), all.end(),
                     [](const Candidate& x, const Candidate& y) { return x.entry.hash < y.entry.hash; });
    std::vector<Candidate> kept;
    for (size_t i = 0; i < all.size();) {
      size_t j = i;
      size_t runStart = kept.size();
      for (; j < all.size() && all[j].entry.hash == all[i].entry.hash; ++j) {
        bool seen = false;
        for (size_t k = runStart; k < kept.size() && !seen; ++k) seen = kept[k].name == all[j].name;
        if (!seen) kept.push_back(std::move(all[j]));
      }
      i = j;
    }
    return kept;
  };

  std::vector<Candidate> headers;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == kSection) {
      std::u16string f = fold(nameOf(static_cast<uint32_t>(i)));
      headers.push_back({{sectionHashOf(f), static_cast<uint32_t>(i), kNone}, std::move(f)});
    }
  std::vector<Candidate> sections = firsts(headers);
  headers = {};
  std::vector<bool> first(lines_.size(), false);
  for (const Candidate& s : sections) first[s.entry.line] = true;

  std::vector<Candidate> keys;
  uint32_t current = kNone;
  std::u16string currentName;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == kSection) {
      current = static_cast<uint32_t>(i);
      currentName = fold(nameOf(current));
    } else if (lines_[i].kind == kKey && (current == kNone || first[current])) {
      // Only keys of the first section of a name count, as they are the ones found.
      std::u16string sec = current == kNone ? std::u16string() : currentName;
      std::u16string k = fold(nameOf(static_cast<uint32_t>(i)));
      uint64_t h = keyHashOf(sec, k);
      keys.push_back({{h, static_cast<uint32_t>(i), current}, sec + u'\0' + k});
    }
  }
  std::vector<Candidate> found = firsts(keys);
  keys_ = found.size();
  index_.clear();
  index_.reserve(sections.size() + found.size());
  for (auto& c : sections) index_.push_back(c.entry);
  for (auto& c : found) index_.push_back(c.entry);
  std::stable_sort(index_.begin(), index_.end(), [](const Entry& x, const Entry& y) { return x.hash < y.hash; });
  index_.shrink_to_fit();
  // Where each bucket of hashes starts: about four entries per bucket.
  buckets_.clear();
  bucketShift_ = 63;
  while (bucketShift_ > 32 && (size_t{1} << (64 - bucketShift_)) * 4 < index_.size()) --bucketShift_;
  buckets_.assign((size_t{1} << (64 - bucketShift_)) + 1, 0);
  for (size_t b = 0, at = 0; b < buckets_.size(); ++b) {
    while (at < index_.size() && (index_[at].hash >> bucketShift_) < b) ++at;
    buckets_[b] = static_cast<uint32_t>(at);
  }
  buckets_.shrink_to_fit();
}

// ---- reading and writing ------------------------------------------------------

std::optional<std::u16string> IniDocument::get(std::u16string_view section, std::u16string_view key,
                                               bool wide) const {
  const Entry* e = findKey(trimBlanks(section, true), trimBlanks(key, true));
  if (!e) return std::nullopt;
  std::string_view bytes;
  if (!asciiLine(e->line, bytes)) return decodeIniValue(parseLine(lineText(e->line)).value, wide);
  // An ASCII value holds no ideographic blank: only the stored form and
  // quotes change it.
  std::string_view v = trimmed(bytes.substr(bytes.find('=') + 1), false);  // a key line holds one
  std::u16string out(v.size(), u'\0');
  for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<unsigned char>(v[i]);
  if (out.starts_with(kStoredOpen) || inMatchingQuotes(out)) return decodeIniValue(out, wide);
  return out;
}

void IniDocument::addLine(size_t at, Kind kind, std::u16string_view text) {
  Line l;
  l.kind = kind;
  l.added = true;
  bool lossy = false;
  std::string b = encode(text, &lossy);
  l.lossy = lossy;
  l.start = static_cast<uint32_t>(added_.size());
  l.length = static_cast<uint32_t>(b.size());
  added_ += b;
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), l);
  if (at < appendFrom_ && appendFrom_ != SIZE_MAX) ++appendFrom_;
}

bool IniDocument::set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  section = trimBlanks(section, true);
  key = trimBlanks(key, true);
  if (section.empty() || key.empty()) return false;
  auto bad = [](std::u16string_view s, std::u16string_view chars) {
    return std::any_of(s.begin(), s.end(),
                       [&](char16_t c) { return isControl(c) || chars.find(c) != std::u16string_view::npos; });
  };
  if (bad(section, u"]") || bad(key, u"=") || key.front() == u';' || key.front() == u'#' || key.front() == u'[')
    return false;
  std::u16string stored = encodeIniValue(value);

  if (const Entry* e = findKey(section, key)) {
    // Keeps the spelling of the key already in the file.
    Line& l = lines_[e->line];
    bool lossy = false;
    std::string b = encode(nameOf(e->line) + u"=" + stored, &lossy);
    uint32_t start = static_cast<uint32_t>(added_.size());
    added_ += b;
    if (l.added) {
      l.start = start;
      l.length = static_cast<uint32_t>(b.size());
      l.lossy = lossy;
    } else {
      std::erase_if(replaced_, [&](const Replacement& r) { return r.origStart == l.start; });
      replaced_.push_back({l.start, start, static_cast<uint32_t>(b.size()), lossy});
    }
    return true;
  }
  std::u16string keyLine = std::u16string(key) + u"=" + stored;
  if (const Entry* s = findSection(section)) {
    // After the last key of the section (blank lines and comments that lead
    // into the next section stay where they are).
    size_t at = s->line + 1;
    for (size_t i = s->line + 1; i < lines_.size() && lines_[i].kind != kSection; ++i)
      if (lines_[i].kind == kKey) at = i + 1;
    addLine(at, kKey, keyLine);
    reindex();  // line indexes after the insertion moved
    return true;
  }
  bool lastBlank = appendFrom_ != SIZE_MAX ? lines_.back().kind == kBlank : endsBlank_;
  bool empty = appendFrom_ == SIZE_MAX && !hasLines_;
  if (appendFrom_ == SIZE_MAX) appendFrom_ = lines_.size();
  if (!empty && !lastBlank) addLine(lines_.size(), kBlank, u"");
  addLine(lines_.size(), kSection, u"[" + std::u16string(section) + u"]");
  addLine(lines_.size(), kKey, keyLine);
  reindex();
  return true;
}

bool IniDocument::remove(std::u16string_view section, std::u16string_view key) {
  const Entry* s = findSection(trimBlanks(section, true));
  if (!s) return false;
  const std::u16string want = fold(trimBlanks(key, true));
  bool any = false;
  // The section's lines run to the next header; a removed line of the file
  // is left out when the file is written, an added one is dropped.
  for (size_t i = s->line + 1; i < lines_.size() && lines_[i].kind != kSection;) {
    if (lines_[i].kind != kKey || !sameName(parseLine(lineText(i)).name, want)) {
      ++i;
      continue;
    }
    any = true;
    if (lines_[i].added) {
      lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(i));
      if (appendFrom_ != SIZE_MAX && i < appendFrom_) --appendFrom_;
      continue;
    }
    lines_[i].kind = kBlank;
    lines_[i].removed = true;
    ++i;
  }
  if (any) reindex();
  return any;
}

void IniDocument::appendLines(std::string& out, size_t from, size_t to) const {
  for (size_t pos = from; pos < to;) {
    auto [end, next] = lineEnd(pos);
    out.append(bytes_, pos, std::min(end, to) - pos);
    appendEol(out);
    pos = next;
  }
}

std::string IniDocument::serialize(size_t* lost) const {
  std::string out;
  out.reserve(bytes_.size() + added_.size() + 64);
  out.append(bytes_, 0, bodyStart_);
  size_t missing = 0;
  size_t done = bodyStart_;  // the file's bytes written so far
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i == appendFrom_) {
      appendLines(out, done, bytes_.size());
      done = bytes_.size();
    }
    const Line& l = lines_[i];
    if (!l.added) {
      appendLines(out, done, l.start);  // the lines between, as they are
      done = lineEnd(l.start).second;
    }
    if (l.removed) continue;
    bool lossy = false;
    out += lineBytes(i, &lossy);
    missing += lossy ? 1 : 0;
    appendEol(out);
  }
  appendLines(out, done, bytes_.size());
  if (lost) *lost = missing;
  return out;
}

bool IniDocument::writable() const {
  bool wide = enc_ == IniEncoding::Utf16LE || enc_ == IniEncoding::Utf16BE;
  return !wide || bytes_.size() % 2 == 0;
}

size_t IniDocument::memoryUse() const {
  return sizeof(*this) + bytes_.capacity() + added_.capacity() + lines_.capacity() * sizeof(Line) +
         replaced_.capacity() * sizeof(Replacement) + index_.capacity() * sizeof(Entry) +
         buckets_.capacity() * sizeof(uint32_t);
}

}  // namespace vorn::func
