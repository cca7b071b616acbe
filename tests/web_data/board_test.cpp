// WebBrdAdd on every backend: numbering, replies, the header lines and
// markers, texts stored exactly as typed, and hostile input that stays text.
#include <regex>

#include "web_fixture.h"

namespace vorn::rdo::testing {
namespace {

// Posts go through page_, a connection of its own beside the fixture's cn_, and the tests then
// read the stored rows back with boardRows().
class Board : public WebDataTest {
 protected:
  void SetUp() override {
    WebDataTest::SetUp();
    // When the base class skips the test no connection is made. page_ then stays empty, which is
    // why TearDown asks before closing.
    if (!IsSkipped()) page_ = pageConnection();
  }
  void TearDown() override {
    if (page_) call(*page_, u"Close");
    page_ = {};
    WebDataTest::TearDown();
  }
  // The parameters are ordered by how often the tests vary them, message and reply number first;
  // the call itself wants board, fl, name, title, message and reply number. An empty text4 opens a
  // new thread.
  bool post(std::u16string_view text3, std::u16string_view text4 = u"", std::u16string_view text1 = u"山田",
            std::u16string_view text2 = u"題", std::u16string_view kb = u"総務", Variant fl = Variant(u"")) {
    return call(*web_, u"WebBrdAdd",
                {Variant(Ref<Dispatch>(page_)), Variant(kb), fl, Variant(text1), Variant(text2), Variant(text3),
                 Variant(text4)})
        .toBool();
  }
  // Writes a row directly, past WebBrdAdd, to set up numbers and branches at will. The board name
  // is pasted between quotes, so it must not contain one. The old default stamp makes an untouched
  // row easy to tell.
  void seed(std::u16string_view kb, int no, int branch, std::u16string_view latest = u"2000.01.0100:00:00") {
    exec(u"insert into 掲示板m (区分, 日付, 時間, 番号, 枝番, 担当者, タイトル, リンク, メッセージ, 最新) values ('" +
         std::u16string(kb) + u"', '2000.01.01', '00:00:00', " + fromUtf8(std::to_string(no)) + u", " +
         fromUtf8(std::to_string(branch)) + u", 'x', 'x', 0, 'x', '" + std::u16string(latest) + u"')");
  }
  // Keeps the last match, which is the highest branch as long as the rows come ordered by branch.
  // The board is not compared, and a row with this number must exist. The result points into rows
  // and is valid only until rows is assigned again.
  static const BoardRow& last(const std::vector<BoardRow>& rows, int no) {
    const BoardRow* r = nullptr;
    for (const auto& row : rows)
      if (row.no == no) r = &row;
    return *r;
  }

  Ref<Dispatch> web_ = make<VornWebCls>();
  Ref<Dispatch> page_;
};

TEST_P(Board, NumbersNewThreadsAndRepliesAndStampsTheThread) {
  ASSERT_TRUE(post(u"最初の投稿"));
  auto rows = boardRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].no, 1);
  EXPECT_EQ(rows[0].branch, 0);
  EXPECT_TRUE(std::regex_match(toUtf8(rows[0].date), std::regex(R"(\d{4}\.\d{2}\.\d{2})")));
  EXPECT_TRUE(std::regex_match(toUtf8(rows[0].time), std::regex(R"(\d{2}:\d{2}:\d{2})")));
  // The stamp is date and time joined without a blank, 10 + 8 = 18 characters, as in
  // 2000.01.0100:00:00.
  EXPECT_EQ(rows[0].latest, rows[0].date + rows[0].time);
  EXPECT_EQ(rows[0].latest.size(), 18u);

  exec(u"delete from 掲示板m");
  // The highest number on this board is 7, so the next thread must be 8: neither 4, which would
  // fill the gap, nor 21, which would follow the other board.
  seed(u"総務", 3, 0);
  seed(u"総務", 3, 1);
  seed(u"総務", 3, 2);
  seed(u"総務", 7, 0);
  seed(u"経理", 20, 0);  // another board's numbers do not count
  ASSERT_TRUE(post(u"新しいスレッド"));
  rows = boardRows();
  EXPECT_EQ(last(rows, 8).branch, 0);
  // The blanks around the 3 are trimmed. Thread 3 holds branches 0 to 2, so the reply becomes
  // branch 3.
  ASSERT_TRUE(post(u"返信", u" 3 "));
  rows = boardRows();
  const BoardRow& reply = last(rows, 3);
  EXPECT_EQ(reply.branch, 3);
  // A reply moves its stamp to every row of the thread, the three seeded ones included.
  for (const auto& r : rows)
    if (r.board == u"総務" && r.no == 3) {
      EXPECT_EQ(r.latest, reply.date + reply.time) << r.branch;
    }
  for (const auto& r : rows)
    if (r.no == 7 || r.no == 20) {
      EXPECT_EQ(r.latest, u"2000.01.0100:00:00");  // other threads untouched
    }

  // A reply to a thread that does not exist, or to no number at all, writes nothing.
  const size_t before = boardRows().size();
  EXPECT_FALSE(post(u"返信", u"4"));
  EXPECT_FALSE(post(u"返信", u"20"));  // thread 20 is on the other board
  EXPECT_FALSE(post(u"返信", u"3; delete from 掲示板m"));
  EXPECT_EQ(boardRows().size(), before);
  // fl is accepted and not used.
  EXPECT_TRUE(post(u"fl", u"", u"山田", u"題", u"総務", Variant(int16_t{99})));
  rows = boardRows();
  // The last thread was 8, so 9 also shows that the refused replies used up no number.
  EXPECT_EQ(last(rows, 9).branch, 0);
}

TEST_P(Board, HeaderLinesMarkersAndDatedTitlesShapeTheRow) {
  // The first line may name the author, the second the title, in either case of letters; the third
  // is a separator. The header is cut off only when a fourth line follows. With two or three lines
  // the name and title are taken but the message stays whole, and a single line is plain text.
  struct Case {
    std::u16string name, title, message;
    std::u16string wantName, wantTitle, wantMessage;
    int link;
    std::u16string wantDate;  // "" when the post's own date
  } cases[] = {
      {u"山田", u"題", u"HD  : 佐藤 \r\nSub : 件名 \r\n区切り\r\n本文\r\n二行目", u"佐藤", u"件名", u"本文\r\n二行目", 0, u""},
      {u"山田", u"題", u"hd  :佐藤\r\n本文", u"佐藤", u"題", u"hd  :佐藤\r\n本文", 0, u""},
      {u"山田", u"題", u"hd  :佐藤\r\nsub :件名\r\n区切りだけ", u"佐藤", u"件名", u"hd  :佐藤\r\nsub :件名\r\n区切りだけ", 0, u""},
      {u"山田", u"題", u"hd  :佐藤のみ", u"山田", u"題", u"hd  :佐藤のみ", 0, u""},
      {u"山田", u"題", u"@HTTP://Example.COM/Ａ", u"山田", u"題", u"http://example.com/ａ", 1, u""},
      {u"山田", u"#2026.01.05 新年の会", u"本文", u"山田", u"新年の会", u"本文", 2, u"2026.01.05"},
      {u"山田", u"#見出し", u"@LINK", u"山田", u"見出し", u"link", 2, u""},
      {u"山田", u"2026.02.03", u"本文", u"山田", u"2026.02.03", u"本文", 0, u"2026.02.03"},
      {u"  山田  ", u"  題  ", u"  本文  ", u"山田", u"題", u"本文", 0, u""},
  };
  int no = 0;
  // A leading "@" in the message is removed, the rest lower-cased and the link set to 1. A leading
  // "#" in the title is removed too and sets 2, even if the message has its "@". A date after the
  // "#" leaves the title and dates the post; without the "#" it dates the post but stays in the
  // title.
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.message));
    ASSERT_TRUE(post(c.message, u"", c.name, c.title));
    auto rows = boardRows();
    // Each case opens one thread on the same board, so its number is its place in the table.
    const BoardRow& r = last(rows, ++no);
    EXPECT_EQ(textOf(r.name), c.wantName);
    EXPECT_EQ(textOf(r.title), c.wantTitle);
    EXPECT_EQ(textOf(r.message), c.wantMessage);
    EXPECT_EQ(r.link, c.link);
    // A dated post loses its time of day: 2026.01.05 is stamped 2026.01.0500:00:00.
    if (!c.wantDate.empty()) {
      EXPECT_EQ(r.date, c.wantDate);
      EXPECT_EQ(r.time, u"00:00:00");
      EXPECT_EQ(r.latest, c.wantDate + u"00:00:00");
    }
  }
}

TEST_P(Board, HostileTextIsStoredExactlyAsTyped) {
  const std::u16string hostile[] = {
      u"O'Reilly's ''quoted'' text",
      u"'); delete from 掲示板m; --",
      u"x' or '1'='1",
      u"/* comment */ select * from 掲示板m -- tail",
      u"back\\slash \\' and ; semicolons;;",
      u"\"double\" `back` 'single'",
  };
  for (const auto& text : hostile) {
    SCOPED_TRACE(toUtf8(text));
    ASSERT_TRUE(post(text, u"", text, text, text));  // the board name too
    auto rows = boardRows();
    const BoardRow* found = nullptr;
    // Each text is also the name of its board, so the row is looked up by that name, compared
    // character by character.
    for (const auto& r : rows)
      if (r.board == text) found = &r;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->no, 1);  // a board of its own: the text did not widen the numbering query
    EXPECT_EQ(textOf(found->name), text);
    EXPECT_EQ(textOf(found->message), text);
  }
  // One row per text is left, so no delete inside a text has run.
  EXPECT_EQ(boardRows().size(), std::size(hostile));
}

TEST_P(Board, AConnectionThatCannotExecuteGivesFalse) {
  // No connection, a closed one and a missing table all end in false, not in an error raised to
  // the caller.
  EXPECT_FALSE(call(*web_, u"WebBrdAdd",
                    {Variant(Ref<Dispatch>()), Variant(u"総務"), Variant(u""), Variant(u"a"), Variant(u"b"),
                     Variant(u"c"), Variant(u"")})
                   .toBool());
  call(*page_, u"Close");
  EXPECT_FALSE(post(u"閉じた接続"));
  // A fresh connection is needed here, or the next post would fail because of the closed one and
  // say nothing about the missing table.
  page_ = pageConnection();
  exec(u"drop table 掲示板m");
  EXPECT_FALSE(post(u"表がない"));
}

TEST_P(Board, AnyConnectionWithExecuteServes) {
  // The data-access layer's own rdoConnection has Execute and transactions too.
  ASSERT_TRUE(call(*web_, u"WebBrdAdd",
                   {Variant(Ref<Dispatch>(cn_)), Variant(u"総務"), Variant(u""), Variant(u"山田"), Variant(u"題"),
                    Variant(u"rdoConnection"), Variant(u"")})
                  .toBool());
  auto rows = boardRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(textOf(rows[0].message), u"rdoConnection");
}

INSTANTIATE_TEST_SUITE_P(Backends, Board, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
