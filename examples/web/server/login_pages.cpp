// The top page, staff login (ChkPass on the read-only connection) and logout.
#include "html.h"
#include "request_page.h"

namespace webapp {

using vorn::Variant;

void addTopPage(httplib::Server& s) {
  s.Get("/", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    std::string body = "<p>社内ポータルのデモです。掲示板への投稿とファイルの登録には担当者のログインが必要です。</p>";
    // Without a connection the page is still drawn, with this notice added.
    if (!page.opened) body += "<p class=\"err\">データベースに接続できません (web.ini の [odbc])。</p>";
    page.html(u"index.asp", "社内ポータル", body);
  });
}

namespace {

// The id typed before is filled in again after a failed login; the password is not sent back.
std::string loginForm(const RequestPage& page, std::string_view id, std::string_view error) {
  std::string b;
  if (!error.empty()) b += "<p class=\"err\" id=\"login-error\">" + esc(error) + "</p>";
  b += "<form method=\"post\" action=\"/login\">" + csrfField(page) +
       "<p><label>社員番号 <input name=\"id\" id=\"id\" value=\"" + esc(id) + "\"></label></p>"
       "<p><label>パスワード <input type=\"password\" name=\"pass\" id=\"pass\"></label></p>"
       "<p><button id=\"login\">ログイン</button></p></form>";
  return b;
}

}  // namespace

void addLoginPages(httplib::Server& s) {
  s.Get("/login", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    page.html(u"login.asp", "ログイン", loginForm(page, "", ""));
  });
  s.Post("/login", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    // On a mismatch csrfChecked() has already written the 403 answer, so the handler just returns.
    if (!page.csrfChecked(req.get_param_value("csrf"))) return;
    std::string id = req.get_param_value("id");
    // The arguments go by position: connection, staff table, id, password, then four empty texts.
    // The order must match what ChkPass expects.
    std::vector<Variant> a{Variant(page.readOnly()), Variant(kStaffTable), Variant(u16(id)),
                           Variant(u16(req.get_param_value("pass"))), Variant(u""), Variant(u""), Variant(u""), Variant(u"")};
    // An empty name stands for failure, so a closed database and a wrong password both end in the
    // 401 branch below.
    std::string name = page.opened ? utf8(call(page.web, u"ChkPass", a)) : "";
    if (name.empty()) {
      res.status = 401;
      page.html(u"login.asp", "ログイン", loginForm(page, id, "社員番号またはパスワードが違います。"));
      return;
    }
    Session next = newSession();  // a new session id at login
    // The counted mark moves to the new session; otherwise the page after login would count the
    // same visitor again.
    next.counted = page.session().counted;
    next.staffId = id;
    next.staffName = name;
    // The session must be replaced before the answer leaves, since setSession() writes the cookie
    // header.
    page.setSession(next);
    page.redirect("/board");
  });
  s.Post("/logout", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    if (!page.csrfChecked(req.get_param_value("csrf"))) return;
    // A fresh session has an empty staffId, which is what makes the visitor a guest again. Form
    // tokens of the old session stop matching because the sid changed.
    Session next = newSession();
    next.counted = page.session().counted;
    page.setSession(next);
    page.redirect("/");
  });
}

}  // namespace webapp
