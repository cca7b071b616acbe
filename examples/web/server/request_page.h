// One request's page object: the road of a web request. It creates
// VornWeb.VornWebCls through the registry, opens the application's
// connections from its INI file (RdoOpen), counts the session and the page
// (CntWebSes, CntWebPage) and closes the connections at the end (RdoClose).
#pragma once

#include <httplib.h>

#include <string>

#include "app.h"
#include "session.h"

namespace webapp {

struct RequestPage {
  RequestPage(const httplib::Request& req, httplib::Response& res);
  ~RequestPage();
  RequestPage(const RequestPage&) = delete;
  RequestPage& operator=(const RequestPage&) = delete;

  vorn::Ref<vorn::Dispatch> web;  // the component
  bool opened = false;            // RdoOpen answered true

  const Session& session() const { return session_; }
  void setSession(Session s);     // login, logout: a new cookie
  std::string csrf() const { return csrfToken(session_); }
  // The request's form token against the session's; a refusal answers 403.
  bool csrfChecked(const std::string& token);

  // Counts the session and the page `asp` (a name like "board.asp").
  void count(std::u16string_view asp);
  std::string siteCount() const { return siteCount_; }
  std::string pageCount() const { return pageCount_; }

  // Answers: a page (counted as `asp`), a redirect, a refusal.
  void html(std::u16string_view asp, std::string_view title, const std::string& body);
  void redirect(const std::string& to);
  void refuse(int status, std::string_view message);

  vorn::Ref<vorn::Dispatch> readOnly();   // GetRDBcn2
  vorn::Ref<vorn::Dispatch> readWrite();  // GetRDBcn

 private:
  const httplib::Request& req_;
  httplib::Response& res_;
  Session session_;
  std::string siteCount_ = "-", pageCount_ = "-";
};

}  // namespace webapp
