// Fuzz target for the upload parser: any bytes parse inside the body; the
// file's content and the disposition line lie within it; the stored name
// stays inside the target folder; and a body built from the input around a
// boundary it does not contain gives back exactly the input's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vorn/text/codepage.h"
#include "web/files/multipart.h"
#include "web/files/upload_name.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void parseAny(std::string_view body) {
  vorn::web::UploadBody r = vorn::web::parseUpload(body);
  check(r.leadEnd <= body.size());
  (void)vorn::web::linesText(body.substr(0, r.leadEnd));
  if (!r.hasFile) return;
  check(r.disposition.empty() ||
        (r.disposition.data() >= body.data() && r.disposition.data() + r.disposition.size() <= body.data() + body.size()));
  if (r.complete) check(r.contentBegin <= r.contentEnd && r.contentEnd <= body.size());
  std::u16string disposition = vorn::text::fromCodePage(r.disposition);
  std::u16string inFolder = vorn::web::uploadTarget(u"c:\\up\\", disposition);
  std::u16string name = inFolder.substr(6);
  check(inFolder.starts_with(u"c:\\up\\") && name.find_first_of(u"\\/:") == std::u16string::npos && name != u".." &&
        name != u".");
  std::u16string asFile = vorn::web::uploadTarget(u"c:\\up\\a.tmp", disposition);
  check(asFile.starts_with(u"c:\\up\\a") && asFile.substr(6).find_first_of(u"\\/:") == std::u16string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  parseAny(input);

  // The input as a field value and a file's content in a well-formed body.
  const std::string boundary = "----FuzzBoundary7MA4YWxkTrZu0gW";
  if (input.find(boundary) != std::string_view::npos) return 0;
  std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"t\"\r\n\r\n";
  body += input.substr(0, size / 2);
  body += "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.bin\"\r\n";
  body += "Content-Type: application/octet-stream\r\n\r\n";
  const size_t begin = body.size();
  body += input;
  body += "\r\n--" + boundary + "--\r\n";
  vorn::web::UploadBody r = vorn::web::parseUpload(body);
  check(r.hasFile && r.complete && r.contentBegin == begin && r.contentEnd == begin + input.size());
  parseAny(body);
  return 0;
}
