// The demo data: the board table (examples/web/board_table.sql's text), the
// staff table with two demo logins, and a first post. Runs on the
// read-write connection of the application's INI file, so it seeds
// whichever database web.ini names.
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app.h"
#include "vorn/registry/registry.h"

namespace webapp {

using vorn::Variant;

namespace {

void execute(const vorn::Ref<vorn::Dispatch>& cn, const std::u16string& sql) {
  std::vector<Variant> a{Variant(sql)};
  call(cn, u"Execute", a);
}

}  // namespace

// Connects as a request would, runs the board script, then creates and fills the staff table. Rows
// are inserted when a table is empty, so a second run adds no duplicates.
void seedDemo(const std::filesystem::path& boardSql) {
  vorn::Ref<vorn::Dispatch> web = vorn::registry::CreateObject(u"VornWeb.VornWebCls");
  std::vector<Variant> ini{Variant(kIniFile)};
  if (!call(web, u"RdoOpen", ini).toBool()) throw std::runtime_error("RdoOpen failed: see [odbc] in web.ini");
  vorn::Ref<vorn::Dispatch> cn = call(web, u"GetRDBcn").toObject();
  std::ifstream in(boardSql);
  std::string text(std::istreambuf_iterator<char>(in), {});
  // A file that can't be opened reads as empty text, so both cases end here.
  if (text.empty()) throw std::runtime_error("cannot read " + boardSql.string());
  std::string statement;
  // Takes one line per round. A last line without a newline sets at to the text size, which ends
  // the loop.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // The line is cut at the first two dashes, even within quotes, so a text value in the script
    // must not contain them.
    if (size_t dash = line.find("--"); dash != std::string::npos) line.resize(dash);
    // The added blank replaces the line break, so words on neighbouring lines don't run together.
    statement += line + " ";
    // A statement runs once its semicolon appears, and the rest of that line is dropped. The
    // script therefore needs each statement to start on its own line and to end with a semicolon.
    if (size_t semi = statement.find(';'); semi != std::string::npos) {
      execute(cn, u16(statement.substr(0, semi)));
      statement.clear();
    }
  }
  execute(cn, u"create table if not exists 担当m (社員番号 varchar(20) primary key, 氏名 varchar(40), 事業所CD varchar(4), "
              u"部CD varchar(4), 課CD varchar(4), レベル varchar(2), 担当者PW varchar(40), 課PW varchar(40))");
  bool empty = true;
  // The count is compared as text, so a table with no rows gives "0" and sets the flag.
  eachRow(cn, u"select count(*) as n from 担当m", [&](const vorn::Ref<vorn::Dispatch>& rs) { empty = column(rs, u"n") == "0"; });
  if (empty) {
    execute(cn, u"insert into 担当m values ('0001', '山田太郎', '10', '20', '30', '5', 'yamada', '')");
    execute(cn, u"insert into 担当m values ('0002', '佐藤花子', '10', '20', '31', '3', 'hanako', 'ka')");
  }
  bool board = true;
  eachRow(cn, u"select count(*) as n from 掲示板m", [&](const vorn::Ref<vorn::Dispatch>& rs) { board = column(rs, u"n") == "0"; });
  if (board) {
    std::vector<Variant> post{Variant(cn), Variant(u16(settings().board)), Variant(u""), Variant(u"総務部"),
                              Variant(u"掲示板へようこそ"), Variant(u"社内の連絡はこちらに投稿してください。"), Variant(u"")};
    // The first post goes through the component's own call, on the connection opened above, with
    // its arguments matched by position.
    call(web, u"WebBrdAdd", post);
  }
  call(web, u"RdoClose");
}

}  // namespace webapp
