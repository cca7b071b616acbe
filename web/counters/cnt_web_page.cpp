// CntWebPage: counts a view of the page and, per client address, keeps the
// view count, the time of the last view and the monthly access log.
#include "vorn/automation/tolerant.h"
#include "vorn/web/vornweb.h"
#include "web/counters/counter_file.h"
#include "web/files/file_io.h"
#include "web/web_text.h"

namespace vorn {

VBool VornWebCls::CntWebPage(Variant& ip, Variant& dnm, Variant& url, Variant& log) {
  auto hold = keepAlive();
  Tolerant region;
  region.step([&] {
    const std::u16string address = web::lowerCase(web::textOf(ip));
    ip = Variant(address);
    const std::u16string folder = web::textOf(dnm);
    const std::u16string page = web::textOf(url);
    // Names from the request stay inside the folder; one that would leave
    // it names no file, and its counter is skipped.
    if (web::safeFileName(page)) region.step([&] { web::countUp(web::hostFile(folder + page)); });
    if (address.empty()) return;
    const std::u16string key = u"ip_" + address;
    ip = Variant(u"_" + key);
    if (!web::safeFileName(address)) return;
    const std::u16string text = web::textOf(log);
    region.step([&] {
      web::countVisit(web::hostFile(folder + key + u".dat"), web::hostFile(folder + u"_" + key + u".txt"),
                      web::hostFile(folder + u"_" + key + u"_old.txt"), text);
    });
  });
  return vTrue;
}

}  // namespace vorn
