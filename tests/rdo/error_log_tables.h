// The caller's error log tables as docs/error_log.md gives them, for the
// tests of ErrRollBack on every backend.
#pragma once

#include <array>
#include <string_view>

namespace vorn::rdo::testing {

inline constexpr std::array<std::u16string_view, 3> kErrorLogTables = {
    u"CREATE TABLE SEQm (区分 VARCHAR(60) NOT NULL PRIMARY KEY, 番号 INTEGER NOT NULL)",
    u"CREATE TABLE MSGm (番号 INTEGER NOT NULL PRIMARY KEY, 日時 TIMESTAMP NOT NULL, 事業所cd VARCHAR(20), "
    u"担当cd VARCHAR(20), プログラム VARCHAR(60), タイトル VARCHAR(100), メッセージ VARCHAR(400), "
    u"エラー VARCHAR(2000), SQL文 VARCHAR(4000))",
    u"CREATE TABLE LOGm (番号 INTEGER NOT NULL PRIMARY KEY, 日時 TIMESTAMP NOT NULL, 事業所cd VARCHAR(20), "
    u"担当cd VARCHAR(20), プログラム VARCHAR(60), 区分 VARCHAR(20) NOT NULL, 内容 VARCHAR(400))",
};

}  // namespace vorn::rdo::testing
