/*
 * Drives the transfer control by property and method name, setting the login before a request and
 * closing the connection after it.
 */
#include "transfer.h"

#include "vorn/automation/tolerant.h"

namespace vorn::net {

void setLogin(const HostObject& inet, const std::u16string& id, const std::u16string& pw, int32_t tout) {
  inet["RequestTimeout"] = Variant(tout);
  inet["UserName"] = Variant(id);
  inet["Password"] = Variant(pw);
}

// Each command has its own step, so a failure in one does not keep the next from running.
void closeTransfer(const HostObject& inet, const std::u16string& url) {
  Tolerant region;
  region.step([&] { inet["Execute"].call({Variant(url), Variant(u"CLOSE")}); });
  region.step([&] { inet["Execute"].call({Variant(url), Variant(u"QUIT")}); });
  region.step([&] { inet["Cancel"].call(); });
}

}  // namespace vorn::net
