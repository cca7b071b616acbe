// The bulletin board: threads and replies read back from 掲示板m on the
// read-only connection, posts through WebBrdAdd on the read-write one.
#include <charconv>

#include "html.h"
#include "request_page.h"

namespace webapp {

using vorn::Variant;

namespace {

// The board name enters the statements as a literal with quotes doubled;
// thread numbers are integers parsed here.
std::u16string boardLiteral() {
  // A board named a'b comes out as 'a''b', quotes included, so the name can't end the literal
  // early.
  std::u16string b = u16(settings().board), out = u"'";
  for (char16_t c : b) out += c == u'\'' ? std::u16string(u"''") : std::u16string(1, c);
  return out + u"'";
}

struct Post {
  std::string no, branch, date, time, who, title, link, text;
};

// `where` is appended as it stands after the board condition, so it must be empty or begin with "
// and ", and its values must already be literals or parsed numbers. The sort order matters to
// threads(): newest number first, and within a number the branches ascending, which puts branch 0
// ahead of its replies.
std::vector<Post> readPosts(RequestPage& page, const std::u16string& where) {
  std::vector<Post> posts;
  eachRow(page.readOnly(),
          u"select 番号, 枝番, 日付, 時間, 担当者, タイトル, リンク, メッセージ from 掲示板m where 区分 = " + boardLiteral() +
              where + u" order by 番号 desc, 枝番",
          [&](const vorn::Ref<vorn::Dispatch>& rs) {
            // Filled by position: the columns must be listed in the order of Post's fields.
            posts.push_back({column(rs, u"番号"), column(rs, u"枝番"), column(rs, u"日付"), column(rs, u"時間"),
                             column(rs, u"担当者"), column(rs, u"タイトル"), column(rs, u"リンク"), column(rs, u"メッセージ")});
          });
  return posts;
}

std::string message(const Post& p) {
  bool web = p.text.rfind("http://", 0) == 0 || p.text.rfind("https://", 0) == 0;
  if (p.link == "1" && web) return "<a href=\"" + esc(p.text) + "\" rel=\"noopener noreferrer\">" + esc(p.text) + "</a>";
  return esc(p.text);
}

std::string replyForm(const RequestPage& page, const std::string& no) {
  if (page.session().staffId.empty()) return "";
  return "<form method=\"post\" action=\"/board/post\" class=\"reply\">" + csrfField(page) +
         "<input type=\"hidden\" name=\"thread\" value=\"" + esc(no) + "\">"
         "<input name=\"title\" placeholder=\"件名\" value=\"Re:\"> <textarea name=\"text\" rows=\"2\" cols=\"50\"></textarea>"
         " <button>返信</button></form>";
}

// Turns the flat list into nested blocks in one pass. It relies on the posts of a number being
// adjacent with branch 0 first, as readPosts() sorts them.
std::string threads(const RequestPage& page, const std::vector<Post>& posts) {
  std::string b;
  for (const Post& p : posts) {
    if (p.branch == "0") {
      // A new branch 0 closes the block of the thread before it; the last block is closed after
      // the loop.
      if (!b.empty()) b += "</div>";
      b += "<div class=\"thread\" id=\"thread-" + esc(p.no) + "\"><h2>[" + esc(p.no) + "] " + esc(p.title) + "</h2>";
    }
    b += "<div class=\"post\" id=\"post-" + esc(p.no) + "-" + esc(p.branch) + "\"><p><b>" + esc(p.who) + "</b> " +
         esc(p.date) + " " + esc(p.time) + (p.branch == "0" ? "" : " (返信 " + esc(p.branch) + ") " + esc(p.title)) +
         "</p><p class=\"msg\">" + message(p) + "</p></div>";
    // The reply form goes after a thread's last post: at the end of the list or when the next
    // element starts a new thread. For 7/0, 7/1, 6/0 it follows 7/1 and 6/0. The back() test must
    // come first, since it keeps (&p)[1] within the vector.
    if (&p == &posts.back() || (&p)[1].branch == "0") b += replyForm(page, p.no);
  }
  if (!b.empty()) b += "</div>";
  return b;
}

std::string newThreadForm(const RequestPage& page) {
  if (page.session().staffId.empty()) return "<p><a href=\"/login\">ログイン</a>すると投稿できます。</p>";
  return "<form method=\"post\" action=\"/board/post\" id=\"new-thread\">" + csrfField(page) +
         "<p><label>件名 <input name=\"title\" id=\"title\" size=\"40\"></label></p>"
         "<p><label>本文<br><textarea name=\"text\" id=\"text\" rows=\"4\" cols=\"60\"></textarea></label></p>"
         "<p><button id=\"post\">投稿</button></p></form>";
}

// The whole text must be a number above zero: "12" passes, while "12a", "", "0" and "-3" fail, as
// does a value too large for long.
bool number(const std::string& s, long& n) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && end == s.data() + s.size() && n > 0;
}

}  // namespace

void addBoardPages(httplib::Server& s) {
  // The subquery picks by number, not by count: with 57 as the highest number, 38 to 57 are shown,
  // and gaps mean fewer threads. On an empty board coalesce turns the Null maximum into 0, so the
  // comparison still has a value.
  s.Get("/board", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    if (!page.opened) return page.refuse(503, "データベースに接続できません。");
    // The latest 20 threads with their replies.
    std::vector<Post> posts = readPosts(
        page, u" and 番号 > (select coalesce(max(番号), 0) - 20 from 掲示板m where 区分 = " + boardLiteral() + u")");
    std::string notice = req.has_param("failed") ? "<p class=\"err\">投稿できませんでした。</p>" : "";
    page.html(u"board.asp", "掲示板", notice + newThreadForm(page) + threads(page, posts));
  });
  s.Get("/board/thread", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    long no = 0;
    if (!number(req.get_param_value("no"), no)) return page.refuse(400, "スレッド番号が正しくありません。");
    if (!page.opened) return page.refuse(503, "データベースに接続できません。");
    std::vector<Post> posts = readPosts(page, u" and 番号 = " + u16(std::to_string(no)));
    page.html(u"thread.asp", "掲示板 スレッド " + std::to_string(no), threads(page, posts));
  });
  s.Post("/board/post", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    if (!page.csrfChecked(req.get_param_value("csrf"))) return;
    if (page.session().staffId.empty()) return page.refuse(403, "投稿にはログインが必要です。");
    std::string thread = req.get_param_value("thread");
    long no = 0;
    // An empty thread field means a new thread; anything else has to parse as a number before the
    // component sees it.
    if (!thread.empty() && !number(thread, no)) return page.refuse(400, "スレッド番号が正しくありません。");
    if (!page.opened) return page.refuse(503, "データベースに接続できません。");
    std::vector<Variant> a{Variant(page.readWrite()), Variant(u16(settings().board)), Variant(u""),
                           Variant(u16(page.session().staffName)), Variant(u16(req.get_param_value("title"))),
                           Variant(u16(req.get_param_value("text"))), Variant(u16(thread))};
    bool ok = call(page.web, u"WebBrdAdd", a).toBool();
    if (!ok) {
      res.status = 409;
      return page.refuse(409, "投稿できませんでした。");
    }
    // The thread text has passed number() by now, so it is digits only and needs no encoding in
    // the address.
    page.redirect(thread.empty() ? "/board" : "/board/thread?no=" + thread);
  });
  // Every post as tab-separated lines (number, branch, title): for checks.
  s.Get("/board/export", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    if (!page.opened) return page.refuse(503, "データベースに接続できません。");
    std::string out;
    for (const Post& p : readPosts(page, u"")) {
      std::string title = p.title;
      // Separators inside a title become spaces, so a title can't add a field or a line to the
      // export.
      for (char& c : title)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      out += p.no + "\t" + p.branch + "\t" + title + "\n";
    }
    res.set_content(out, "text/plain; charset=utf-8");
  });
}

}  // namespace webapp
