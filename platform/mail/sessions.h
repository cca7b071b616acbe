// Mail profiles, the signed-on sessions, and talking SMTP through libcurl.
//
// Private to vornmail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mime.h"

namespace vorn::mail {

struct Profile {
  std::string server;
  long port = 25;
  std::string tls = "none";  // none, starttls, ssl
  std::string account;
  std::string from, fromName;
  long timeout = 60;
};

// The profile of that name; kSignOnRefused when there is none or it names
// no server.
Profile loadProfile(const std::string& name);

// Connects and logs in (without sending); kSignOnRefused on failure.
void checkLogin(const Profile& p, const std::string& password);
// Sends one message; kSendFailed on failure.
void sendMessage(const Profile& p, const std::string& password, const std::vector<std::string>& recipients,
                 const std::string& message);

// Signed-on sessions by id (ids are never 0 and never reused in a process).
int32_t openSession(Profile p, std::string password);
void closeSession(int32_t id);
struct Session {
  Profile profile;
  std::string password;
};
std::optional<Session> findSession(int32_t id);

}  // namespace vorn::mail
