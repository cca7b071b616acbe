// The Internet transfer control: URL fetches and FTP commands over libcurl.
//
// Members (late-bound, like every control of the host model; a form
// description creates it with "type": "InetTransfer"):
//   RequestTimeout   seconds without progress before a request fails (0: no
//                    limit; default 60); also the connect time limit
//   UserName         account for the server (empty: anonymous FTP, or the
//                    user named in the URL)
//   Password         written only: reads give "" so the secret does not
//                    travel further; it goes to the server and nowhere else
//   URL              the last URL used
//   OpenURL([url[, dataType]])   fetches an http, https, ftp or ftps URL and
//                    returns its content: dataType 0 text (system code page),
//                    1 a byte array. Waits for the answer.
//   Execute([url[, operation]])  starts one FTP command on the server of an
//                    ftp or ftps URL and returns at once; the command runs in
//                    the background. Commands (verbs in any case; names with
//                    blanks in double quotes): GET remote [local],
//                    PUT local [remote], DIR [path], LS [path], CD path, CDUP,
//                    PWD, MKDIR path, RMDIR path, DELETE file, RENAME old new,
//                    SIZE file, CLOSE, QUIT. Remote paths are taken from the
//                    current folder (the URL's path at first); a leading "/"
//                    starts at the login folder. GET refuses to overwrite an
//                    existing local file and writes the file only once the
//                    transfer is complete. CLOSE ends the connection, QUIT
//                    also forgets the current folder; both act at once.
//   Cancel           ends the running command (and its connection)
//   StillExecuting   True while a command runs
//   GetChunk(size[, dataType])   the next part of the last command's answer
//                    (DIR, LS, PWD, SIZE), "" at the end
//   ResponseCode, ResponseInfo   the last failure's number and text (0, "")
//   State            the state the last StateChanged event reported
//
// StateChanged: while a command runs, the control reports its progress to
// the thread that started it; the reports run there, at its next DoEvents,
// as the host's message queue delivers events. States: kRequestSent when
// commands go to the server, kResponseReceived as answers and data arrive
// (at most about five times a second), then kResponseCompleted, or kError
// (ResponseCode and ResponseInfo say why).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vorninet.h"

namespace vorn::inet {

inline constexpr std::u16string_view kControlType = u"InetTransfer";

namespace state {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kRequestSent = 6;
inline constexpr int16_t kResponseReceived = 8;
inline constexpr int16_t kError = 11;
inline constexpr int16_t kResponseCompleted = 12;
}  // namespace state

// Error numbers of the control.
namespace errc {
inline constexpr int32_t kBadUrl = 41001;          // malformed URL or a scheme the call does not serve
inline constexpr int32_t kConnectFailed = 41002;   // host not found, connection refused
inline constexpr int32_t kLoginRefused = 41003;    // the server refused the user or password
inline constexpr int32_t kTimedOut = 41004;        // no progress within RequestTimeout
inline constexpr int32_t kTransferFailed = 41005;  // the server refused the command or broke off
inline constexpr int32_t kStillExecuting = 41006;  // a command is still running
inline constexpr int32_t kBadCommand = 41007;      // unknown FTP command or missing names
inline constexpr int32_t kLocalFile = 41008;       // local file missing, existing or not writable
inline constexpr int32_t kCancelled = 41009;       // Cancel ended the request
}  // namespace errc

// The StateChanged event: runs on the thread that started the command.
using StateHandler = std::function<void(Dispatch& control, int16_t state)>;
// Installs (or with an empty handler removes) the handler; 13 when `control`
// is not a transfer control.
VORNINET_EXPORT void setStateChangedHandler(Dispatch& control, StateHandler handler);

// A transfer control that sits on no form.
VORNINET_EXPORT Ref<Dispatch> newTransferControl();

}  // namespace vorn::inet
