/*
 * Carries one web request through the component from connection to answer. Construction reads the
 * session cookie and opens the connections, a handler then answers through html(), redirect() or
 * refuse(), and destruction closes the connections. html() counts the visit before drawing,
 * because layout() reads the counter texts that counting fills in. Session changes go through
 * setSession(), which keeps the stored session and the response cookie in step.
 */
#include "request_page.h"

#include <fstream>

#include "html.h"
#include "vorn/registry/registry.h"

namespace webapp {

using vorn::Variant;

RequestPage::RequestPage(const httplib::Request& req, httplib::Response& res) : req_(req), res_(res) {
  bool valid = false;
  session_ = readSession(req.get_header_value("Cookie"), valid);
  // Without a valid cookie session_ is a new guest session that the browser doesn't know yet, so
  // it must be sent. A stale one is signed again to extend its life.
  if (!valid || sessionStale(session_)) setSession(session_);
  web = vorn::registry::CreateObject(u"VornWeb.VornWebCls");
  std::vector<Variant> a{Variant(kIniFile)};
  opened = call(web, u"RdoOpen", a).toBool();
}

RequestPage::~RequestPage() {
  // An exception leaving a destructor ends the program, so errors from closing are swallowed.
  try {
    call(web, u"RdoClose");
  } catch (...) {
  }
}

void RequestPage::setSession(Session s) {
  session_ = std::move(s);
  // set_header() adds a header and does not replace one. Without the erase, a login on a request
  // that had already renewed its cookie would send two.
  res_.headers.erase("Set-Cookie");
  res_.set_header("Set-Cookie", sessionCookie(session_));
}

bool RequestPage::csrfChecked(const std::string& token) {
  if (csrfValid(session_, token)) return true;
  refuse(403, "フォームの確認用トークンがありません。ページを開き直してください。");
  return false;
}

namespace {

// A missing file gives an empty string. Trailing blanks and the carriage return of a Windows line
// end are cut.
std::string firstLine(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

void RequestPage::count(std::u16string_view asp) {
  std::u16string page = std::u16string(u"w:\\pages\\") + std::u16string(asp);
  // These arguments also carry results back: slot 4 goes in empty for an uncounted session and is
  // read as 1 once counted, and slot 1 is used as a file name further down.
  std::vector<Variant> ses{Variant(page), Variant(u"http://" + u16(settings().host) + u"/" + std::u16string(asp)),
                           Variant(kPagesFolder), Variant(kDataFolder),
                           session_.counted ? Variant(int16_t(1)) : Variant(), Variant(kSiteCounter)};
  call(web, u"CntWebSes", ses);
  if (!session_.counted && ses[4].toI4() == 1) {
    Session s = session_;
    s.counted = true;
    setSession(s);
  }
  std::vector<Variant> view{Variant(u16(req_.remote_addr)), ses[0], ses[1], Variant(u16(req_.path))};
  call(web, u"CntWebPage", view);
  std::string digits;
  // The counter is fetched digit by digit from column 10 down to 1, highest first. 0000000123 is
  // then trimmed to 123, and ten zeros become a single 0.
  for (int16_t col = 10; col >= 1; --col) {
    std::vector<Variant> d{Variant(col), Variant(page), Variant(kPagesFolder), Variant(kDataFolder), Variant(kSiteCounter)};
    digits += utf8(call(web, u"GetACntCol", d));
  }
  size_t nz = digits.find_first_not_of('0');
  siteCount_ = nz == std::string::npos ? "0" : digits.substr(nz);
  pageCount_ = firstLine(dataFolder() / utf8(ses[1]));
}

namespace {

// Scripts never run on these pages; styles only from the page itself.
void pageHeaders(httplib::Response& res) {
  res.set_header("Content-Security-Policy",
                 "default-src 'self'; script-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; form-action 'self'");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "same-origin");
}

}  // namespace

void RequestPage::html(std::u16string_view asp, std::string_view title, const std::string& body) {
  // Counting may also replace the session cookie, so it must come before the answer is finished.
  count(asp);
  pageHeaders(res_);
  res_.set_content(layout(*this, title, body), "text/html; charset=utf-8");
}

void RequestPage::redirect(const std::string& to) {
  // Status 303 makes the browser fetch the target with GET, so reloading it does not post the form
  // again.
  res_.status = 303;
  res_.set_header("Location", to);
}

// This page is built without layout() or count(), so a refused request does not raise the
// counters.
void RequestPage::refuse(int status, std::string_view message) {
  res_.status = status;
  pageHeaders(res_);
  res_.set_content("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>エラー</title></head><body><p class=\"err\">" +
                       esc(message) + "</p><p><a href=\"/\">トップへ</a></p></body></html>\n",
                   "text/html; charset=utf-8");
}

vorn::Ref<vorn::Dispatch> RequestPage::readOnly() { return call(web, u"GetRDBcn2").toObject(); }
vorn::Ref<vorn::Dispatch> RequestPage::readWrite() { return call(web, u"GetRDBcn").toObject(); }

}  // namespace webapp
