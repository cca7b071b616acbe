// The web application's shared parts: its settings, the late-bound calls
// into the component, and the page handlers each file registers.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/variant.h"

namespace webapp {

struct Settings {
  std::filesystem::path site;   // the site folder: drive w:, web.ini, data/
  std::string host = "127.0.0.1";
  int port = 8080;
  size_t maxBody = 1 << 20;     // largest request body (uploads included)
  std::string board = "社内";   // the board's 区分
};

// Component paths of the site (the registration file maps drive w: to it).
inline constexpr char16_t kIniFile[] = u"w:\\web.ini";
inline constexpr char16_t kPagesFolder[] = u"\\pages";
inline constexpr char16_t kDataFolder[] = u"data\\";
inline constexpr char16_t kUploadFolder[] = u"w:\\data\\files\\";
inline constexpr char16_t kSiteCounter[] = u"site.cnt";
inline constexpr char16_t kStaffTable[] = u"担当m";

const Settings& settings();
std::filesystem::path dataFolder();    // <site>/data
std::filesystem::path uploadFolder();  // <site>/data/files

// Late-bound call by name; the arguments come back written.
vorn::Variant call(const vorn::Ref<vorn::Dispatch>& o, std::u16string_view name, std::vector<vorn::Variant>& args);
vorn::Variant call(const vorn::Ref<vorn::Dispatch>& o, std::u16string_view name);
std::string utf8(const vorn::Variant& v);
std::u16string u16(std::string_view s);

// Each page file adds its routes.
void addLoginPages(httplib::Server& s);
void addBoardPages(httplib::Server& s);
void addFilePages(httplib::Server& s);
// Called before routing: an upload's body reaches its page unparsed.
void keepUploadBodyRaw(const httplib::Request& req);
void addDatePage(httplib::Server& s);
void addFormPage(httplib::Server& s);
void addTopPage(httplib::Server& s);

// Creates the demo tables and rows where they are missing.
void seedDemo(const std::filesystem::path& boardSql);

}  // namespace webapp

namespace webapp {

// A result set's column of the current row as UTF-8 ("" for Null).
std::string column(const vorn::Ref<vorn::Dispatch>& rs, std::u16string_view name);
// Runs a query on a connection and hands each row to `row`.
template <class F>
void eachRow(const vorn::Ref<vorn::Dispatch>& cn, std::u16string_view sql, F row) {
  std::vector<vorn::Variant> a{vorn::Variant(sql)};
  vorn::Ref<vorn::Dispatch> rs = call(cn, u"OpenResultset", a).toObject();
  while (!call(rs, u"EOF").toBool()) {
    row(rs);
    call(rs, u"MoveNext");
  }
  call(rs, u"Close");
}

}  // namespace webapp
