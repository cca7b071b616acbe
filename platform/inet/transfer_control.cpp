// The Internet transfer control: its members, OpenURL, and FTP commands run
// on a worker thread that reports its progress to the owner's thread.
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "curl_run.h"
#include "ftp_command.h"
#include "platform/host/control.h"
#include "platform/host/control_factory.h"
#include "platform/host/control_members.h"
#include "platform/host/values.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"
#include "vorn/inet/inet.h"
#include "vorn/text/codepage.h"
#include "vorn/text/dos_path.h"

namespace vorn::inet {

namespace {

class TransferControl;

// What the control and its running command share.
struct Shared {
  // Guards the session and the results while a command runs. The worker uses easy, sockets and run
  // without it; that holds because execute refuses to go on while running is set, and joins the
  // old worker before it replaces them.
  std::mutex mutex;
  CURL* easy = nullptr;  // the FTP connection, kept from command to command
  // Base URL and user name of the session, joined by a newline. Empty matches no real key, so the
  // next command begins a new session.
  std::string sessionKey;
  RemotePath cwd;
  std::string answer;
  // Bytes of answer already handed out by getChunk. It must not pass answer.size(), or substr
  // there would throw.
  size_t answerPos = 0;
  int32_t responseCode = 0;
  std::u16string responseInfo;
  std::atomic<bool> running{false};
  std::shared_ptr<Run> run;
  TransferControl* owner = nullptr;  // read and written on the owner's thread only
  // Raised by start and by cancel. A posted state carries the value its command started with and
  // is dropped when the two differ.
  uint64_t generation = 0;           // of the running command; owner's thread only
  Sockets sockets;                   // of `easy`'s connections

  void closeConnection() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
  }
  // A connection that broke off is cut rather than closed politely.
  void dropConnection() {
    // The cut comes first, so that the cleanup has no live connection left on which to exchange a
    // goodbye with a server that may not answer.
    sockets.cutAll();
    closeConnection();
  }
  ~Shared() { closeConnection(); }
};

// A URL taken apart.
struct UrlParts {
  std::string scheme, base, user, password;  // base: scheme://host[:port]
  RemotePath path;
  std::string full;
};

// A missing component and a failed lookup both give an empty string. The text belongs to libcurl,
// so it is copied and then freed.
std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* out = nullptr;
  if (curl_url_get(u, which, &out, flags) != CURLUE_OK || !out) return {};
  std::string s(out);
  curl_free(out);
  return s;
}

// Accepts only the listed schemes and requires a host. base leaves out the user and password,
// which are returned apart, so it can serve in the session key and in later URLs. A port of 2121
// and a path of /a/b give a base ending in ":2121" and the path {a, b}.
UrlParts parseUrl(const std::u16string& url, std::initializer_list<std::string_view> schemes) {
  // The URL is not repeated: it may carry a password.
  auto bad = [] { raiseText(errc::kBadUrl, u"URL が不正です。"); };
  std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), &curl_url_cleanup);
  std::string text = toUtf8(url);
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == ' ') bad();
  // With flags of 0 libcurl neither guesses nor adds a scheme, so a bare host name fails here.
  if (text.empty() || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) bad();
  UrlParts p;
  p.scheme = part(u.get(), CURLUPART_SCHEME);
  bool known = false;
  for (auto s : schemes) known = known || p.scheme == s;
  std::string host = part(u.get(), CURLUPART_HOST);
  if (!known || host.empty()) bad();
  std::string port = part(u.get(), CURLUPART_PORT);
  p.base = p.scheme + "://" + host + (port.empty() ? "" : ":" + port);
  p.user = part(u.get(), CURLUPART_USER, CURLU_URLDECODE);
  p.password = part(u.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
  p.path = joinRemote({}, fromUtf8(part(u.get(), CURLUPART_PATH, CURLU_URLDECODE)));
  p.full = text;
  return p;
}

// Write callback for libcurl, which aborts the transfer when the returned count differs from the
// bytes it passed.
size_t appendTo(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

[[noreturn]] void localFileError(std::u16string_view what, const std::filesystem::path& file) {
  raiseText(errc::kLocalFile, std::u16string(what) + u" (" + fromUtf8(file.string()) + u")");
}

// One FTP command as the worker runs it.
struct Job {
  FtpCommand cmd;
  std::string base;
  std::string user, password;
  int32_t timeout = 0;
  RemotePath target, second;      // the remote names
  std::filesystem::path local;    // GET: the file to write; PUT: the file to send
};

struct Outcome {
  std::optional<AutomationError> error;
  std::optional<RemotePath> cwd;  // CD: the new folder
  std::string answer;
};

// A file written beside its final name and put in place once complete.
class PartFile {
 public:
  // The temporary file lies in the target's folder, since commit makes a hard link and that cannot
  // cross file systems. For a.txt the name is .a.txt.part and six characters that mkstemp writes
  // into the buffer, hence the writable, terminated copy. When creation fails file() is null, and
  // commit must not be called.
  explicit PartFile(const std::filesystem::path& target) : target_(target) {
    std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".partXXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd >= 0) {
      path_ = buf.data();
      file_ = fdopen(fd, "wb");
      // fdopen takes the descriptor over only when it succeeds. path_ is set by now, so the
      // destructor still removes the empty file.
      if (!file_) ::close(fd);
    }
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  // Runs after a successful commit too: the data lives on under the target name, and only the
  // temporary name goes away.
  ~PartFile() {
    if (file_) std::fclose(file_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  FILE* file() const { return file_; }
  // Puts the file in place; false when the target appeared meanwhile or the
  // data could not be written.
  bool commit() {
    // Flushed and synced before the link, so the final name does not appear while data still waits
    // in a buffer. Unlike rename, link fails when the target exists, so a file created during the
    // transfer is not overwritten.
    bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    std::fclose(file_);
    file_ = nullptr;
    return ok && ::link(path_.c_str(), target_.c_str()) == 0;
  }

 private:
  std::filesystem::path target_;
  std::string path_;
  FILE* file_ = nullptr;
};

// Runs one command on the worker thread as a single transfer. The branches only pick the URL and
// options, run.perform does the network work, and the rest turns its result into an answer, a new
// folder or an error. Failures go into out.error, because an exception leaving the thread would
// end the program.
Outcome perform(const Job& job, CURL* easy, Run& run, Reporter& reporter, Sockets& sockets) {
  Outcome out;
  char errbuf[CURL_ERROR_SIZE] = {};
  // Clears options left by the previous command, such as upload or no body, but keeps live
  // connections, so a login can be reused. Everything set or attached below has to be set again
  // after it.
  curl_easy_reset(easy);
  sockets.attach(easy);
  applyLimits(easy, job.timeout);
  applyCredentials(easy, job.user, job.password);
  reporter.attach(easy);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  if (job.base.rfind("ftps:", 0) == 0) curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  const std::string& v = job.cmd.verb;
  auto url = [&](const RemotePath& p, bool folder) { return job.base + urlPath(p, folder); };
  std::string target;
  curl_slist* quote = nullptr;
  std::unique_ptr<PartFile> part;
  FILE* upload = nullptr;
  if (v == "GET") {
    target = url(job.target, false);
    part = std::make_unique<PartFile>(job.local);
    if (!part->file()) {
      out.error = AutomationError(errc::kLocalFile, u"ローカル ファイルを作成できません。 (" + fromUtf8(job.local.string()) + u")");
      return out;
    }
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, part->file());
  } else if (v == "PUT") {
    target = url(job.target, false);
    upload = std::fopen(job.local.c_str(), "rb");
    if (!upload) {
      out.error = AutomationError(errc::kLocalFile, u"ローカル ファイルを開けません。 (" + fromUtf8(job.local.string()) + u")");
      return out;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(job.local, ec);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READDATA, upload);
    // If the size cannot be read the option stays unset, and the file is sent with its length
    // unknown to libcurl.
    if (!ec) curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  } else if (v == "DIR" || v == "LS") {
    target = url(job.target, true);
    curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, v == "DIR" ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &out.answer);
  } else if (v == "CD" || v == "CDUP" || v == "PWD") {
    // The folder URL without a body makes libcurl enter the folder and fetch no listing. A folder
    // the server refuses therefore fails the transfer, and cwd stays as it was.
    target = url(job.target, true);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (v == "SIZE") {
    target = url(job.target, false);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {  // MKDIR, RMDIR, DELETE, RENAME: commands from the login folder
    target = url({}, true);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    std::string p = commandPath(job.target);
    if (v == "MKDIR") quote = curl_slist_append(quote, ("MKD " + p).c_str());
    if (v == "RMDIR") quote = curl_slist_append(quote, ("RMD " + p).c_str());
    if (v == "DELETE") quote = curl_slist_append(quote, ("DELE " + p).c_str());
    if (v == "RENAME") {
      // The order matters: RNFR names the source, and the server expects RNTO with the new name
      // right after it.
      quote = curl_slist_append(quote, ("RNFR " + p).c_str());
      quote = curl_slist_append(quote, ("RNTO " + commandPath(job.second)).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, quote);
  }
  curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
  CURLcode code = run.perform(easy, sockets);
  // To libcurl the reporter's time limit looks like any other abort by a callback. It is renamed
  // here so that the caller sees a timeout; a cancelled transfer keeps the abort code.
  if (code == CURLE_ABORTED_BY_CALLBACK && reporter.timedOut()) code = CURLE_OPERATION_TIMEDOUT;
  if (upload) std::fclose(upload);
  // easy outlives this call, so it must not keep a pointer to the list freed next.
  curl_easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(quote);
  // On this return the destructor of part removes an incomplete download.
  if (code != CURLE_OK) {
    out.error = failureOf(code, errbuf);
    return out;
  }
  if (part && !part->commit()) {
    out.error = AutomationError(errc::kLocalFile, u"ローカル ファイルを書き込めません。 (" + fromUtf8(job.local.string()) + u")");
  } else if (v == "CD" || v == "CDUP") {
    out.cwd = job.target;
  } else if (v == "PWD") {
    // Answered from the folder kept in this program, not from a reply of the server: {a, b} gives
    // "/a/b" and the login folder gives "/".
    out.answer = "/" + commandPath(job.target);
  } else if (v == "SIZE") {
    // libcurl reports -1 when the size is not known, which becomes an error rather than an answer.
    curl_off_t n = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &n);
    if (n < 0) out.error = AutomationError(errc::kTransferFailed, u"サイズを取得できません。");
    else out.answer = std::to_string(n);
  }
  return out;
}

// Delivers a state to the control on its owner's thread.
void postState(const std::shared_ptr<host::EventPort>& port, const std::weak_ptr<Shared>& weak, uint64_t gen,
               int16_t st);

class TransferControl final : public host::Control {
 public:
  TransferControl() : shared_(std::make_shared<Shared>()) {
    initCurl();
    shared_->owner = this;
  }
  ~TransferControl() override {
    // Cleared first, so that a state already queued finds no control to call. stop then waits for
    // the worker, since destroying a thread that is still joinable ends the program.
    shared_->owner = nullptr;
    stop();
  }
  const host::MemberTable& table() const override;

  int32_t requestTimeout = 60;
  std::u16string userName, url;
  std::string password;  // UTF-8, for the server only
  int16_t lastState = state::kNone;
  StateHandler handler;

  // Runs on the owner's thread. lastState changes before the call so that the handler reads the
  // new State, and hold keeps the control alive should the handler give up the last reference to
  // it.
  void deliver(int16_t st) {
    lastState = st;
    if (!handler) return;
    Ref<TransferControl> hold(this);
    handler(*this, st);
  }

  bool stillExecuting() const { return shared_->running.load(); }

  // Fetches on the calling thread and returns the whole body. It uses a handle of its own, so the
  // FTP session of execute is left alone. UserName and Password each win over the URL's own value
  // when they are not empty.
  Variant openUrl(std::span<Variant> a) {
    if (stillExecuting()) stillBusy();
    if (!a.empty() && !a[0].isMissing()) url = host::toText(a[0]);
    int16_t dataType = a.size() > 1 && !a[1].isMissing() ? host::toShort(a[1]) : 0;
    UrlParts u = parseUrl(url, {"http", "https", "ftp", "ftps"});
    std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), &curl_easy_cleanup);
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string body;
    applyLimits(easy.get(), requestTimeout);
    applyCredentials(easy.get(), userName.empty() ? u.user : toUtf8(userName), password.empty() ? u.password : password);
    curl_easy_setopt(easy.get(), CURLOPT_URL, u.full.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    // A redirect may lead to HTTP or HTTPS only, and at most five are followed. With FAILONERROR a
    // status of 400 or above becomes an error instead of a body.
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
    Run run;
    Sockets sockets;
    sockets.attach(easy.get());
    // The callback does nothing, as this call reports no states; the reporter is here for its time
    // limit.
    Reporter watchdog([](int16_t) {}, requestTimeout);
    watchdog.attach(easy.get());
    CURLcode code = run.perform(easy.get(), sockets);
    if (code == CURLE_ABORTED_BY_CALLBACK && watchdog.timedOut()) code = CURLE_OPERATION_TIMEDOUT;
    if (code != CURLE_OK) fail(failureOf(code, errbuf));
    note(0, {});
    if (dataType == 1) return Variant(SafeArray::bytes(std::vector<uint8_t>(body.begin(), body.end())));
    return Variant(text::fromCodePage(body));
  }

  // Checks the request on the owner's thread, then hands it to a worker and returns; the outcome
  // arrives later through the answer, the response fields and the posted states. CLOSE and QUIT
  // are finished here, without a worker or a state.
  void execute(std::span<Variant> a) {
    if (stillExecuting()) stillBusy();
    // running is already false, but the old thread may still be posting its last state. Assigning
    // a new thread to worker_ while it is joinable would end the program.
    if (worker_.joinable()) worker_.join();
    if (!a.empty() && !a[0].isMissing()) url = host::toText(a[0]);
    std::u16string line = a.size() > 1 && !a[1].isMissing() ? host::toText(a[1]) : u"";
    UrlParts u = parseUrl(url, {"ftp", "ftps"});
    FtpCommand cmd = parseCommand(line);
    Job job{cmd, u.base, userName.empty() ? u.user : toUtf8(userName), password.empty() ? u.password : password,
            requestTimeout, {}, {}, {}};
    std::string key = u.base + "\n" + job.user;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      // While the key is unchanged the URL's path is ignored and cwd carries on: after CD sub from
      // /a, the next command works in /a/sub. CLOSE keeps key and folder, so a later command
      // reconnects in /a/sub; QUIT clears the key, so a later command starts from the URL's folder
      // again.
      if (key != shared_->sessionKey || cmd.verb == "QUIT") {
        shared_->closeConnection();
        shared_->sessionKey = cmd.verb == "QUIT" ? std::string() : key;
        shared_->cwd = u.path;
      }
      if (cmd.verb == "CLOSE") shared_->closeConnection();
      if (cmd.verb == "CLOSE" || cmd.verb == "QUIT") return;
      // May raise. It comes before running is set and the old answer is cleared, so a refused
      // command leaves the control ready for another.
      prepare(job, shared_->cwd);
      if (!shared_->easy) shared_->easy = curl_easy_init();
      shared_->answer.clear();
      shared_->answerPos = 0;
      shared_->run = std::make_shared<Run>();
      // Set before the thread starts, because the worker clears it at its end; set later, it could
      // stay true after a quick command.
      shared_->running.store(true);
    }
    note(0, {});
    start(std::move(job), host::runtime().eventPort());
  }

  // Returns only when the worker has ended. The join is outside the lock, as the worker needs the
  // mutex to store its result and both would otherwise wait forever. Raising generation discards
  // states still queued, so a command cancelled while running reports no final state.
  void cancel() {
    std::shared_ptr<Run> run;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      run = shared_->run;
    }
    if (run && stillExecuting()) {
      run->cancel();
      ++shared_->generation;
    }
    if (worker_.joinable()) worker_.join();
  }

  // The size counts bytes of the raw answer, not characters: a 10-byte answer read by 4 gives 4, 4
  // and 2 bytes, then empty text. Only a new command moves the position back.
  std::u16string getChunk(std::span<Variant> a) {
    int32_t size = host::toLong(a[0]);
    if (size < 0) host::raiseInvalidValue(u"GetChunk");
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::string_view rest = std::string_view(shared_->answer).substr(shared_->answerPos);
    std::string_view piece = rest.substr(0, static_cast<size_t>(size));
    shared_->answerPos += piece.size();
    return text::fromCodePage(piece);
  }

  int32_t responseCode() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->responseCode;
  }
  std::u16string responseInfo() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->responseInfo;
  }

 private:
  [[noreturn]] static void stillBusy() { raiseText(errc::kStillExecuting, u"前の要求がまだ実行中です。"); }

  void note(int32_t code, std::u16string info) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->responseCode = code;
    shared_->responseInfo = std::move(info);
  }
  // Records the error before throwing, so ResponseCode and ResponseInfo agree with what the caller
  // catches.
  [[noreturn]] void fail(const AutomationError& e) {
    note(e.number(), e.description());
    throw e;
  }

  // The remote and local names of a command; local files are checked here,
  // so that a command that cannot start fails at once.
  static void prepare(Job& job, const RemotePath& cwd) {
    const auto& args = job.cmd.args;
    const std::string& v = job.cmd.verb;
    // parseCommand has checked the number of names, and CLOSE and QUIT never get here, so args[0]
    // exists wherever it is used. PUT without a second name stores the file under its local file
    // name.
    if (v == "CDUP") job.target = joinRemote(cwd, u"..");
    else if (v == "PWD" || ((v == "DIR" || v == "LS") && args.empty())) job.target = cwd;
    else if (v == "PUT") job.target = joinRemote(cwd, args.size() > 1 ? args[1] : text::pathFile(args[0]));
    else job.target = joinRemote(cwd, args[0]);
    if (v == "RENAME") job.second = joinRemote(cwd, args[1]);
    std::error_code ec;
    if (v == "GET") {
      job.local = text::hostPath(args.size() > 1 ? args[1] : text::pathFile(args[0]));
      if (std::filesystem::exists(job.local, ec)) localFileError(u"ローカル ファイルが既にあります。", job.local);
      // A bare file name has an empty parent path, which would not count as a folder; "." stands
      // for the current one.
      std::filesystem::path dir = job.local.parent_path().empty() ? "." : job.local.parent_path();
      if (!std::filesystem::is_directory(dir, ec)) localFileError(u"ローカル フォルダーがありません。", job.local);
    } else if (v == "PUT") {
      job.local = text::hostPath(args[0]);
      if (!std::filesystem::is_regular_file(job.local, ec)) localFileError(u"ローカル ファイルがありません。", job.local);
    }
  }

  void start(Job job, std::shared_ptr<host::EventPort> port) {
    std::weak_ptr<Shared> weak = shared_;
    std::shared_ptr<Shared> shared = shared_;
    uint64_t gen = ++shared_->generation;
    // The thread owns shared, so connection and results stay valid until it ends. Posted states
    // hold it weakly, so one left in the queue does not keep it alive.
    worker_ = std::thread([shared, weak, port, gen, job = std::move(job)] {
      Reporter reporter([&](int16_t st) { postState(port, weak, gen, st); }, job.timeout);
      Outcome out = perform(job, shared->easy, *shared->run, reporter, shared->sockets);
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // Only a CD or CDUP that succeeded carries a folder.
        if (out.cwd) shared->cwd = *out.cwd;
        shared->answer = std::move(out.answer);
        shared->answerPos = 0;
        shared->responseCode = out.error ? out.error->number() : 0;
        shared->responseInfo = out.error ? out.error->description() : u"";
        // A connection broken off is not used again.
        if (out.error) shared->dropConnection();
        // Cleared last, so that results and folder are in place before another execute is let in.
        // After an error easy is null: the next command gets a new handle but keeps the session's
        // key and folder.
        shared->running.store(false);
      }
      postState(port, weak, gen, out.error ? state::kError : state::kResponseCompleted);
    });
  }

  void stop() {
    cancel();
  }

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

// Reports of a command that was cancelled since are dropped.
void postState(const std::shared_ptr<host::EventPort>& port, const std::weak_ptr<Shared>& weak, uint64_t gen,
               int16_t st) {
  // The check is made when the post is handled, on the thread that may read owner and generation.
  // It also drops a late final state of an earlier command once a newer one has started.
  port->post([weak, gen, st] {
    if (auto s = weak.lock())
      if (s->owner && s->generation == gen) s->owner->deliver(st);
  });
}

const host::MemberTable& TransferControl::table() const {
  static const host::MemberTable t = [] {
    host::TableBuilder<TransferControl> b(kControlType);
    host::addIdentity(b);
    b.rw(u"RequestTimeout", [](TransferControl& s) { return Variant(s.requestTimeout); },
         [](TransferControl& s, const Variant& v) {
           int32_t n = host::toLong(v);
           if (n < 0) host::raiseInvalidValue(u"RequestTimeout");
           s.requestTimeout = n;
         },
         host::kPersist);
    b.rw(u"UserName", [](TransferControl& s) { return Variant(s.userName); },
         [](TransferControl& s, const Variant& v) { s.userName = host::toText(v); }, host::kPersist);
    // Reads as empty text and, unlike UserName and URL, is not marked kPersist, so the password
    // cannot be read back through the property.
    b.rw(u"Password", [](TransferControl&) { return Variant(u""); },
         [](TransferControl& s, const Variant& v) { s.password = toUtf8(host::toText(v)); });
    b.rw(u"URL", [](TransferControl& s) { return Variant(s.url); },
         [](TransferControl& s, const Variant& v) { s.url = host::toText(v); }, host::kPersist);
    b.method(u"OpenURL", 0, 2, [](TransferControl& s, std::span<Variant> a) { return s.openUrl(a); });
    b.method(u"Execute", 0, 2, [](TransferControl& s, std::span<Variant> a) { s.execute(a); });
    b.method(u"Cancel", 0, 0, [](TransferControl& s, std::span<Variant>) { s.cancel(); });
    b.method(u"GetChunk", 1, 2, [](TransferControl& s, std::span<Variant> a) { return s.getChunk(a); });
    b.ro(u"StillExecuting", [](TransferControl& s) { return Variant(s.stillExecuting()); });
    b.ro(u"ResponseCode", [](TransferControl& s) { return Variant(s.responseCode()); });
    b.ro(u"ResponseInfo", [](TransferControl& s) { return Variant(s.responseInfo()); });
    b.ro(u"State", [](TransferControl& s) { return Variant(s.lastState); });
    host::addTag(b);
    return b.build();
  }();
  return t;
}

Ref<host::Control> create() { return Ref<host::Control>(make<TransferControl>()); }

// Registers the control kind during static initialisation; the variable exists only to make that
// call happen.
const bool added = (host::addControlKind(kControlType, &create), true);

}  // namespace

void setStateChangedHandler(Dispatch& control, StateHandler handler) {
  // An object of another kind gives a null pointer here and a type mismatch error.
  auto* c = dynamic_cast<TransferControl*>(&control);
  if (!c) raise(err::kTypeMismatch, kControlType);
  c->handler = std::move(handler);
}

Ref<Dispatch> newTransferControl() { return Ref<Dispatch>(create()); }

}  // namespace vorn::inet
