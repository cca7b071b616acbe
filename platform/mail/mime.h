// Composing a message as MIME text.
//
// Private to vornmail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::mail {

struct Mailbox {
  std::string name;     // UTF-8, may be empty
  std::string address;
};

struct Attachment {
  std::string name;     // UTF-8
  std::string bytes;
};

struct Composed {
  Mailbox from;
  std::vector<Mailbox> to, cc;  // bcc recipients appear in no header
  std::string subject, text;    // UTF-8
  std::vector<Attachment> attachments;
  std::string date;             // RFC 5322 date
  std::string messageId;        // without angle brackets
  std::string boundary;
};

std::string base64(std::string_view bytes, size_t lineLength = 76);
// A header value as RFC 2047 encoded words (UTF-8, B encoding) folded onto
// continuation lines; printable ASCII that needs no quoting stays as it is.
std::string encodeWords(std::string_view text);
// "name <address>" with the name quoted or encoded as needed.
std::string mailboxText(const Mailbox& m);
std::string composeMime(const Composed& c);

}  // namespace vorn::mail
