// The error of input vornctl cannot act on: a bad command line, a malformed
// literal, an unknown script variable, an unreadable file. It ends the run
// (or the script line) with exit status 2 and a message on stderr; no
// automation call is made for it.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::ctl {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCallFailed = 1;  // an automation error was raised
inline constexpr int kExitUsage = 2;

}  // namespace vorn::ctl
