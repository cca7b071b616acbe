// What query and entry execution share: the messages of the search, the
// trimming of condition boxes, and the checks that reject a statement (a
// condition box naming a table, a placeholder '? left in the statement, a
// `;` that would start a second statement).
//
// Private to vornsub.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorn/automation/host.h"

// Declared before the hidden region: the class itself is exported.
namespace vorn {
class VornSubCls;
}

#pragma GCC visibility push(hidden)

namespace vorn::forms {

inline constexpr std::u16string_view kSearching = u"条件検索中...";
inline constexpr std::u16string_view kTableNamed = u"検索条件の指定にテーブル指定は出来ません。";
inline constexpr std::u16string_view kPlaceholderLeft = u"検索条件の指定に '?' のままのものがあります。";
inline constexpr std::u16string_view kConditionRejected = u"検索条件の指定に誤りがあります。";

// Leading and trailing blanks (U+0020) removed.
std::u16string trimSpaces(std::u16string_view s);

// Whether the condition, lower-cased, contains "from" anywhere (also inside
// a longer word): conditions may not name a table.
bool namesTable(std::u16string_view condition);

// Whether the statement still holds the placeholder "'?".
bool holdsPlaceholder(std::u16string_view statement);

// Whether the statement holds a `;` outside quotes and comments, as any
// database the scanner knows reads them: one statement runs, never a
// second one a condition box adds.
bool holdsSeparator(std::u16string_view statement);

// The first of TextSQL(0) .. TextSQL(smax) whose text names a table, or -1.
// Reading a box that is not there fails.
int32_t boxNamingTable(const HostObject& f, int16_t smax);

// Trims the text of TextSQL(i) and stores it back.
void trimBox(const HostObject& f, int16_t i);

// NolMsg and ErrMsg on the form's LabelMsg, through the class's own methods.
void showNormal(VornSubCls& self, const HostObject& f, std::u16string_view msg);
void showError(VornSubCls& self, const HostObject& f, std::u16string_view msg);

}  // namespace vorn::forms

#pragma GCC visibility pop
