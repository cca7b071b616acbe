// The backends the conformance suite runs on, each with what it takes to
// give a test a fresh empty database and what is known to differ on it.
//
// The suite (backend_suite_test.cpp) runs every one of its tests on every
// case of backendCases(); a case that cannot run on this machine (no
// driver, no server) is skipped with its reason. Tests read the quirks
// below, never a backend's name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::rdo::testing {

// What legitimately differs between backends.
struct Quirks {
  // A statement that runs for many seconds, for the query timeout.
  std::u16string_view slowStatement =
      u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 500000000) SELECT count(*) FROM c";
};

struct BackendCase {
  // Names the case in test names ("sqlite", "sqlite-odbc", "postgresql").
  std::string name;
  // Why the case cannot run here; "" when it can.
  std::function<std::string()> skipReason;
  // A connect string to a fresh, empty database. `dir` is an empty folder
  // of the test's own, removed after the test.
  std::function<std::u16string(const std::filesystem::path& dir)> freshDatabase;
  // Removes what freshDatabase made outside `dir` (a server database or
  // schema); may be empty.
  std::function<void(const std::u16string& connect)> dropDatabase;
  // A connect string that fails to connect and carries PWD=<password>.
  std::function<std::u16string(const std::filesystem::path& dir, std::u16string_view password)> failingConnect;
  Quirks quirks;
};

const std::vector<BackendCase>& backendCases();

inline void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

// `s` with everything but letters and digits replaced by "_" (test and folder names).
std::string safeName(std::string s);
// Names a parameterized test after its backend case.
inline std::string caseName(const ::testing::TestParamInfo<BackendCase>& info) { return safeName(info.param.name); }
// An empty folder of the running test's own: `prefix`-<pid>-<test name>.
std::filesystem::path freshTestDir(std::string_view prefix);

}  // namespace vorn::rdo::testing
