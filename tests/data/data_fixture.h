// Fixture of the object-model tests: a fresh database on each backend of
// the conformance list, opened through the engine as a late-bound caller
// opens it, and small helpers that read like the callers' code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "backends.h"
#include "vorn/automation/dispatch.h"
#include "vorn/rdo/rdo.h"

namespace vorn::rdo::testing {

// Late-bound conveniences: name-based calls with plain arguments.
inline Variant call(Dispatch& o, std::u16string_view name, std::vector<Variant> args = {}) {
  return o.call(name, args);
}
inline Variant get(Dispatch& o, std::u16string_view name, std::vector<Variant> args = {}) {
  return o.get(name, args);
}
inline Ref<Dispatch> obj(const Variant& v) { return v.toObject(); }
// rs(key): the column's value through the result set's default member.
inline Variant col(Dispatch& rs, const Variant& key) {
  std::vector<Variant> a{key};
  return rs.invoke(kDefaultMember, kGetOrCall, a).valueOf();
}

class DataTest : public ::testing::TestWithParam<BackendCase> {
 protected:
  void SetUp() override {
    const BackendCase& b = GetParam();
    if (std::string why = b.skipReason(); !why.empty()) GTEST_SKIP() << b.name << ": " << why;
    dir_ = freshTestDir("vorn-data");
    connect_ = b.freshDatabase(dir_);
    cn_ = open();
  }
  void TearDown() override {
    if (cn_) call(*cn_, u"Close");
    cn_ = {};
    if (!connect_.empty() && GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // engine.rdoEnvironments(0).OpenConnection("", 1, False, connect)
  Ref<Dispatch> open(bool readOnly = false) const {
    Ref<Dispatch> env = obj(get(*engine(), u"rdoEnvironments", {Variant(int16_t{0})}));
    return obj(call(*env, u"OpenConnection", {Variant(u""), Variant(int16_t{1}), Variant(readOnly), Variant(connect_)}));
  }
  void exec(std::u16string_view sql) { call(*cn_, u"Execute", {Variant(sql)}); }
  Ref<Dispatch> query(std::u16string_view sql) { return obj(call(*cn_, u"OpenResultset", {Variant(sql)})); }
  // The table of the walk tests: five rows, one kind per column.
  void makeItems() {
    exec(u"CREATE TABLE items (code VARCHAR(8) NOT NULL PRIMARY KEY, name VARCHAR(40), qty INTEGER, "
         u"price NUMERIC(12,2), day DATE)");
    exec(u"INSERT INTO items VALUES ('A001', '鉛筆', 10, 55.50, '2026-12-01')");
    exec(u"INSERT INTO items VALUES ('A002', 'ノート', 3, 120.00, '2026-12-02')");
    exec(u"INSERT INTO items VALUES ('A003', '消しゴム', NULL, 80.25, '2026-12-03')");
    exec(u"INSERT INTO items VALUES ('B001', '定規', 7, 210.00, NULL)");
    exec(u"INSERT INTO items VALUES ('B002', 'はさみ', 1, 480.00, '2026-12-05')");
  }
  std::vector<std::u16string> codes(Dispatch& rs) {
    std::vector<std::u16string> out;
    while (!get(rs, u"EOF").toBool()) {
      out.push_back(col(rs, Variant(u"code")).toStr());
      call(rs, u"MoveNext");
    }
    return out;
  }

  std::filesystem::path dir_;
  std::u16string connect_;
  Ref<Dispatch> cn_;
};

}  // namespace vorn::rdo::testing
