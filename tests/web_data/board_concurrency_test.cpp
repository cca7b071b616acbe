// Posts made at the same moment, on every backend: 8 threads and, apart,
// 4 processes (vornctl scripts) post 50 messages each to one board, every
// second one a reply. Every call answers true; the board then holds one
// row per call, no two rows share board, number and branch, thread numbers
// run 1..n and branches 0..k without gaps, and every row of a thread has
// the thread's latest stamp.
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "web_fixture.h"

namespace vorn::rdo::testing {
namespace {

constexpr int kPosts = 50;

// Post i of a worker: even posts open threads; post 2k+1 replies to thread
// k+1, which exists by then (the worker has opened k+1 threads itself, so
// at least k+1 are stored).
std::u16string replyOf(int i) { return i % 2 ? fromUtf8(std::to_string(i / 2 + 1)) : u""; }
std::u16string messageOf(int worker, int i) { return fromUtf8("w" + std::to_string(worker) + "-" + std::to_string(i)); }

class BoardConcurrency : public WebDataTest {
 protected:
  // What the board must hold after `workers` workers posted kPosts each.
  void expectWholeBoard(int workers) {
    auto rows = boardRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(workers * kPosts));
    std::set<std::u16string> messages;
    std::map<int32_t, std::vector<const BoardRow*>> threads;
    for (const auto& r : rows) {
      EXPECT_TRUE(messages.insert(textOf(r.message)).second) << "stored twice: " << toUtf8(textOf(r.message));
      threads[r.no].push_back(&r);
    }
    for (int w = 0; w < workers; ++w)
      for (int i = 0; i < kPosts; ++i) EXPECT_EQ(messages.count(messageOf(w, i)), 1u) << toUtf8(messageOf(w, i));
    ASSERT_EQ(threads.size(), static_cast<size_t>(workers * kPosts / 2));
    int32_t expectNo = 1;
    for (const auto& [no, posts] : threads) {
      EXPECT_EQ(no, expectNo++);  // no gap, no duplicate (rows come ordered by number and branch)
      for (size_t b = 0; b < posts.size(); ++b) {
        EXPECT_EQ(posts[b]->branch, static_cast<int32_t>(b)) << "thread " << no;
        EXPECT_EQ(posts[b]->latest, posts.back()->latest) << "thread " << no;
      }
    }
  }
};

TEST_P(BoardConcurrency, EightThreadsPostingAtOnce) {
  constexpr int kThreads = 8;
  std::vector<int> stored(kThreads, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < kThreads; ++w)
    workers.emplace_back([&, w] {
      Ref<Dispatch> web = make<VornWebCls>();
      Ref<Dispatch> page = pageConnection();
      for (int i = 0; i < kPosts; ++i) {
        std::vector<Variant> a{Variant(Ref<Dispatch>(page)), Variant(u"並行"), Variant(u""),        Variant(u"担当"),
                               Variant(u"題"),                Variant(messageOf(w, i)), Variant(replyOf(i))};
        if (web->call(u"WebBrdAdd", a).toBool()) ++stored[static_cast<size_t>(w)];
      }
      call(*page, u"Close");
    });
  for (auto& t : workers) t.join();
  for (int w = 0; w < kThreads; ++w) EXPECT_EQ(stored[static_cast<size_t>(w)], kPosts) << "worker " << w;
  expectWholeBoard(kThreads);
}

TEST_P(BoardConcurrency, FourProcessesPostingAtOnce) {
  constexpr int kProcesses = 4;
  registerLibs({"libvornweb.so"});
  std::string command = "(";
  for (int w = 0; w < kProcesses; ++w) {
    auto script = dir_ / ("poster" + std::to_string(w) + ".vs");
    std::ofstream out(script);
    out << "new web VornWeb.VornWebCls\nnew cn VornRdo.Connection\n";
    out << "call cn Open 's:" << toUtf8(connect_) << "'\n";
    for (int i = 0; i < kPosts; ++i)
      out << "call web WebBrdAdd $cn s:並行 s: s:担当 s:題 s:" << toUtf8(messageOf(w, i)) << " s:" << toUtf8(replyOf(i))
          << "\n";
    out << "call cn Close\n";
    out.close();
    command += std::string(VORN_VORNCTL) + " --registry " + (dir_ / "components.ini").string() + " script " +
               script.string() + " > " + script.string() + ".out 2>&1 & ";
  }
  command += "wait)";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int w = 0; w < kProcesses; ++w) {
    std::ifstream in(dir_ / ("poster" + std::to_string(w) + ".vs.out"));
    std::string line;
    int stored = 0, calls = 0;
    while (std::getline(in, line)) {
      if (line.find("\"method\":\"WebBrdAdd\"") == std::string::npos) continue;
      ++calls;
      if (line.find("\"result\":{\"type\":\"Bool\",\"value\":true}") != std::string::npos) ++stored;
    }
    EXPECT_EQ(calls, kPosts) << "process " << w;
    EXPECT_EQ(stored, kPosts) << "process " << w;
  }
  expectWholeBoard(kProcesses);
}

INSTANTIATE_TEST_SUITE_P(Backends, BoardConcurrency, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
