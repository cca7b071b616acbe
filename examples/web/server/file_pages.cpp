// File upload (WriteUploadBin with the raw multipart body), the list of
// stored files and their download. The upload form's token travels in its
// action address, so it is checked before anything is stored. The server
// hands the body over unparsed (keepUploadBodyRaw): the component reads it.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "html.h"
#include "request_page.h"
#include "vorn/automation/safearray.h"

namespace webapp {

using vorn::Variant;

namespace {

std::vector<std::string> storedFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(uploadFolder(), ec))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string fileList() {
  std::string b = "<table id=\"files\"><tr><th>ファイル名</th><th>大きさ</th></tr>";
  for (const std::string& n : storedFiles()) {
    std::error_code ec;
    auto size = std::filesystem::file_size(uploadFolder() / n, ec);
    b += "<tr><td><a href=\"/files/get?name=" + esc(httplib::detail::encode_query_param(n)) + "\">" + esc(n) +
         "</a></td><td>" + std::to_string(size) + " バイト</td></tr>";
  }
  return b + "</table>";
}

std::string uploadForm(const RequestPage& page) {
  if (page.session().staffId.empty()) return "<p><a href=\"/login\">ログイン</a>するとファイルを登録できます。</p>";
  return "<form method=\"post\" enctype=\"multipart/form-data\" id=\"upload\" action=\"/files?csrf=" + esc(page.csrf()) +
         "\"><p><input type=\"file\" name=\"upfile\" id=\"upfile\"> <button id=\"send\">登録</button> (" +
         std::to_string(settings().maxBody / 1024) + " KB まで)</p></form>";
}

}  // namespace

void keepUploadBodyRaw(const httplib::Request& req) {
  if (req.method != "POST" || req.path != "/files") return;
  // The request is the server's own object, handed to this hook as const:
  // with the form type renamed it reads the body as bytes.
  auto& headers = const_cast<httplib::Headers&>(req.headers);
  auto type = headers.find("Content-Type");
  if (type == headers.end()) return;
  std::string original = type->second;
  headers.erase(type);
  headers.emplace("Content-Type", "application/octet-stream");
  headers.emplace("X-Upload-Content-Type", original);
}

void addFilePages(httplib::Server& s) {
  s.Get("/files", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    std::string notice;
    if (req.has_param("stored")) notice = "<p id=\"stored\">登録しました: " + esc(req.get_param_value("stored")) + "</p>";
    page.html(u"files.asp", "ファイル", notice + uploadForm(page) + fileList());
  });
  s.Post("/files", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    if (!page.csrfChecked(req.get_param_value("csrf"))) return;
    if (page.session().staffId.empty()) return page.refuse(403, "登録にはログインが必要です。");
    std::vector<uint8_t> body(req.body.begin(), req.body.end());
    int32_t length = static_cast<int32_t>(body.size());
    std::vector<Variant> a{Variant(kUploadFolder), Variant(vorn::SafeArray::bytes(std::move(body))), Variant(length),
                           Variant(u"")};
    bool ok = call(page.web, u"WriteUploadBin", a).toBool();
    std::string stored = utf8(a[0]);
    std::string name = stored.substr(stored.find_last_of("\\/") + 1);
    if (!ok || name.empty()) return page.refuse(400, "このファイルは登録できません (名前が正しくないか、送信が途中で切れました)。");
    page.redirect("/files?stored=" + httplib::detail::encode_query_param(name));
  });
  s.Get("/files/get", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    std::string name = req.get_param_value("name");
    std::vector<std::string> names = storedFiles();
    // Only a name the folder lists is served: no path reaches the disk.
    if (std::find(names.begin(), names.end(), name) == names.end())
      return page.refuse(404, "ファイルがありません。");
    std::ifstream in(uploadFolder() / name, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    res.set_header("Content-Disposition",
                   "attachment; filename*=UTF-8''" + httplib::detail::encode_query_param(name));
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(bytes, "application/octet-stream");
  });
}

}  // namespace webapp
