// An FTP server on 127.0.0.1 for the transfer tests (tests/net/ftp_server.py),
// one per test binary, serving its own folder to user "vorn" with password
// "secret-pw", and the waiting a caller of the transfer control does.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "net_fixture.h"
#include "server_process.h"
#include "vorn/automation/ustring.h"
#include "vorn/inet/inet.h"

namespace vorn::net::test {

inline constexpr const char* kFtpUser = "vorn";
inline constexpr const char* kFtpPassword = "secret-pw";

struct FtpServer {
  TempDir root;
  ServerProcess process{{std::string(NET_TEST_DIR) + "/ftp_server.py", "--root", root.path().string(), "--user",
                         kFtpUser, "--password", kFtpPassword}};
  std::u16string url(const std::string& path = "/") const {
    return fromUtf8("ftp://127.0.0.1:" + std::to_string(process.port()) + path);
  }
};

inline FtpServer& ftpServer() {
  static std::unique_ptr<FtpServer> server = std::make_unique<FtpServer>();
  return *server;
}

class FtpTest : public NetTest {
 protected:
  const std::filesystem::path& remote() { return ftpServer().root.path(); }
  std::u16string url(const std::string& path = "/") { return ftpServer().url(path); }
};

// Lets pending events run until `done` or `seconds` pass.
template <class F>
bool pumpUntil(F done, double seconds) {
  auto t = std::chrono::steady_clock::now();
  while (!done()) {
    if (secondsSince(t) > seconds) return false;
    host::runtime().doEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vorn::net::test
