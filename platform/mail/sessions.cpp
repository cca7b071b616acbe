/*
 * Reads mail profiles from an ini file, checks logins and sends messages over SMTP with libcurl,
 * and keeps a table of signed-on sessions. loadProfile validates a profile, and checkLogin and
 * sendMessage each open a connection of their own from it through setUp. The session table only
 * stores a profile with its password; openSession does no network work, so a login is tested only
 * where checkLogin is called. One mutex guards the table and the id counter.
 */
#include "sessions.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/registry/registration_file.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/mail/mail.h"
#include "vorn/registry/registry.h"

namespace vorn::mail {

std::filesystem::path profilesFile() {
  // A non-empty setting wins; otherwise the profiles lie beside the registration file.
  if (auto p = registry::setting("settings", "mailprofiles"); p && !p->empty()) return std::filesystem::path(*p);
  return registry::registrationFile().parent_path() / "mailprofiles.ini";
}

namespace {

[[noreturn]] void refused(std::u16string why) { raiseText(errc::kSignOnRefused, u"サインオンできません。 (" + why + u")"); }

// A missing or empty value gives the fallback. Text that is no number, or one too large for long,
// gives -1, which the range checks in loadProfile then refuse.
long number(const std::optional<std::string>& v, long fallback) {
  if (!v || v->empty()) return fallback;
  try {
    return std::stol(*v);
  } catch (const std::exception&) {
    return -1;
  }
}

// libcurl keeps the address of errbuf and writes to it during the transfer, so the buffer lives in
// the same object as the handle.
struct Curl {
  std::unique_ptr<CURL, void (*)(CURL*)> easy{curl_easy_init(), &curl_easy_cleanup};
  char errbuf[CURL_ERROR_SIZE] = {};
};

// The connection and login settings of a profile.
void setUp(Curl& c, const Profile& p, const std::string& password) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* e = c.easy.get();
  // "ssl" means TLS from the first byte, through the smtps scheme; "starttls" begins in plain SMTP
  // and upgrades.
  std::string url = (p.tls == "ssl" ? "smtps://" : "smtp://") + p.server + ":" + std::to_string(p.port) + "/";
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the transfer fail when the server does not upgrade, rather than go on
  // unencrypted.
  if (p.tls == "starttls") curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  // With no account there is no login, and the password is not handed to libcurl.
  if (!p.account.empty()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, p.account.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
  }
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, p.timeout);
  curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, p.timeout);
  // Gives up when less than one byte a second moves for p.timeout seconds; the connect timeout
  // does not cover a transfer that stalls later.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, p.timeout);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, c.errbuf);
}

std::u16string why(CURLcode code, const char* errbuf) {
  // errbuf starts zeroed, so an empty one means libcurl left no details and its general text for
  // the code is used.
  return fromUtf8(errbuf && *errbuf ? errbuf : curl_easy_strerror(code));
}

struct Reader {
  const std::string& data;
  size_t pos = 0;
  // Called by libcurl for the next piece of the message; after the last byte k is 0, which tells
  // libcurl that the data has ended.
  static size_t read(char* out, size_t size, size_t n, void* self) {
    auto* r = static_cast<Reader*>(self);
    size_t k = std::min(size * n, r->data.size() - r->pos);
    r->data.copy(out, k, r->pos);
    r->pos += k;
    return k;
  }
};

struct Sessions {
  std::mutex mutex;
  std::map<int32_t, Session> open;
  int32_t next = 1;
};
Sessions& sessions() {
  static Sessions s;
  return s;
}

}  // namespace

Profile loadProfile(const std::string& name) {
  std::filesystem::path file = profilesFile();
  auto doc = registry::detail::loadRegistrationFile(file);
  if (name.empty() || !doc->hasSection(name)) refused(u"プロファイル " + fromUtf8(name) + u" がありません");
  Profile p;
  p.server = doc->get(name, "server").value_or("");
  // tls is read before port, and account before from, because each supplies the other's default:
  // "ssl" without a port gives 465, other values 25, and an account with an '@' also serves as
  // sender.
  p.tls = doc->get(name, "tls").value_or("none");
  p.port = number(doc->get(name, "port"), p.tls == "ssl" ? 465 : 25);
  p.account = doc->get(name, "account").value_or("");
  p.from = doc->get(name, "from").value_or(p.account.find('@') != std::string::npos ? p.account : "");
  p.fromName = doc->get(name, "fromname").value_or("");
  p.timeout = number(doc->get(name, "timeout"), 60);
  // The sender needs an '@' even when it came from the account: account "taro" with no from key
  // leaves from empty and is refused.
  if (p.server.empty() || p.port <= 0 || p.port > 65535 || p.timeout <= 0 ||
      (p.tls != "none" && p.tls != "starttls" && p.tls != "ssl") || p.from.find('@') == std::string::npos)
    refused(u"プロファイル " + fromUtf8(name) + u" の設定が不正です");
  return p;
}

void checkLogin(const Profile& p, const std::string& password) {
  Curl c;
  setUp(c, p, password);
  // A command that sends nothing: the connection and the login are all.
  curl_easy_setopt(c.easy.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
  curl_easy_setopt(c.easy.get(), CURLOPT_NOBODY, 1L);
  // For a profile without an account this tests the connection alone, since setUp sets no user
  // name.
  CURLcode code = curl_easy_perform(c.easy.get());
  if (code != CURLE_OK) refused(why(code, c.errbuf));
}

// The recipients are the SMTP envelope and are independent of the headers in message, so this is
// where bcc addresses have to be passed.
void sendMessage(const Profile& p, const std::string& password, const std::vector<std::string>& recipients,
                 const std::string& message) {
  Curl c;
  setUp(c, p, password);
  CURL* e = c.easy.get();
  std::string from = "<" + p.from + ">";
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
  curl_slist* rcpt = nullptr;
  for (const auto& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
  // libcurl does not copy this list, so it is freed only after the transfer; reader and message
  // must last that long too.
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt);
  Reader reader{message};
  curl_easy_setopt(e, CURLOPT_READFUNCTION, &Reader::read);
  curl_easy_setopt(e, CURLOPT_READDATA, &reader);
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  CURLcode code = curl_easy_perform(e);
  curl_slist_free_all(rcpt);
  if (code != CURLE_OK) raiseText(errc::kSendFailed, u"メールを送信できません。 (" + why(code, c.errbuf) + u")");
}

int32_t openSession(Profile p, std::string password) {
  Sessions& s = sessions();
  std::lock_guard<std::mutex> lock(s.mutex);
  int32_t id = s.next++;
  s.open[id] = Session{std::move(p), std::move(password)};
  return id;
}

void closeSession(int32_t id) {
  Sessions& s = sessions();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.open.find(id);
  // An unknown or already closed id is ignored.
  if (it == s.open.end()) return;
  std::fill(it->second.password.begin(), it->second.password.end(), '\0');
  s.open.erase(it);
}

std::optional<Session> findSession(int32_t id) {
  Sessions& s = sessions();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.open.find(id);
  if (it == s.open.end()) return std::nullopt;
  // A copy, so the caller can go on using it without the lock and after closeSession.
  return it->second;
}

}  // namespace vorn::mail
