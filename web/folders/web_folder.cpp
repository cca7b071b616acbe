// GetWebFld and GetWebFldIni: the physical folder of a page among up to four
// installation folders, asked of the caller's file-system object, and the
// settings of the INI file that belongs to it.
#include "vorn/automation/tolerant.h"
#include "vorn/web/vornweb.h"
#include "web/web_text.h"

namespace vorn {

namespace {

// The page's path within the site as a file-system path.
std::u16string sitePath(const Variant& ph) {
  std::u16string p = web::textOf(ph);
  for (char16_t& c : p)
    if (c == u'/') c = u'\\';
  return p;
}

// Asks the file-system object; any failure (no object, an error raised by
// the member) counts as a missing folder or file.
bool folderExists(const Variant& fs, const std::u16string& path) {
  Tolerant region;
  return region.step([&] {
    Variant arg(path);
    fs.toObject()->call(u"GetFolder", std::span<Variant>(&arg, 1));
  });
}

bool fileExists(const Variant& fs, const Variant& file) {
  Tolerant region;
  return region.valueOr(false, [&] {
    Variant arg(file);
    return fs.toObject()->call(u"FileExists", std::span<Variant>(&arg, 1)).toBool();
  });
}

}  // namespace

std::u16string VornWebCls::GetWebFld(Variant& fs, Variant& ph, Variant& hm1, Variant& hm2, Variant& hm3, Variant& hm4) {
  auto hold = keepAlive();
  Tolerant region;
  const std::u16string page = region.valueOr(std::u16string(), [&] { return sitePath(ph); });
  Variant* homes[] = {&hm1, &hm2, &hm3, &hm4};
  std::u16string candidate;
  for (Variant* home : homes) {
    candidate = region.valueOr(std::u16string(), [&] { return web::textOf(*home); }) + page;
    if (folderExists(fs, candidate)) return candidate;
  }
  return candidate;
}

std::u16string VornWebCls::GetWebFldIni(Variant& fs, Variant& ph, Variant& hm1, Variant& hm2, Variant& hm3,
                                        Variant& hm4, Variant& in1, Variant& in2, Variant& in3, Variant& in4,
                                        Variant& ini, Variant& scmgbms, Variant& scmpgms, Variant& scmprvs,
                                        Variant& dsn) {
  auto hold = keepAlive();
  Tolerant region;
  const std::u16string page = region.valueOr(std::u16string(), [&] { return sitePath(ph); });
  std::u16string folder = page;
  Variant* homes[] = {&hm1, &hm2, &hm3, &hm4};
  Variant* inis[] = {&in1, &in2, &in3, &in4};
  for (int k = 0; k < 4; ++k) {
    if (!fileExists(fs, *inis[k])) continue;
    folder = region.valueOr(std::u16string(), [&] { return web::textOf(*homes[k]); }) + page;
    ini = *inis[k];
    break;
  }
  region.step([&] {
    VornFuncCls& f = funcs();
    std::u16string file = web::textOf(ini);
    std::u16string scm = u"scm";
    struct Setting {
      std::u16string key;
      Variant* out;
    } settings[] = {{u"scmgbms", &scmgbms}, {u"scmpgms", &scmpgms}, {u"scmprvs", &scmprvs}};
    for (Setting& s : settings) {
      region.step([&] {
        int16_t flag = -1;
        std::u16string value = f.ReadIni(file, scm, s.key, flag);
        if (!value.empty()) *s.out = Variant(f.CnvPath(value));
      });
    }
    region.step([&] {
      std::u16string odbc = u"odbc", key = u"dsnadoc", value;
      int16_t flag = 0;
      region.step([&] { value = f.ReadIni(file, odbc, key, flag); });
      dsn = Variant(f.CnvDsn(value));
    });
  });
  return folder;
}

}  // namespace vorn
