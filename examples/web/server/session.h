// The visitor's session, carried in a signed cookie: HMAC-SHA256 over the
// fields with a key from the settings or one generated per data folder.
// The cookie is HttpOnly and SameSite=Strict; a cookie whose signature does
// not match, or that was issued more than kSessionSeconds ago, is ignored (a
// fresh guest session starts). A page renews a cookie older than an hour.
#pragma once

#include <filesystem>
#include <string>

namespace webapp {

struct Session {
  std::string sid;         // random, new at every login and logout
  bool counted = false;    // the site counter has counted this session
  std::string staffId;     // 社員番号 of the logged-in staff, "" for a guest
  std::string staffName;   // 氏名
  long long issued = 0;    // when the cookie was signed (seconds since 1970)
};

inline constexpr long long kSessionSeconds = 12 * 3600;

// Loads the key: the environment variable VORN_WEB_SESSION_KEY (at least 32
// characters), else <data>/session.key, created with 32 random bytes (mode
// 0600) the first time. Several processes on one data folder share it.
void loadSessionKey(const std::filesystem::path& dataFolder);

Session newSession();
// The session of a Cookie header, or a new one.
Session readSession(const std::string& cookieHeader, bool& valid);
// True when the cookie should be signed again (older than an hour).
bool sessionStale(const Session& s);
// The Set-Cookie value for `s`, signed now.
std::string sessionCookie(Session& s);
// The form token of a session, and its check (constant time).
std::string csrfToken(const Session& s);
bool csrfValid(const Session& s, const std::string& token);

}  // namespace webapp
