/*
 * Performs a libcurl request on a multi handle so that another thread can wake and end it.
 * Reporter and Sockets hook into the easy handle through callbacks: one turns traffic into states
 * and watches for silence, the other tracks open sockets. Run drives the transfer and, when
 * cancelled midway, has Sockets cut the connections before the handle is taken apart. failureOf
 * maps curl's code to an error.
 */
#include "curl_run.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "vorn/automation/ustring.h"
#include "vorn/inet/inet.h"

namespace vorn::inet {

void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void applyLimits(CURL* easy, int32_t seconds) {
  long s = seconds > 0 ? seconds : 0;
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, s);
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, s);
  // Keeps curl from using signals for its timeouts, which matters when requests run on several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
}

void applyCredentials(CURL* easy, const std::string& user, const std::string& password) {
  if (!user.empty()) curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
  if (!password.empty()) curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
}

void Reporter::attach(CURL* easy) {
  // The debug callback only classifies traffic; nothing of it is kept or
  // written anywhere (it carries the password on its way to the server).
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Reporter::onDebug);
  curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
  // curl calls the debug function only while VERBOSE is on, and the progress function only while
  // NOPROGRESS is 0.
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Reporter::onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

void Reporter::note(int16_t st) {
  auto now = std::chrono::steady_clock::now();
  // A new state passes at once. Repeats at 0, 150 and 250 ms give reports at 0 and 250, because a
  // dropped one does not move lastAt_.
  if (st == last_ && now - lastAt_ < std::chrono::milliseconds(200)) return;
  last_ = st;
  lastAt_ = now;
  report_(st);
}

int Reporter::onDebug(CURL*, curl_infotype type, char*, size_t, void* self) {
  auto* r = static_cast<Reporter*>(self);
  if (type == CURLINFO_HEADER_OUT || type == CURLINFO_HEADER_IN) r->lastTraffic_ = std::chrono::steady_clock::now();
  if (type == CURLINFO_HEADER_OUT) {
    r->sent_ = true;
    r->note(state::kRequestSent);
  } else if (type == CURLINFO_HEADER_IN && r->sent_) {
    r->note(state::kResponseReceived);
  }
  return 0;
}

int Reporter::onProgress(void* self, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
  auto* r = static_cast<Reporter*>(self);
  auto now = std::chrono::steady_clock::now();
  // Only growth of the byte total counts as traffic here. With a limit of 30, a total stuck at 500
  // ends the request once the last traffic is more than 30 seconds old.
  if (dlNow + ulNow > r->moved_) {
    r->moved_ = dlNow + ulNow;
    r->lastTraffic_ = now;
    if (r->sent_) r->note(state::kResponseReceived);
  } else if (r->limit_ > 0 && now - r->lastTraffic_ > std::chrono::seconds(r->limit_)) {
    // The non-zero return makes curl fail with CURLE_ABORTED_BY_CALLBACK, the code a cancel gives
    // too; timedOut_ tells the two apart.
    r->timedOut_ = true;
    return 1;  // ends the request
  }
  return 0;
}

void Sockets::attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Sockets::onOpen);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Sockets::onClose);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t Sockets::onOpen(void* self, curlsocktype, curl_sockaddr* a) {
  curl_socket_t s = socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
  if (s == CURL_SOCKET_BAD) return s;
  auto* me = static_cast<Sockets*>(self);
  std::lock_guard<std::mutex> lock(me->mutex_);
  me->open_.push_back(s);
  return s;
}

int Sockets::onClose(void* self, curl_socket_t s) {
  auto* me = static_cast<Sockets*>(self);
  {
    std::lock_guard<std::mutex> lock(me->mutex_);
    // Forgotten before the close: once closed, the number can be reused, and cutAll could then
    // shut down an unrelated socket.
    std::erase(me->open_, s);
  }
  return ::close(s);
}

void Sockets::cutAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  // shutdown leaves the descriptors open, since curl still holds them and closes them through
  // onClose.
  for (curl_socket_t s : open_) ::shutdown(s, SHUT_RDWR);
}

CURLcode Run::perform(CURL* easy, Sockets& sockets) {
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = multi;
  }
  curl_multi_add_handle(multi, easy);
  CURLcode result = CURLE_OK;
  int running = 1;
  while (!cancel_.load()) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      CURLMsg* msg = curl_multi_info_read(multi, &left);
      result = msg && msg->msg == CURLMSG_DONE ? msg->data.result : CURLE_OK;
      break;
    }
    // Waits up to a second for activity; the wakeup in cancel ends the wait early.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // A request that finished before the cancel was seen keeps its own result.
  if (cancel_.load() && running != 0) {
    result = CURLE_ABORTED_BY_CALLBACK;
    sockets.cutAll();
  }
  {
    // Cleared under the lock before the cleanup, so cancel cannot wake a freed handle.
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = nullptr;
  }
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return result;
}

void Run::cancel() {
  // The flag goes first: if multi_ is not set yet, the loop in perform still sees it. It is not
  // reset, so a cancelled Run stays cancelled.
  cancel_.store(true);
  std::lock_guard<std::mutex> lock(mutex_);
  if (multi_) curl_multi_wakeup(multi_);
}

AutomationError failureOf(CURLcode code, const char* errorBuffer) {
  int32_t number = errc::kTransferFailed;
  std::u16string text = u"転送に失敗しました。";
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      number = errc::kBadUrl;
      text = u"URL が不正です。";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      number = errc::kConnectFailed;
      text = u"サーバーに接続できません。";
      break;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
      number = code == CURLE_LOGIN_DENIED ? errc::kLoginRefused : errc::kTransferFailed;
      text = code == CURLE_LOGIN_DENIED ? u"ユーザー名またはパスワードが拒否されました。" : u"サーバーが要求を拒否しました。";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      number = errc::kTimedOut;
      text = u"要求がタイムアウトしました。";
      break;
    case CURLE_ABORTED_BY_CALLBACK:
      number = errc::kCancelled;
      text = u"要求は取り消されました。";
      break;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
      number = errc::kLocalFile;
      text = u"ローカル ファイルを読み書きできません。";
      break;
    default:
      break;
  }
  // Falls back to curl's general text for the code when the buffer is null or empty.
  std::string detail = errorBuffer && *errorBuffer ? errorBuffer : curl_easy_strerror(code);
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
  return AutomationError(number, text + u" (" + fromUtf8(detail) + u")");
}

}  // namespace vorn::inet
