// The mail-session and mail-message controls.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "mime.h"
#include "platform/host/control.h"
#include "platform/host/control_factory.h"
#include "platform/host/control_members.h"
#include "platform/host/values.h"
#include "sessions.h"
#include "vorn/automation/ustring.h"
#include "vorn/mail/mail.h"
#include "vorn/text/dos_path.h"

namespace vorn::mail {

namespace {

class MailSession final : public host::Control {
 public:
  const host::MemberTable& table() const override;
  ~MailSession() override { signOff(); }

  std::u16string userName;
  std::string password;  // UTF-8, for the server only
  // 0 means signed off. A message holds only this number and looks the session up when it is sent.
  int32_t sessionId = 0;

  // Signs off first, so a profile or login that raises leaves sessionId at 0 rather than at the
  // earlier session. The new session is opened only after checkLogin has returned.
  void signOn() {
    signOff();
    Profile p = loadProfile(toUtf8(userName));
    checkLogin(p, password);
    sessionId = openSession(std::move(p), password);
  }
  void signOff() {
    if (sessionId) closeSession(sessionId);
    sessionId = 0;
  }
};

struct Recipient {
  std::u16string name, address;
  // 1 puts the recipient in the To line and 2 in Cc. 3 goes into the envelope only, so the message
  // is delivered there without the address showing in its headers.
  int16_t type = 1;
};

struct AttachmentEntry {
  std::u16string path, name;
  int32_t position = 0;
  int16_t type = 0;
};

bool badAddressChar(char16_t c) { return c <= 0x20 || c == 0x7F || c == u'<' || c == u'>' || c == u',' || c == u'"'; }

// Requires at least one character on each side of the last @ and none that badAddressChar lists.
// Blanks, control characters, brackets, commas and quotes have a meaning of their own in address
// headers and SMTP commands.
void checkAddress(const std::u16string& a) {
  size_t at = a.rfind(u'@');
  bool ok = at != std::u16string::npos && at > 0 && at + 1 < a.size();
  for (char16_t c : a) ok = ok && !badAddressChar(c);
  if (!ok) raiseText(errc::kBadAddress, u"メール アドレスが不正です。 (" + a + u")");
}

// Control characters in a name would end its header line.
std::string headerText(const std::u16string& s) {
  // Works on a copy and replaces each control character by one blank, so "A", a line feed and "B"
  // become "A B".
  std::u16string t = s;
  for (char16_t& c : t)
    if (c < 0x20 || c == 0x7F) c = u' ';
  return toUtf8(t);
}

std::string rfcDate() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // Mail dates use these English names whatever the locale, so they are not taken from the C
  // library.
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Offset from UTC in minutes, negative to the west. 32400 seconds give 540 and "+0900"; -12600
  // give -210 and "-0330". The sign is printed apart, because -30 / 60 is 0 and would lose it.
  long off = tm.tm_gmtoff / 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[tm.tm_wday], tm.tm_mday,
                months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+',
                (off < 0 ? -off : off) / 60, (off < 0 ? -off : off) % 60);
  return buf;
}

// Two draws printed as 16 and 8 hex digits make 24 characters, which fit the buffer. Each thread
// has its own generator, so no lock is needed.
std::string randomToken() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx%08llx", static_cast<unsigned long long>(rng()),
                static_cast<unsigned long long>(rng() & 0xFFFFFFFF));
  return buf;
}

// Reads the whole file into memory. An empty file makes the insertion set a fail bit on the string
// stream, but str() still returns the correct empty string.
std::string fileBytes(const std::u16string& path) {
  std::filesystem::path p = text::hostPath(path);
  std::ifstream in(p, std::ios::binary);
  if (!in) raiseText(errc::kAttachmentMissing, u"添付ファイルがありません。 (" + path + u")");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class MailMessage final : public host::Control {
 public:
  const host::MemberTable& table() const override;

  int32_t sessionId = 0;
  std::vector<Recipient> recips;
  int32_t recipIndex = 0;
  std::vector<AttachmentEntry> attachments;
  int32_t attachmentIndex = 0;
  std::u16string subject, noteText;

  // Empties the draft but keeps sessionId, so the next message uses the same session. Both lists
  // are empty with index 0 afterwards; recip and attachment create the first entry when it is
  // needed.
  void compose() {
    recips.clear();
    attachments.clear();
    recipIndex = attachmentIndex = 0;
    subject.clear();
    noteText.clear();
  }

  template <class T>
  static void moveTo(std::vector<T>& list, int32_t& index, const Variant& v, std::u16string_view what) {
    // An index equal to the size appends a blank entry. With two entries, 0 and 1 select, 2 adds a
    // third and 3 is refused, so the list grows by one at a time and has no gaps.
    int32_t i = host::toLong(v);
    if (i < 0 || static_cast<size_t>(i) > list.size()) host::raiseInvalidValue(what);
    if (static_cast<size_t>(i) == list.size()) list.emplace_back();
    index = i;
  }
  Recipient& recip(std::u16string_view what) {
    // The index can lie past the end only while the list is empty, and moveTo then adds the first
    // entry. Reading a property does this too, so RecipCount may go from 0 to 1; send skips
    // entries without an address. The reference is valid until the list next grows.
    if (static_cast<size_t>(recipIndex) >= recips.size()) moveTo(recips, recipIndex, Variant(recipIndex), what);
    return recips[static_cast<size_t>(recipIndex)];
  }
  AttachmentEntry& attachment(std::u16string_view what) {
    if (static_cast<size_t>(attachmentIndex) >= attachments.size())
      moveTo(attachments, attachmentIndex, Variant(attachmentIndex), what);
    return attachments[static_cast<size_t>(attachmentIndex)];
  }

  // Gathers the draft into a Composed and hands it to sendMessage as the last step. A missing
  // session, bad address, missing recipient or unreadable attachment raises before that, so
  // nothing has been sent.
  void send(std::span<Variant> a) {
    if (!a.empty() && !a[0].isMissing() && host::toFlag(a[0]))
      raiseText(errc::kDialogUnavailable, u"送信ダイアログは表示できません。");
    std::optional<Session> session = findSession(sessionId);
    if (!sessionId || !session) raiseText(errc::kNotSignedOn, u"メール セッションにサインオンしていません。");
    Composed c;
    c.from = {session->profile.fromName, session->profile.from};
    std::vector<std::string> envelope;
    // The envelope decides who receives the message, while c.to and c.cc only fill its headers. A
    // draft with type 3 recipients alone therefore passes the check below.
    for (const Recipient& r : recips) {
      if (r.address.empty()) continue;
      checkAddress(r.address);
      Mailbox m{headerText(r.name), toUtf8(r.address)};
      envelope.push_back(m.address);
      if (r.type == 1) c.to.push_back(m);
      if (r.type == 2) c.cc.push_back(m);
    }
    if (envelope.empty()) raiseText(errc::kNoRecipients, u"宛先がありません。");
    c.subject = headerText(subject);
    c.text = toUtf8(noteText);
    for (const AttachmentEntry& e : attachments) {
      if (e.path.empty()) continue;
      std::u16string name = e.name.empty() ? text::pathFile(e.path) : e.name;
      // The file is read now, not when its path was set, so it is sent with its present content
      // and raises if it has gone since.
      c.attachments.push_back({headerText(name), fileBytes(e.path)});
    }
    c.date = rfcDate();
    // Takes what follows the last @. Without one, rfind gives npos, npos + 1 wraps to 0 and the
    // whole text is used.
    std::string domain = session->profile.from.substr(session->profile.from.rfind('@') + 1);
    c.messageId = randomToken() + "@" + domain;
    c.boundary = "=_vorn_" + randomToken();
    sendMessage(session->profile, session->password, envelope, composeMime(c));
  }
};

const host::MemberTable& MailSession::table() const {
  static const host::MemberTable t = [] {
    host::TableBuilder<MailSession> b(kSessionType);
    host::addIdentity(b);
    b.rw(u"UserName", [](MailSession& s) { return Variant(s.userName); },
         [](MailSession& s, const Variant& v) { s.userName = host::toText(v); }, host::kPersist);
    b.rw(u"Password", [](MailSession&) { return Variant(u""); },
         [](MailSession& s, const Variant& v) { s.password = toUtf8(host::toText(v)); });
    b.ro(u"SessionID", [](MailSession& s) { return Variant(s.sessionId); });
    b.method(u"SignOn", 0, 0, [](MailSession& s, std::span<Variant>) { s.signOn(); });
    b.method(u"SignOff", 0, 0, [](MailSession& s, std::span<Variant>) { s.signOff(); });
    host::addTag(b);
    return b.build();
  }();
  return t;
}

// The field is a template argument, so the two lambdas can name it without capturing anything.
template <std::u16string Recipient::*Field>
void addRecipText(host::TableBuilder<MailMessage>& b, std::u16string_view name) {
  b.rw(name, [](MailMessage& s) { return Variant(s.recip(u"RecipIndex").*Field); },
       [](MailMessage& s, const Variant& v) { s.recip(u"RecipIndex").*Field = host::toText(v); });
}

const host::MemberTable& MailMessage::table() const {
  static const host::MemberTable t = [] {
    host::TableBuilder<MailMessage> b(kMessageType);
    host::addIdentity(b);
    b.rw(u"SessionID", [](MailMessage& s) { return Variant(s.sessionId); },
         [](MailMessage& s, const Variant& v) { s.sessionId = host::toLong(v); });
    b.method(u"Compose", 0, 0, [](MailMessage& s, std::span<Variant>) { s.compose(); });
    b.rw(u"RecipIndex", [](MailMessage& s) { return Variant(s.recipIndex); },
         [](MailMessage& s, const Variant& v) { MailMessage::moveTo(s.recips, s.recipIndex, v, u"RecipIndex"); });
    b.ro(u"RecipCount", [](MailMessage& s) { return Variant(static_cast<int32_t>(s.recips.size())); });
    addRecipText<&Recipient::name>(b, u"RecipDisplayName");
    b.rw(u"RecipAddress", [](MailMessage& s) { return Variant(s.recip(u"RecipIndex").address); },
         [](MailMessage& s, const Variant& v) {
           std::u16string a = host::toText(v);
           // Checked before recip is called, so a refused address adds no entry. Empty text is
           // allowed and clears the address, which makes send skip the recipient.
           if (!a.empty()) checkAddress(a);
           s.recip(u"RecipIndex").address = a;
         });
    b.rw(u"RecipType", [](MailMessage& s) { return Variant(s.recip(u"RecipIndex").type); },
         [](MailMessage& s, const Variant& v) {
           int16_t k = host::toShort(v);
           // send relies on this range: another type would get the message without showing in To
           // or Cc, as 3 does.
           if (k < 1 || k > 3) host::raiseInvalidValue(u"RecipType");
           s.recip(u"RecipIndex").type = k;
         });
    b.rw(u"MsgSubject", [](MailMessage& s) { return Variant(s.subject); },
         [](MailMessage& s, const Variant& v) { s.subject = host::toText(v); });
    b.rw(u"MsgNoteText", [](MailMessage& s) { return Variant(s.noteText); },
         [](MailMessage& s, const Variant& v) { s.noteText = host::toText(v); });
    b.rw(u"AttachmentIndex", [](MailMessage& s) { return Variant(s.attachmentIndex); },
         [](MailMessage& s, const Variant& v) {
           MailMessage::moveTo(s.attachments, s.attachmentIndex, v, u"AttachmentIndex");
         });
    b.ro(u"AttachmentCount", [](MailMessage& s) { return Variant(static_cast<int32_t>(s.attachments.size())); });
    b.rw(u"AttachmentPathName", [](MailMessage& s) { return Variant(s.attachment(u"AttachmentIndex").path); },
         [](MailMessage& s, const Variant& v) {
           std::u16string p = host::toText(v);
           std::error_code ec;
           // Tested before attachment is called, so a path that is not a regular file leaves the
           // list unchanged. With ec passed in, a file system error counts as no file instead of
           // throwing.
           if (!std::filesystem::is_regular_file(text::hostPath(p), ec))
             raiseText(errc::kAttachmentMissing, u"添付ファイルがありません。 (" + p + u")");
           s.attachment(u"AttachmentIndex").path = p;
         });
    b.rw(u"AttachmentName", [](MailMessage& s) { return Variant(s.attachment(u"AttachmentIndex").name); },
         [](MailMessage& s, const Variant& v) { s.attachment(u"AttachmentIndex").name = host::toText(v); });
    b.rw(u"AttachmentPosition", [](MailMessage& s) { return Variant(s.attachment(u"AttachmentIndex").position); },
         [](MailMessage& s, const Variant& v) { s.attachment(u"AttachmentIndex").position = host::toLong(v); });
    b.rw(u"AttachmentType", [](MailMessage& s) { return Variant(s.attachment(u"AttachmentIndex").type); },
         [](MailMessage& s, const Variant& v) {
           int16_t k = host::toShort(v);
           if (k < 0 || k > 2) host::raiseInvalidValue(u"AttachmentType");
           s.attachment(u"AttachmentIndex").type = k;
         });
    b.method(u"Send", 0, 1, [](MailMessage& s, std::span<Variant> a) { s.send(a); });
    host::addTag(b);
    return b.build();
  }();
  return t;
}

Ref<host::Control> createSession() { return Ref<host::Control>(make<MailSession>()); }
Ref<host::Control> createMessage() { return Ref<host::Control>(make<MailMessage>()); }

// Registers both control kinds during static initialisation; the comma operators run the two calls
// and leave true as the value.
const bool added = (host::addControlKind(kSessionType, &createSession), host::addControlKind(kMessageType, &createMessage),
                    true);

}  // namespace

}  // namespace vorn::mail
