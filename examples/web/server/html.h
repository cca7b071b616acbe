// HTML output: escaping and the common page frame.
#pragma once

#include <string>
#include <string_view>

namespace webapp {

struct RequestPage;

// Text for an element or a quoted attribute: & < > " ' as references.
std::string esc(std::string_view s);

// A whole page: title, menu, the counters and login state of `page`, body.
std::string layout(const RequestPage& page, std::string_view title, std::string_view body);

// The hidden field that carries the form's token.
std::string csrfField(const RequestPage& page);

}  // namespace webapp
