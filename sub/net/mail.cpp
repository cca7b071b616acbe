// SndMail: sends one e-mail through the form's mail-session and
// mail-message controls without showing a mail dialog: signs on, composes
// (recipients of the three lists, subject, at most one attachment, text),
// sends and signs off. Tolerant throughout; any failure gives false. After
// a failure in composing or sending, the session stays signed on and the
// composed message stays in the message control.
#include "sub/net/recipients.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

VBool VornSubCls::SndMail(Variant& mses, Variant& mmsg, std::u16string& id, std::u16string& pw, std::u16string& mailto,
                          std::u16string& mailcc, std::u16string& mailbcc, std::u16string& mailsb,
                          std::u16string& mailmsg, std::u16string& attcsb, std::u16string& attcbin) {
  auto hold = keepAlive();
  Tolerant region;
  bool ok = true;
  auto step = [&](auto&& statement) { ok = region.step(statement) && ok; };

  HostObject ses, msg;
  step([&] { ses = ObjectOf(mses); });
  step([&] { msg = ObjectOf(mmsg); });
  step([&] { ses["UserName"] = Variant(id); });
  step([&] { ses["Password"] = Variant(pw); });
  step([&] { ses["SignOn"].call(); });
  step([&] { msg["SessionID"] = ses["SessionID"]; });
  if (!ok) return vFalse;

  step([&] { msg["Compose"].call(); });
  int32_t counter = 0;
  const std::u16string* lists[] = {&mailto, &mailcc, &mailbcc};
  for (int16_t type = 1; type <= 3; ++type) {
    for (const net::Recipient& r : net::parseRecipients(*lists[type - 1])) {
      step([&] { msg["RecipIndex"] = Variant(counter); });
      step([&] { msg["RecipDisplayName"] = Variant(r.name); });
      step([&] { msg["RecipAddress"] = Variant(r.address); });
      step([&] { msg["RecipType"] = Variant(type); });
      ++counter;
    }
  }
  step([&] { msg["MsgSubject"] = Variant(mailsb); });
  if (!attcbin.empty()) {
    step([&] { msg["AttachmentIndex"] = Variant(int32_t{0}); });
    step([&] { msg["AttachmentPathName"] = Variant(attcbin); });
    step([&] { msg["AttachmentName"] = Variant(attcsb.empty() ? funcs().GetPathFile(attcbin) : attcsb); });
    step([&] { msg["AttachmentPosition"] = Variant(int32_t{0}); });
    step([&] { msg["AttachmentType"] = Variant(int16_t{0}); });
  }
  step([&] { msg["MsgNoteText"] = Variant(mailmsg); });
  if (!ok) return vFalse;

  step([&] { msg["Send"].call({Variant(false)}); });
  if (!ok) return vFalse;
  region.step([&] { ses["SignOff"].call(); });
  return vTrue;
}

}  // namespace vorn
