// CnvBin, WriteTxt, ReadBin, WriteBin: text to code-page bytes, and whole
// files read and written as bytes or as one line of text.
#include "vorn/automation/safearray.h"
#include "vorn/automation/tolerant.h"
#include "vorn/text/codepage.h"
#include "vorn/web/vornweb.h"
#include "web/files/file_io.h"

namespace vorn {

namespace {

// The bytes of a byte array argument (13 for anything else).
std::string_view bytesOf(const Variant& bin) {
  const SafeArray& a = bin.array();
  if (a.elemType() != VarType::UI1) raise(err::kTypeMismatch, u"bin");
  auto data = a.byteData();
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

Variant VornWebCls::CnvBin(Variant& txt) {
  auto hold = keepAlive();
  Tolerant region;
  return region.valueOr(Variant(Null), [&] {
    text::Conversion c;
    std::string bytes = text::toCodePage(txt.toStr(), &c);
    // A character the code page cannot hold fails the conversion rather
    // than going out as "?".
    if (!c) return Variant(Null);
    return Variant(SafeArray::bytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  });
}

VBool VornWebCls::WriteTxt(Variant& fnm, Variant& txt) {
  auto hold = keepAlive();
  Tolerant region;
  return region.valueOr(vFalse, [&] {
    text::Conversion c;
    std::string bytes = text::toCodePage(txt.toStr() + u"\r\n", &c);
    if (!c) return vFalse;  // storing would lose characters
    web::writeWholeFile(web::hostFile(fnm.toStr()), bytes);
    return vTrue;
  });
}

Variant VornWebCls::ReadBin(Variant& fnm) {
  auto hold = keepAlive();
  Tolerant region;
  return region.valueOr(Variant(Null), [&] {
    std::vector<uint8_t> bytes = web::readWholeFile(web::hostFile(fnm.toStr()));
    if (bytes.empty()) return Variant(Null);
    return Variant(SafeArray::bytes(std::move(bytes)));
  });
}

VBool VornWebCls::WriteBin(Variant& fnm, Variant& bin) {
  auto hold = keepAlive();
  Tolerant region;
  return region.valueOr(vFalse, [&] {
    std::string_view bytes = bytesOf(bin);
    web::writeWholeFile(web::hostFile(fnm.toStr()), bytes);
    return vTrue;
  });
}

}  // namespace vorn
