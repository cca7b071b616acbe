// Every value that reaches a page goes through esc().
#include "html.h"

#include "request_page.h"

namespace webapp {

std::string esc(std::string_view s) {
  std::string out;
  // The 16 spare bytes leave room for a few references before the string must grow; longer results
  // still work.
  out.reserve(s.size() + 16);
  for (char c : s) {
    // Input is read once and references go straight to the output, so an ampersand just added is
    // not escaped again: a<b gives a&lt;b. UTF-8 bytes above 127 take the default branch and pass
    // unchanged.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The field name must stay "csrf", the parameter that the login and logout handlers read back.
std::string csrfField(const RequestPage& page) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + esc(page.csrf()) + "\">";
}

std::string layout(const RequestPage& page, std::string_view title, std::string_view body) {
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>";
  h += esc(title);
  h += "</title><style>body{font-family:sans-serif;margin:1em 2em}nav a{margin-right:1em}"
       ".counter{color:#555;font-size:90%}.err{color:#b00}.msg{white-space:pre-wrap}"
       "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px}</style></head><body>\n";
  h += "<nav><a href=\"/\">トップ</a><a href=\"/board\">掲示板</a><a href=\"/files\">ファイル</a>"
       "<a href=\"/date\">日付計算</a><a href=\"/form\">入力チェック</a>";
  // An empty staffId means a guest. Logout is a POST form, not a link, because its handler needs
  // the token field.
  if (page.session().staffId.empty()) {
    h += "<a href=\"/login\">ログイン</a>";
  } else {
    h += "<span id=\"staff\">" + esc(page.session().staffName) + " さん</span> "
         "<form method=\"post\" action=\"/logout\" style=\"display:inline\">" + csrfField(page) +
         "<button>ログアウト</button></form>";
  }
  h += "</nav>\n<p class=\"counter\">来訪者数 <span id=\"site-count\">" + esc(page.siteCount()) +
       "</span> ・ このページの表示回数 <span id=\"page-count\">" + esc(page.pageCount()) + "</span></p>\n<h1>";
  h += esc(title);
  h += "</h1>\n";
  // The body goes in as markup, so callers must run their own values through esc() first.
  h += body;
  h += "\n</body></html>\n";
  return h;
}

}  // namespace webapp
