// Running one libcurl request: limits, credentials, progress reports,
// cancellation from another thread, and the control's errors for curl's.
//
// Private to vorninet.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vorn/automation/error.h"

namespace vorn::inet {

// libcurl's global set-up, done once.
void initCurl();

// The limits of every request: connecting and waiting for an answer each
// fail after `seconds` (0: no limit); the Reporter watches the rest.
void applyLimits(CURL* easy, int32_t seconds);
void applyCredentials(CURL* easy, const std::string& user, const std::string& password);

// Turns curl's traffic into state reports: commands going out are
// "request sent", answers and data coming in (or going out) "response
// received"; repeats of one state are passed on at most every 200 ms. It is
// also the request's watchdog: `seconds` (0: none) without any traffic end
// the request as timed out.
class Reporter {
 public:
  Reporter(std::function<void(int16_t)> report, int32_t seconds)
      : report_(std::move(report)), limit_(seconds), lastTraffic_(std::chrono::steady_clock::now()) {}
  bool timedOut() const noexcept { return timedOut_; }
  // Installs the callbacks on `easy` (which must not outlive this object).
  void attach(CURL* easy);
  void note(int16_t state);

 private:
  static int onDebug(CURL*, curl_infotype type, char*, size_t, void* self);
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);

  std::function<void(int16_t)> report_;
  int16_t last_ = 0;
  std::chrono::steady_clock::time_point lastAt_{};
  curl_off_t moved_ = 0;
  bool sent_ = false;  // the server's greeting comes before any request
  int32_t limit_;
  std::chrono::steady_clock::time_point lastTraffic_;
  bool timedOut_ = false;
};

// The sockets of one handle's connections, so that a connection that broke
// off can be cut at once: curl then has nobody to say goodbye to and does
// not wait for an answer that will not come.
class Sockets {
 public:
  // Installs the socket callbacks on `easy` (which must not outlive this).
  void attach(CURL* easy);
  void cutAll();

 private:
  static curl_socket_t onOpen(void* self, curlsocktype, curl_sockaddr* a);
  static int onClose(void* self, curl_socket_t s);

  std::mutex mutex_;
  std::vector<curl_socket_t> open_;
};

// One request performed to its end; cancel() from any thread ends it at once
// (its connections are cut, so nothing waits for the server's last word).
class Run {
 public:
  CURLcode perform(CURL* easy, Sockets& sockets);
  void cancel();
  bool cancelled() const noexcept { return cancel_.load(); }

 private:
  std::mutex mutex_;
  CURLM* multi_ = nullptr;
  std::atomic<bool> cancel_{false};
};

// The control's error for a failed request (curl's own text in parentheses;
// it names no password).
AutomationError failureOf(CURLcode code, const char* errorBuffer);

}  // namespace vorn::inet
