// Fixture of the web component's data tests: a registration file with the
// common functions and the data-access library, a fresh database of the
// backend case holding the board table of examples/web/board_table.sql,
// and late-bound helpers that read like a page's script.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends.h"
#include "components/registry_fixture.h"
#include "support/ini_files.h"
#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"
#include "vorn/registry/registry.h"
#include "vorn/web/vornweb.h"

namespace vorn::rdo::testing {

inline Variant call(Dispatch& o, std::u16string_view name, std::vector<Variant> args = {}) {
  return o.call(name, args);
}
// rs("column"): the value through the record set's default member.
inline Variant column(Dispatch& rs, std::u16string_view name) {
  std::vector<Variant> a{Variant(name)};
  return rs.invoke(kDefaultMember, kGetOrCall, a).valueOf();
}
// A column's text; "<null>" for Null.
inline std::u16string textOf(const Variant& v) { return v.isNull() ? u"<null>" : v.toStr(); }
inline bool isNothing(const Variant& v) {
  const auto* o = v.getIf<Ref<Dispatch>>();
  return o && !*o;
}

// The statements of a SQL file: comments dropped, split at ";".
inline std::vector<std::u16string> sqlStatements(const std::string& file) {
  std::ifstream in(file);
  std::string line, text;
  while (std::getline(in, line)) text += line.substr(0, line.find("--")) + "\n";
  std::vector<std::u16string> out;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ';'))
    if (part.find_first_not_of(" \r\n\t") != std::string::npos) out.push_back(fromUtf8(part));
  return out;
}

struct BoardRow {
  std::u16string board, date, time;
  int32_t no = 0, branch = 0;
  Variant name, title;
  int32_t link = 0;
  Variant message;
  std::u16string latest;
};

class WebDataTest : public vorn::testing::RegistryFixture, public ::testing::WithParamInterface<BackendCase> {
 protected:
  void SetUp() override {
    if (std::string why = GetParam().skipReason(); !why.empty()) GTEST_SKIP() << GetParam().name << ": " << why;
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so", "libvornrdo.so"});
    connect_ = GetParam().freshDatabase(dir_);
    cn_ = openConnection(connect_);
    for (const auto& sql : sqlStatements(std::string(VORN_SOURCE_DIR) + "/examples/web/board_table.sql")) exec(sql);
  }
  void TearDown() override {
    if (cn_) call(*cn_, u"Close");
    cn_ = {};
    if (!connect_.empty() && GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    if (!dir_.empty()) RegistryFixture::TearDown();
  }

  void exec(std::u16string_view sql) { call(*cn_, u"Execute", {Variant(sql)}); }
  // A record-set connection of the page's own, made as a page makes it.
  Ref<Dispatch> pageConnection() const {
    Ref<Dispatch> c = registry::CreateObject(u"VornRdo.Connection");
    call(*c, u"Open", {Variant(connect_)});
    return c;
  }
  // Every row of the board table, ordered by board, number and branch.
  std::vector<BoardRow> boardRows() {
    Ref<Dispatch> rs = call(*cn_, u"OpenResultset", {Variant(u"select * from 掲示板m order by 区分, 番号, 枝番")}).toObject();
    std::vector<BoardRow> rows;
    while (!rs->get(u"EOF").toBool()) {
      rows.push_back({textOf(column(*rs, u"区分")), textOf(column(*rs, u"日付")), textOf(column(*rs, u"時間")),
                      column(*rs, u"番号").toI4(), column(*rs, u"枝番").toI4(), column(*rs, u"担当者"),
                      column(*rs, u"タイトル"), column(*rs, u"リンク").toI4(), column(*rs, u"メッセージ"),
                      textOf(column(*rs, u"最新"))});
      call(*rs, u"MoveNext");
    }
    call(*rs, u"Close");
    return rows;
  }

  std::u16string connect_;
  Ref<Dispatch> cn_;
};

}  // namespace vorn::rdo::testing
