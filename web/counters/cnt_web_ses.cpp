// CntWebSes: normalises the page's data folder and page key and counts the
// session once on the site counter.
#include "vorn/automation/tolerant.h"
#include "vorn/web/vornweb.h"
#include "web/counters/counter_file.h"
#include "web/files/file_io.h"
#include "web/web_text.h"

namespace vorn {

namespace {

// Not counted yet: empty, or a value equal to 0.
bool sessionNew(const Variant& v) {
  if (v.isEmpty()) return true;
  if (const std::u16string* s = v.stringIf()) return s->empty() || parseNumberText(*s) == 0.0;
  return v == Variant(int32_t(0));
}

}  // namespace

std::u16string VornWebCls::CntWebSes(Variant& dnm, Variant& url, Variant& asp, Variant& dat, Variant& vnctup,
                                     Variant& ctf) {
  auto hold = keepAlive();
  Tolerant region;
  std::u16string result;
  region.step([&] {
    std::u16string folder = web::lowerCase(web::textOf(dnm));
    std::u16string page = web::lowerCase(web::textOf(url));
    if (auto data = web::dataFolder(folder, web::textOf(asp), web::textOf(dat))) folder = *data;
    // For a full URL the lower-cased whole is returned, while the page keeps what follows the
    // host; searching from scheme + 3 passes over the two slashes of the scheme itself. Without a
    // scheme, or without a slash after the host, the result stays empty.
    if (size_t scheme = page.find(u"://"); scheme != std::u16string::npos) {
      if (size_t slash = page.find(u'/', scheme + 3); slash != std::u16string::npos) {
        result = page;
        page.erase(0, slash + 1);
      }
    }
    if (size_t script = page.find(u".asp"); script != std::u16string::npos) page.resize(script + 4);
    // Turning slashes into tildes makes the key usable as a single file name: shop/list.asp?id=3
    // was cut to shop/list.asp above and becomes shop~list.asp.
    for (char16_t& c : page)
      if (c == u'/') c = u'~';
    dnm = Variant(folder);
    url = Variant(page);
    if (region.test([&] { return sessionNew(vnctup); })) {
      // Marked before counting, so a counter file that fails is not tried again once the caller
      // passes this value back.
      vnctup = Variant(int16_t(1));
      region.step([&] { web::countUp(web::hostFile(folder + web::textOf(ctf))); });
    }
  });
  return result;
}

}  // namespace vorn
