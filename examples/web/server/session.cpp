/*
 * Keeps the visitor's whole session in a signed cookie, so the server stores no session table.
 * loadSessionKey() must run first, because cookies and form tokens are both made by mac() with one
 * key shared by the process. sessionCookie() writes the fields and their signature; readSession()
 * checks the signature before it parses anything and falls back to a guest session. The form token
 * is derived from the session id, so it needs no storage and changes with each new id.
 */
#include "session.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace webapp {

namespace {

// Request threads read this string without a lock, so it must not change once serving has started.
std::string& key() {
  static std::string k;
  return k;
}

std::string randomBytes(size_t n) {
  std::string b(n, '\0');
  // RAND_bytes returns 1 on success. Any other result throws, since the buffer would otherwise
  // pass as random while still holding zeros.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("no random bytes");
  return b;
}

std::string hex(std::string_view b) {
  static const char* d = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: a negative char would index before the table. Byte 0xAF gives "af".
  for (unsigned char c : b) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::string mac(std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key().data(), static_cast<int>(key().size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len);
  return hex(std::string_view(reinterpret_cast<char*>(out), len));
}

// CRYPTO_memcmp takes the same time wherever the texts differ. It needs equal lengths, so the
// sizes are compared first.
bool sameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Fields are hex-encoded so no separator can appear inside one.
std::string unhex(std::string_view h, bool& ok) {
  // ok is cleared on an odd length or a character outside 0-9 and a-f, and is not set to true
  // here, so one flag can cover several calls. "31" gives 3 * 16 + 1 = 49, the character 1.
  std::string out;
  if (h.size() % 2) { ok = false; return out; }
  for (size_t i = 0; i < h.size(); i += 2) {
    int v = 0;
    for (size_t j = 0; j < 2; ++j) {
      char c = h[i + j];
      int x = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (x < 0) { ok = false; return out; }
      v = v * 16 + x;
    }
    out += static_cast<char>(v);
  }
  return out;
}

long long now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void loadSessionKey(const std::filesystem::path& dataFolder) {
  // A value shorter than 32 characters is passed over and the key file is used.
  if (const char* env = std::getenv("VORN_WEB_SESSION_KEY"); env && std::string_view(env).size() >= 32) {
    key() = env;
    return;
  }
  std::filesystem::path file = dataFolder / "session.key";
  // A new key is written to a private temporary file and linked into place,
  // so a second process never reads a half-written key: it either links
  // first or reads the one that won.
  if (!std::filesystem::exists(file)) {
    // The temporary file lies in the same folder because a hard link can't cross file systems.
    std::filesystem::path tmp = dataFolder / (".session.key." + std::to_string(getpid()));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + tmp.string());
    std::string k = randomBytes(32);
    bool ok = ::write(fd, k.data(), k.size()) == static_cast<ssize_t>(k.size());
    ::close(fd);
    // link() fails when the target exists, where a rename would replace the other process's key.
    // The result is ignored because the file that won is read next.
    if (ok) (void)::link(tmp.c_str(), file.c_str());
    ::unlink(tmp.c_str());
  }
  key() = readFile(file);
  // This also catches a failed write or link, when no file exists and the key reads as empty.
  if (key().size() < 32) throw std::runtime_error("session key too short: " + file.string());
}

Session newSession() {
  // issued stays 0 until sessionCookie() signs the session.
  Session s;
  s.sid = hex(randomBytes(16));
  return s;
}

Session readSession(const std::string& cookieHeader, bool& valid) {
  valid = false;
  std::string value;
  std::istringstream in(cookieHeader);
  for (std::string part; std::getline(in, part, ';');) {
    size_t b = part.find_first_not_of(' ');
    // Blanks after the semicolon are skipped, and if several cookies are named vs the last one
    // wins.
    if (b != std::string::npos && part.compare(b, 3, "vs=") == 0) value = part.substr(b + 3);
  }
  size_t dot = value.rfind('.');
  if (dot == std::string::npos || !sameText(mac(value.substr(0, dot)), value.substr(dot + 1))) return newSession();
  std::vector<std::string> f;
  std::string payload = value.substr(0, dot);
  for (size_t at = 0;;) {
    size_t dash = payload.find('-', at);
    // On the last field dash is npos; the count is then huge and substr() stops at the end of the
    // text.
    f.push_back(payload.substr(at, dash - at));
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  bool ok = f.size() == 5;
  Session s;
  if (ok) {
    s.sid = unhex(f[0], ok);
    // "31" is the hex form of "1", as sessionCookie() writes it.
    s.counted = f[1] == "31";
    s.staffId = unhex(f[2], ok);
    s.staffName = unhex(f[3], ok);
    s.issued = std::atoll(unhex(f[4], ok).c_str());
  }
  long long age = now() - s.issued;
  // An age down to -60 seconds is accepted, which allows for small clock differences. The sid must
  // have 32 characters, the hex form of 16 bytes.
  if (!ok || s.sid.size() != 32 || age < -60 || age > kSessionSeconds) return newSession();
  valid = true;
  return s;
}

// Renewal resets issued, so a visitor who keeps opening pages is not cut off after twelve hours.
bool sessionStale(const Session& s) { return now() - s.issued > 3600; }

std::string sessionCookie(Session& s) {
  // The time is stored in the caller's session before the payload is built, so both hold the same
  // value. A guest has two empty staff fields, but the dashes remain and readSession() still finds
  // five.
  s.issued = now();
  std::string payload = hex(s.sid) + "-" + hex(s.counted ? "1" : "0") + "-" + hex(s.staffId) + "-" + hex(s.staffName) +
                        "-" + hex(std::to_string(s.issued));
  return "vs=" + payload + "." + mac(payload) + "; Path=/; HttpOnly; SameSite=Strict";
}

// The prefix keeps tokens apart from cookie signatures: a cookie payload holds hex digits and
// dashes, so it can't start with "csrf:".
std::string csrfToken(const Session& s) { return mac("csrf:" + s.sid); }

bool csrfValid(const Session& s, const std::string& token) { return sameText(csrfToken(s), token); }

}  // namespace webapp
