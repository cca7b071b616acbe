// WebBrdAdd: one post to the bulletin board table "掲示板m" through the
// page's own connection, reached late-bound (Execute, and on its record
// sets EOF, rs("column"), Close; BeginTrans, CommitTrans and RollbackTrans
// when it has them).
//
// Numbering is the highest number read plus one, so two posts at the same
// moment could read the same number. Each post is therefore one
// transaction, and the board's unique index on (区分, 番号, 枝番) turns a
// clash into a failed insert; a post whose transaction meets a clash, a
// busy database or a serialisation failure is rolled back and numbered
// again from a fresh read, a bounded number of times. The texts enter the
// statements as literals with every single quote doubled, the numbers as
// numbers this code made, so no typed text changes a statement.
#include <chrono>
#include <ctime>
#include <optional>
#include <random>
#include <thread>

#include "board/board_post.h"
#include "vorn/automation/error.h"
#include "vorn/web/vornweb.h"
#include "web_text.h"

namespace vorn {

namespace {

constexpr int kAttempts = 40;

std::u16string literal(std::u16string_view text) {
  std::u16string out(1, u'\'');
  for (char16_t c : text) {
    out.push_back(c);
    if (c == u'\'') out.push_back(u'\'');
  }
  out.push_back(u'\'');
  return out;
}

std::u16string number(int32_t n) { return fromUtf8(std::to_string(n)); }

// The local date "yyyy.mm.dd" and time "hh:mm:ss" of now.
std::pair<std::u16string, std::u16string> stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char d[16], h[16];
  std::strftime(d, sizeof d, "%Y.%m.%d", &tm);
  std::strftime(h, sizeof h, "%H:%M:%S", &tm);
  return {fromUtf8(d), fromUtf8(h)};
}

// A failure that another attempt may not meet: a unique-index clash
// (class 23), a serialisation failure or deadlock (class 40), a busy
// database (HYT00).
bool worthRetrying(const AutomationError& e) {
  const std::string& s = e.sqlState();
  return s.starts_with("23") || s.starts_with("40") || s == "HYT00";
}

struct Request {
  std::u16string board, name, title, message;
  std::optional<int32_t> thread;  // a reply's thread number
};

class Board {
 public:
  explicit Board(Ref<Dispatch> cn) : cn_(std::move(cn)) {}

  // One attempt: returns when the post is stored, throws what failed.
  void post(const Request& r) {
    transaction_ = begin();
    try {
      auto [date, time] = stamp();
      auto [no, branch] = numberOf(r);
      web::BoardPost p = web::parseBoardPost(r.name, r.title, r.message, std::move(date), std::move(time));
      execute(u"insert into 掲示板m (区分, 日付, 時間, 番号, 枝番, 担当者, タイトル, リンク, メッセージ) values (" +
              literal(r.board) + u", " + literal(p.date) + u", " + literal(p.time) + u", " + number(no) + u", " +
              number(branch) + u", " + literal(p.name) + u", " + literal(p.title) + u", " + number(p.link) + u", " +
              literal(p.message) + u")");
      execute(u"update 掲示板m set 最新 = " + literal(p.date + p.time) + u" where 区分 = " + literal(r.board) +
              u" and 番号 = " + number(no));
      if (transaction_) cn_->call(u"CommitTrans");
    } catch (const AutomationError&) {
      rollback();
      throw;
    }
  }

 private:
  // BeginTrans when the connection has it; a connection without
  // transactions posts without one (the unique index still refuses a clash).
  bool begin() {
    try {
      cn_->call(u"BeginTrans");
      return true;
    } catch (const AutomationError& e) {
      if (e.number() == err::kMemberNotFound) return false;
      throw;
    }
  }
  void rollback() noexcept {
    if (!transaction_) return;
    try {
      cn_->call(u"RollbackTrans");
    } catch (...) {
    }
  }

  Variant execute(const std::u16string& sql) {
    Variant text(sql);
    return cn_->call(u"Execute", std::span<Variant>(&text, 1));
  }

  static Variant field(Dispatch& rs, std::u16string_view name) {
    Variant key{std::u16string(name)};
    return rs.invoke(kDefaultMember, kGetOrCall, std::span<Variant>(&key, 1)).valueOf();
  }

  // 番号 and 枝番 of the new post, from the first row of the board (a new
  // thread) or of the thread (a reply).
  std::pair<int32_t, int32_t> numberOf(const Request& r) {
    std::u16string sql = u"select 番号, 枝番 from 掲示板m where 区分 = " + literal(r.board);
    sql += r.thread ? u" and 番号 = " + number(*r.thread) + u" order by 枝番 desc" : u" order by 番号 desc, 枝番 desc";
    Ref<Dispatch> rs = execute(sql).toObject();
    if (!rs) raise(err::kNoObject, u"Recordset");
    std::pair<int32_t, int32_t> n{1, 0};
    if (rs->get(u"EOF").toBool()) {
      rs->call(u"Close");
      if (r.thread) raiseText(1, u"返信先のスレッドがありません。");
      return n;
    }
    if (r.thread) n = {field(*rs, u"番号").toI4(), field(*rs, u"枝番").toI4() + 1};
    else n = {field(*rs, u"番号").toI4() + 1, 0};
    rs->call(u"Close");
    return n;
  }

  Ref<Dispatch> cn_;
  bool transaction_ = false;
};

void pause(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  int most = 1 << std::min(attempt, 6);  // up to 64 ms
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + static_cast<int>(random() % static_cast<unsigned>(most))));
}

}  // namespace

VBool VornWebCls::WebBrdAdd(Variant& cn, Variant& kb, Variant&, Variant& text1, Variant& text2, Variant& text3,
                            Variant& text4) {
  auto hold = keepAlive();
  try {
    Request r{kb.toStr(), text1.toStr(), text2.toStr(), text3.toStr(), std::nullopt};
    if (std::u16string t = web::trimmed(text4.toStr()); !t.empty()) r.thread = Variant(t).toI4();
    Ref<Dispatch> connection = cn.toObject();
    if (!connection) return VBool(false);
    Board board(std::move(connection));
    for (int attempt = 0;; ++attempt) {
      try {
        board.post(r);
        return VBool(true);
      } catch (const AutomationError& e) {
        if (attempt + 1 >= kAttempts || !worthRetrying(e)) return VBool(false);
      }
      pause(attempt);
    }
  } catch (const AutomationError&) {
    return VBool(false);
  }
}

}  // namespace vorn
