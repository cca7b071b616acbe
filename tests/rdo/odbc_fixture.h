// A fixture for tests of the ODBC backend on each ODBC case of the backend
// list (SQLite files through the SQLite3 driver, the PostgreSQL test
// server): a fresh database per test, skipped with the case's reason when
// it cannot run here.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "backends.h"
#include "platform/rdo/backend.h"
#include "vorn/automation/variant.h"

namespace vorn::rdo::testing {

inline std::vector<BackendCase> odbcCases() {
  std::vector<BackendCase> v;
  for (const BackendCase& c : backendCases())
    if (c.name != "sqlite") v.push_back(c);
  return v;
}

class OdbcCase : public ::testing::TestWithParam<BackendCase> {
 protected:
  void SetUp() override {
    const BackendCase& b = GetParam();
    if (std::string why = b.skipReason(); !why.empty()) GTEST_SKIP() << b.name << ": " << why;
    dir_ = freshTestDir("vorn-odbc");
    connect_ = b.freshDatabase(dir_);
    db_ = open();
  }
  void TearDown() override {
    db_.reset();
    if (!connect_.empty() && GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::unique_ptr<Connection> open(std::u16string_view more = {}) const {
    ConnectOptions o;
    o.connect = connect_ + std::u16string(more);
    return connect(o);
  }
  bool onPostgres() const { return GetParam().name == "postgresql"; }

  static void run(Connection& cn, std::u16string_view sql, const std::vector<Variant>& params = {}) {
    auto st = cn.prepare(sql);
    for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
    st->execute();
  }
  // The first column of every row.
  static std::vector<Variant> column(Connection& cn, std::u16string_view sql) {
    auto st = cn.prepare(sql);
    st->execute();
    std::vector<Variant> out;
    while (st->step()) out.push_back(st->value(0));
    return out;
  }

  std::filesystem::path dir_;
  std::u16string connect_;
  std::unique_ptr<Connection> db_;
};

}  // namespace vorn::rdo::testing
