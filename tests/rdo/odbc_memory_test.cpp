// A big result is stepped through, not loaded: walking 200,000 rows keeps
// the process's resident memory nearly flat. Both drivers would hold the
// whole result (some 60 MiB here) after execute without the keys the
// backend adds to the connect string.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "odbc_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_ASAN 1
#endif
#endif

namespace vorn::rdo::testing {
namespace {

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

class OdbcMemory : public OdbcCase {};

TEST_P(OdbcMemory, WalkingABigResultKeepsMemoryFlat) {
#ifdef VORN_ASAN
  GTEST_SKIP() << "the address sanitizer holds freed memory back, so resident memory tells nothing here";
#endif
  constexpr int32_t kRows = 200000;
  run(*db_, u"CREATE TABLE big (id INTEGER, name VARCHAR(40), note TEXT)");
  if (onPostgres()) {
    run(*db_, u"INSERT INTO big SELECT i, 'name ' || i, repeat('x', 200) FROM generate_series(1, ?) i", {kRows});
  } else {
    run(*db_,
        u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
        u"INSERT INTO big SELECT i, 'name ' || i, replace(hex(zeroblob(100)), '0', 'x') FROM c",
        {kRows});
  }

  const size_t before = residentBytes();
  size_t peak = before;
  auto st = db_->prepare(u"SELECT id, name, note FROM big ORDER BY id");
  st->execute();
  int32_t rows = 0;
  size_t noteUnits = 0;
  while (st->step()) {
    ++rows;
    EXPECT_EQ(st->value(0).toI4(), rows);
    st->value(1);
    noteUnits += st->value(2).stringIf()->size();
    if (rows % 10000 == 0) peak = std::max(peak, residentBytes());
  }
  peak = std::max(peak, residentBytes());
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(noteUnits, size_t{200} * kRows);
  // Generous: a few MiB of buffers and allocator slack, far below the
  // result's own size.
  EXPECT_LT(peak - before, size_t{24} << 20) << "grew by " << ((peak - before) >> 20) << " MiB";
}

INSTANTIATE_TEST_SUITE_P(Odbc, OdbcMemory, ::testing::ValuesIn(odbcCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
