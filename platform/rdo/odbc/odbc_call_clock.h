// The bound on a call into the driver that waits for the server.
//
// QueryTimeout reaches the driver as SQL_ATTR_QUERY_TIMEOUT (the
// PostgreSQL driver turns it into the server's statement_timeout), which
// ends a statement a live server runs too long. Not every driver bounds
// every call with it, and a server that no longer answers at all (its
// process frozen, its machine gone) never sends that end, so the driver
// would wait for ever. Each execute and fetch therefore runs on a clock:
// when its timeout runs out the call is cancelled (SQLCancel, which the
// SQLite driver answers by interrupting the statement), and a call still
// waiting one second later has the connection's socket shut down, so the
// driver returns with an error and the connection is lost. Either way the
// call fails with HYT00.
//
// The socket is the stream socket that SQLDriverConnect opened, found by
// comparing the process's open sockets before and after; when that is not
// certain (no socket, or several appeared at once) only the driver's own
// timeout applies. Before shutting a socket down the watch checks that the
// descriptor still is that socket.
//
// One watch thread per process checks the running calls four times a
// second while connections with a timeout exist; arming a call takes an
// uncontended lock.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/rdo/odbc/odbc_api.h"

namespace vorn::rdo::odbc {

struct CallClock {
  std::atomic<int32_t> timeoutSeconds{0};  // 0: no bound
  int socket = -1;                         // the connection's socket; -1 unknown
  dev_t device = 0;
  ino_t inode = 0;

  // The running call, guarded by `mutex` (the watch cancels only the call
  // it saw start). The flags tell the failure of the last call.
  std::mutex mutex;
  int64_t startedMs = 0;  // steady clock; 0: no call running
  SQLHSTMT running = SQL_NULL_HSTMT;
  bool cancelled = false;  // the watch cancelled it
  bool fired = false;      // the watch shut the socket down
};

// The identities (device, inode) of the process's open sockets.
std::set<std::pair<dev_t, ino_t>> openSockets();
// The one stream socket with a peer that is open now and was not among
// `before`; false when there is none or more than one.
bool findNewSocket(const std::set<std::pair<dev_t, ino_t>>& before, CallClock& clock);

// Puts the clock under the process's watch (kept until it is destroyed).
void watch(const std::shared_ptr<CallClock>& clock);

// A call into the driver on the clock, for the length of its scope.
class TimedCall {
 public:
  TimedCall(CallClock& clock, SQLHSTMT stmt);
  ~TimedCall();
  TimedCall(const TimedCall&) = delete;
  TimedCall& operator=(const TimedCall&) = delete;

 private:
  CallClock& clock_;
  bool armed_ = false;
};

}  // namespace vorn::rdo::odbc
