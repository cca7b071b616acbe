// IniDocument: parsing, lookup, one-key rewrite and the value escape form.
#include "ini_document.h"

#include "vorn/automation/ustring.h"
#include "vorn/text/codepage.h"

namespace vorn::func {

namespace {

bool isBlank(char16_t c, bool wide) { return c == u' ' || c == u'\t' || (wide && c == u'\u3000'); }

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Index of the quote closing a quoted value that starts at 0, or npos.
size_t closingQuote(std::u16string_view s) {
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == u'\\') {
      ++i;
    } else if (s[i] == u'"') {
      return i;
    }
  }
  return std::u16string_view::npos;
}

}  // namespace

std::u16string_view trimBlanks(std::u16string_view s, bool wide) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b], wide)) ++b;
  while (e > b && isBlank(s[e - 1], wide)) --e;
  return s.substr(b, e - b);
}

std::u16string encodeIniValue(std::u16string_view value) {
  bool needs = !value.empty() && (value.front() == u'"' || isBlank(value.front(), true) || isBlank(value.back(), true));
  for (char16_t c : value)
    if (c < 0x20 || c == 0x7F) needs = true;
  if (!needs) return std::u16string(value);
  std::u16string out;
  out.reserve(value.size() + 8);
  out += u'"';
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (char16_t c : value) {
    switch (c) {
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += u"\\x";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += u'"';
  return out;
}

std::u16string decodeIniValue(std::u16string_view stored, bool* quoted) {
  if (quoted) *quoted = false;
  if (stored.size() < 2 || stored.front() != u'"' || closingQuote(stored) != stored.size() - 1)
    return std::u16string(stored);
  if (quoted) *quoted = true;
  std::u16string out;
  out.reserve(stored.size());
  for (size_t i = 1; i + 1 < stored.size(); ++i) {
    char16_t c = stored[i];
    if (c != u'\\') {
      out += c;
      continue;
    }
    char16_t n = stored[++i];  // closingQuote() guarantees a character before the closing quote
    switch (n) {
      case u'n': out += u'\n'; break;
      case u'r': out += u'\r'; break;
      case u't': out += u'\t'; break;
      case u'"': out += u'"'; break;
      case u'\\': out += u'\\'; break;
      case u'x': {
        int h = i + 2 < stored.size() - 1 ? hexDigit(stored[i + 1]) : -1;
        int l = h >= 0 ? hexDigit(stored[i + 2]) : -1;
        if (h >= 0 && l >= 0) {
          out += static_cast<char16_t>(h * 16 + l);
          i += 2;
        } else {
          out += u"\\x";  // not an escape: kept as written
        }
        break;
      }
      default:  // an unknown escape is kept as written (hand-edited files)
        out += u'\\';
        out += n;
    }
  }
  return out;
}

std::u16string IniDocument::indexKey(std::u16string_view section, std::u16string_view key) {
  std::u16string k;
  k.reserve(section.size() + key.size() + 1);
  for (char16_t c : section) k += foldNameChar(c);
  k += u'\0';
  for (char16_t c : key) k += foldNameChar(c);
  return k;
}

IniDocument IniDocument::parse(std::string_view bytes) {
  IniDocument doc;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    Line line;
    line.bytes.assign(bytes.substr(pos, end - pos));
    doc.lines_.push_back(std::move(line));
    // CR LF, LF or a lone CR ends the line.
    pos = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  for (size_t i = 0; i < doc.lines_.size(); ++i) {
    Line& line = doc.lines_[i];
    std::u16string text = text::fromCodePage(line.bytes);
    std::u16string_view t = trimBlanks(text, true);
    if (t.empty() || t.front() == u';' || t.front() == u'#') continue;
    if (t.front() == u'[') {
      size_t close = t.rfind(u']');
      if (close == std::u16string_view::npos) continue;
      line.kind = Kind::Section;
      line.name = trimBlanks(t.substr(1, close - 1), true);
      continue;
    }
    size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    std::u16string_view name = trimBlanks(t.substr(0, eq), true);
    if (name.empty()) continue;
    line.kind = Kind::Key;
    line.name = name;
    // The value from the untrimmed line: ideographic blanks at its end are
    // the flag's business, not the parser's.
    std::u16string_view full = text;
    line.value = trimBlanks(full.substr(static_cast<size_t>(t.data() - full.data()) + eq + 1), false);
  }
  doc.reindex();
  return doc;
}

void IniDocument::reindex() {
  index_.clear();
  sections_.clear();
  size_t current = kNoSection;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    if (line.kind == Kind::Section) {
      sections_.try_emplace(indexKey(line.name, {}), i);
      current = i;
    } else if (line.kind == Kind::Key) {
      line.section = current;  // header positions move when lines are inserted
      std::u16string_view sec = line.section == kNoSection ? std::u16string_view{} : lines_[line.section].name;
      // Only keys of the first section of a name count, as they are the ones found.
      auto first = sections_.find(indexKey(sec, {}));
      if (line.section != kNoSection && first != sections_.end() && first->second != line.section) continue;
      index_.try_emplace(indexKey(sec, line.name), i);
    }
  }
}

std::optional<std::u16string> IniDocument::get(std::u16string_view section, std::u16string_view key,
                                               bool wide) const {
  auto it = index_.find(indexKey(trimBlanks(section, true), trimBlanks(key, true)));
  if (it == index_.end()) return std::nullopt;
  bool quoted = false;
  std::u16string v = decodeIniValue(lines_[it->second].value, &quoted);
  if (!quoted && wide) return std::u16string(trimBlanks(v, true));
  return v;
}

bool IniDocument::set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  section = trimBlanks(section, true);
  key = trimBlanks(key, true);
  if (section.empty() || key.empty()) return false;
  auto bad = [](std::u16string_view s, std::u16string_view chars) {
    for (char16_t c : s)
      if (c < 0x20 || c == 0x7F || chars.find(c) != std::u16string_view::npos) return true;
    return false;
  };
  if (bad(section, u"]") || bad(key, u"=") || key.front() == u';' || key.front() == u'#' || key.front() == u'[')
    return false;

  std::u16string stored = encodeIniValue(value);
  auto keyLine = [&](std::u16string_view name) {
    Line l;
    l.kind = Kind::Key;
    l.rewritten = true;
    l.name = name;
    l.value = stored;
    l.text = std::u16string(name) + u"=" + stored;
    return l;
  };

  if (auto it = index_.find(indexKey(section, key)); it != index_.end()) {
    Line& l = lines_[it->second];
    size_t sec = l.section;
    l = keyLine(l.name);  // keeps the spelling of the key already in the file
    l.section = sec;
    return true;
  }
  if (auto s = sections_.find(indexKey(section, {})); s != sections_.end()) {
    // After the last key of the section (blank lines and comments that lead
    // into the next section stay where they are).
    size_t at = s->second + 1;
    for (size_t i = s->second + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
      if (lines_[i].kind == Kind::Key) at = i + 1;
    Line l = keyLine(key);
    l.section = s->second;
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), std::move(l));
    reindex();  // line indexes after the insertion moved
    return true;
  }
  if (!lines_.empty()) {
    const Line& last = lines_.back();
    bool blank = last.rewritten ? last.text.empty() : trimBlanks(text::fromCodePage(last.bytes), true).empty();
    if (!blank) {
      Line gap;
      gap.rewritten = true;
      lines_.push_back(std::move(gap));
    }
  }
  Line header;
  header.kind = Kind::Section;
  header.rewritten = true;
  header.name = section;
  header.text = u"[" + std::u16string(section) + u"]";
  lines_.push_back(std::move(header));
  Line l = keyLine(key);
  l.section = lines_.size() - 1;
  lines_.push_back(std::move(l));
  reindex();
  return true;
}

bool IniDocument::remove(std::u16string_view section, std::u16string_view key) {
  section = trimBlanks(section, true);
  auto s = sections_.find(indexKey(section, {}));
  if (s == sections_.end()) return false;
  const size_t header = s->second;
  const std::u16string wanted = indexKey(section, trimBlanks(key, true));
  size_t before = lines_.size();
  std::erase_if(lines_, [&](const Line& l) {
    return l.kind == Kind::Key && l.section == header && indexKey(section, l.name) == wanted;
  });
  if (lines_.size() == before) return false;
  reindex();  // header positions moved
  return true;
}

std::string IniDocument::serialize(size_t* lost) const {
  std::string out;
  size_t missing = 0;
  for (const Line& line : lines_) {
    if (line.rewritten) {
      text::Conversion c;
      out += text::toCodePage(line.text, &c);
      missing += c.lost;
    } else {
      out += line.bytes;
    }
    out += "\r\n";
  }
  if (lost) *lost = missing;
  return out;
}

}  // namespace vorn::func
