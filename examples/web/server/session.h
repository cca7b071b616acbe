// The visitor's session, carried in a signed cookie: HMAC-SHA256 over the
// fields with a key from the settings or one generated per data folder.
// The cookie is HttpOnly and SameSite=Strict; a cookie whose signature does
// not match is ignored (a fresh session starts).
#pragma once

#include <filesystem>
#include <string>

namespace webapp {

struct Session {
  std::string sid;         // random, new at every login and logout
  bool counted = false;    // the site counter has counted this session
  std::string staffId;     // 社員番号 of the logged-in staff, "" for a guest
  std::string staffName;   // 氏名
};

// Loads the key: the environment variable VORN_WEB_SESSION_KEY (at least 32
// characters), else <data>/session.key, created with 32 random bytes (mode
// 0600) the first time. Several processes on one data folder share it.
void loadSessionKey(const std::filesystem::path& dataFolder);

Session newSession();
// The session of a Cookie header, or a new one.
Session readSession(const std::string& cookieHeader, bool& valid);
// The Set-Cookie value for `s`.
std::string sessionCookie(const Session& s);
// The form token of a session, and its check (constant time).
std::string csrfToken(const Session& s);
bool csrfValid(const Session& s, const std::string& token);

}  // namespace webapp
