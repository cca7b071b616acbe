/*
 * Builds the full text of a mail, headers and body, from a filled Composed. composeMime drives the
 * rest: mailboxText and encodeWords turn names and the subject into header text, while crlf and
 * base64 prepare the bodies. The functions keep no state between calls; each returns a new string.
 */
#include "mime.h"

#include <cstdint>

namespace vorn::mail {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// False for control bytes and anything above 0x7E, which sends the text through base64, and for
// "=?", which a mail reader could take for the start of an encoded word.
bool plainAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return s.find("=?") == std::string_view::npos;
}

// Line ends as mail wants them: CR LF.
std::string crlf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // CR, LF and the pair each become one CR LF: "a\r\n\nb" turns into "a\r\n\r\nb", because an LF
    // right after a CR is skipped with it.
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The end of the UTF-8 character that starts at or before `i`.
size_t charStart(std::string_view s, size_t i) {
  while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

std::string percentEncoded(std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 a valid index for bytes from 0x80 up; the UTF-8 bytes C3 A9
  // come out as %C3%A9.
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
        c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string addressList(const std::vector<Mailbox>& list) {
  std::string out;
  // The space after the line break makes the next address a continuation of the same header.
  for (size_t i = 0; i < list.size(); ++i) out += (i ? ",\r\n " : "") + mailboxText(list[i]);
  return out;
}

}  // namespace

std::string base64(std::string_view bytes, size_t lineLength) {
  std::string out;
  size_t col = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // A short last group leaves the low bits zero and is padded: the single byte 0x4D gives n =
    // 0x4D0000, indexes 19 and 16, and so "TQ==".
    uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    char quad[4] = {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63],
                    i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=', i + 2 < bytes.size() ? kAlphabet[n & 63] : '='};
    for (char q : quad) {
      // The break waits for a further character, so the result never ends in CR LF: 57 bytes fill
      // one line of 76, and a 58th starts the next. A lineLength of 0 turns breaks off.
      if (lineLength && col == lineLength) {
        out += "\r\n";
        col = 0;
      }
      out.push_back(q);
      ++col;
    }
  }
  return out;
}

std::string encodeWords(std::string_view text) {
  if (plainAscii(text)) return std::string(text);
  // 45 bytes give 60 base64 characters: each word stays within 75.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // Each encoded word has to decode on its own, so a cut that would fall inside a character
    // moves back to its lead byte.
    size_t end = i + 45 >= text.size() ? text.size() : charStart(text, i + 45);
    // Only when bytes i + 1 to i + 45 are all continuation bytes, which is not valid UTF-8; the
    // fixed step keeps the loop moving.
    if (end <= i) end = i + 45;
    out += (out.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + base64(text.substr(i, end - i), 0) + "?=";
    i = end;
  }
  return out;
}

std::string mailboxText(const Mailbox& m) {
  if (m.name.empty()) return m.address;
  std::string name;
  if (!plainAscii(m.name)) {
    name = encodeWords(m.name);
  } else {
    name = "\"";
    for (char c : m.name) {
      if (c == '"' || c == '\\') name.push_back('\\');
      name.push_back(c);
    }
    name += "\"";
  }
  return name + " <" + m.address + ">";
}

std::string composeMime(const Composed& c) {
  std::string h;
  h += "From: " + mailboxText(c.from) + "\r\n";
  if (!c.to.empty()) h += "To: " + addressList(c.to) + "\r\n";
  if (!c.cc.empty()) h += "Cc: " + addressList(c.cc) + "\r\n";
  h += "Subject: " + encodeWords(c.subject) + "\r\n";
  h += "Date: " + c.date + "\r\n";
  h += "Message-ID: <" + c.messageId + ">\r\n";
  h += "MIME-Version: 1.0\r\n";
  const std::string textHeaders = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
  std::string body = base64(crlf(c.text)) + "\r\n";
  // Without attachments the text is the whole body, and c.boundary is not used.
  if (c.attachments.empty()) return h + textHeaders + "\r\n" + body;
  std::string out = h + "Content-Type: multipart/mixed; boundary=\"" + c.boundary + "\"\r\n\r\n";
  out += "This is a multi-part message in MIME format.\r\n";
  // The base64 alphabet has no '-', so no line of an encoded body can pass for a delimiter.
  out += "--" + c.boundary + "\r\n" + textHeaders + "\r\n" + body;
  for (const Attachment& a : c.attachments) {
    out += "--" + c.boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=\"" + encodeWords(a.name) + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename*=UTF-8''" + percentEncoded(a.name) + "\r\n\r\n";
    out += base64(a.bytes) + "\r\n";
  }
  return out + "--" + c.boundary + "--\r\n";
}

}  // namespace vorn::mail
