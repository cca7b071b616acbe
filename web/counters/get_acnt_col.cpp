// GetACntCol: one digit of the site counter, 1 = units, for pages that show
// each digit as a picture.
#include "vorn/automation/tolerant.h"
#include "vorn/web/vornweb.h"
#include "web/counters/counter_file.h"
#include "web/files/file_io.h"
#include "vorn/automation/ustring.h"
#include "web/web_text.h"

namespace vorn {

std::u16string VornWebCls::GetACntCol(Variant& col, Variant& dnm, Variant& asp, Variant& dat, Variant& ctf) {
  auto hold = keepAlive();
  Tolerant region;
  std::u16string digit;
  region.step([&] {
    std::u16string column(web::trimSpaces(web::textOf(col)));
    col = column.empty() ? Variant(int16_t(1)) : Variant(column);
    std::u16string folder = web::lowerCase(web::textOf(dnm));
    if (size_t sep = folder.find_last_of(u"\\/"); sep != std::u16string::npos) folder.resize(sep + 1);
    dnm = Variant(folder);
    auto data = web::dataFolder(folder, web::textOf(asp), web::textOf(dat));
    // Without the page folder in the path the counter file is taken from
    // the process's current folder.
    std::u16string file = (data ? *data : std::u16string()) + web::textOf(ctf);
    int32_t count = region.valueOr(0, [&] { return web::readCount(web::hostFile(file)).value_or(0); });
    std::u16string digits = u"000000000" + fromUtf8(std::to_string(count));
    digits = digits.substr(digits.size() - 10);
    int32_t k = col.toI4();
    if (k >= 1 && k <= 10) digit = digits.substr(static_cast<size_t>(10 - k), 1);
  });
  return digit;
}

}  // namespace vorn
