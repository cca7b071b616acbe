// The multipart/form-data body of a posted form, as browsers and HTTP
// clients send it:
//
//   --BOUNDARY CR LF
//   Content-Disposition: form-data; name="a" CR LF
//   CR LF
//   value CR LF
//   --BOUNDARY CR LF
//   Content-Disposition: form-data; name="f"; filename="x.jpg" CR LF
//   Content-Type: image/jpeg CR LF
//   CR LF
//   <the file's bytes> CR LF
//   --BOUNDARY-- CR LF
//
// parseUpload finds the first part that carries a Content-Type header (the
// file part) and where its content lies; nothing is copied. Header names
// match without regard to case. The content ends at the next delimiter
// (CR LF and the boundary line), so bytes of the file that look like lines
// or hold "--" are content, and parts after the file part do not leak into
// it. The parser reads only inside `body` whatever the bytes are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace vorn::web {

struct UploadBody {
  // Bytes [0, leadEnd) are the lines handed to the page: everything up to
  // and including the file part's Content-Type line, or the whole body when
  // it has no file part.
  size_t leadEnd = 0;
  bool hasFile = false;     // a part with a Content-Type header was found
  bool complete = false;    // ... and its content ends at a delimiter
  std::string_view disposition;  // the file part's Content-Disposition line
  size_t contentBegin = 0, contentEnd = 0;
};

UploadBody parseUpload(std::string_view body) noexcept;

// The lines of `bytes` (split at CR LF; a last line without one is a line)
// converted from the system code page, each followed by CR LF.
std::u16string linesText(std::string_view bytes);

}  // namespace vorn::web

#pragma GCC visibility pop
