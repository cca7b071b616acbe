// WriteUploadBin: stores the file part of a posted multipart/form-data body
// and hands the page the text of the lines before it.
#include "vorn/automation/safearray.h"
#include "vorn/automation/tolerant.h"
#include "vorn/text/codepage.h"
#include <algorithm>

#include "vorn/web/vornweb.h"
#include "web/files/file_io.h"
#include "web/files/multipart.h"
#include "web/files/upload_name.h"

namespace vorn {

VBool VornWebCls::WriteUploadBin(Variant& fnm, Variant& bin, Variant& bln, Variant& para) {
  auto hold = keepAlive();
  Tolerant region;
  std::u16string lead;
  VBool ok = region.valueOr(vFalse, [&] {
    const SafeArray& a = bin.array();
    if (a.elemType() != VarType::UI1) raise(err::kTypeMismatch, u"bin");
    auto data = a.byteData();
    int32_t length = bln.toI4();
    // The scan never goes past the stated length nor past the bytes given.
    size_t n = length < 0 ? 0 : std::min(static_cast<size_t>(length), data.size());
    std::string_view body(reinterpret_cast<const char*>(data.data()), n);
    const web::UploadBody parsed = web::parseUpload(body);
    lead = web::linesText(body.substr(0, parsed.leadEnd));
    if (!parsed.hasFile) return vTrue;
    std::u16string target = web::uploadTarget(fnm.toStr(), text::fromCodePage(parsed.disposition));
    fnm = Variant(target);
    if (!parsed.complete) return vFalse;  // the body ends inside the file
    web::writeWholeFile(web::hostFile(target),
                        body.substr(parsed.contentBegin, parsed.contentEnd - parsed.contentBegin));
    return vTrue;
  });
  region.step([&] { para = Variant(std::move(lead)); });
  return ok;
}

}  // namespace vorn
