// The mail controls: a session signed on to a mail profile and a message
// composed and sent over SMTP (libcurl).
//
// Profiles live in an INI file (UTF-8): the path of the setting
// "mailprofiles" in [settings] of the registration file, or else
// "mailprofiles.ini" in the registration file's folder. One section per
// profile, named as the user signs on:
//
//   [営業]
//   server=smtp.example.co.jp   ; the SMTP server (required)
//   port=587                    ; default 25, or 465 with tls=ssl
//   tls=starttls                ; none (default), starttls, ssl
//   account=eigyo               ; login name on the server; empty: no login
//   from=eigyo@example.co.jp    ; sender address (default: account, when it is one)
//   fromname=営業部              ; sender's display name
//   timeout=60                  ; seconds without an answer before giving up
//
// The password is never stored there: it is the one given at sign-on,
// held by the session until SignOff and sent to the server only.
//
// Session control ("type": "MailSession"):
//   UserName (the profile), Password (written only; reads give ""),
//   SignOn (checks the profile, connects and logs in; kSignOnRefused),
//   SignOff, SessionID (0 while signed off)
// Message control ("type": "MailMessage"):
//   SessionID, Compose (a new empty message),
//   RecipIndex (0 .. RecipCount; RecipCount adds a recipient), RecipCount,
//   RecipDisplayName, RecipAddress, RecipType (1 to, 2 cc, 3 bcc),
//   MsgSubject, MsgNoteText,
//   AttachmentIndex (0 .. AttachmentCount, as RecipIndex), AttachmentCount,
//   AttachmentPathName (the file must exist), AttachmentName,
//   AttachmentPosition, AttachmentType,
//   Send([dialog]): sends to every recipient (bcc ones appear in no
//   header); a dialog cannot be shown (kDialogUnavailable).
// Messages are MIME: UTF-8 text in base64, names and subject in RFC 2047
// encoded words, attachments as base64 parts named in RFC 2231 form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "vorn/export/vornmail.h"

namespace vorn::mail {

inline constexpr std::u16string_view kSessionType = u"MailSession";
inline constexpr std::u16string_view kMessageType = u"MailMessage";

namespace errc {
inline constexpr int32_t kSignOnRefused = 41101;     // no such profile, server unreachable, login refused
inline constexpr int32_t kNotSignedOn = 41102;       // the message's SessionID names no session
inline constexpr int32_t kNoRecipients = 41103;      // Send without a recipient address
inline constexpr int32_t kBadAddress = 41104;        // an address that is none (blanks, control characters, no "@")
inline constexpr int32_t kAttachmentMissing = 41105; // the attachment's file does not exist
inline constexpr int32_t kSendFailed = 41106;        // the server refused or broke off
inline constexpr int32_t kDialogUnavailable = 41107; // Send with its dialog flag
}  // namespace errc

// Where the profiles are read from.
VORNMAIL_EXPORT std::filesystem::path profilesFile();

}  // namespace vorn::mail
