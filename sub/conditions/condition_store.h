// What the SQL dialog's commands and the condition lists share: the
// messages, the message box they are shown in, the trimming of names and
// the array and list reads.
//
// Private to vornsub.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/automation/host.h"
#include "vorn/automation/safearray.h"

namespace vorn {
class VornSubCls;
}

#pragma GCC visibility push(hidden)

namespace vorn::conditions {

inline constexpr std::u16string_view kSaveFailed = u"検索条件の保存が出来ませんでした。";
inline constexpr std::u16string_view kNameOrSelection = u"新登録名を入力するか、置き換えする既存登録名を選択して下さい。";
inline constexpr std::u16string_view kListFull = u"既存登録名を削除しないとこれ以上追加登録出来ません。";
inline constexpr std::u16string_view kSelectToRename = u"名前を変更する既存登録名を選択して下さい。";
inline constexpr std::u16string_view kEnterNewName = u"新登録名を入力して下さい。";
inline constexpr std::u16string_view kSelectToDelete = u"削除する既存登録名を選択して下さい。";

// The layout of a `max` of 2 or more has the select list and the grouping.
inline bool fourPart(int16_t max) { return max > 1; }

// The message in a box with the exclamation icon, an OK button and the
// caption `title`; warn() beeps first.
void warnBox(std::u16string_view msg, const std::u16string& title);
void warn(std::u16string_view msg, const std::u16string& title);

// A name as the dialog takes it: blanks (also ideographic) at either end
// removed, so that a name of blanks only is no name.
std::u16string trimName(std::u16string_view s);

// Stores one part of condition `number` in section `pgm` of `prv`; false
// when it was not stored (also for a number that has no key).
bool storePart(std::u16string_view part, int32_t number, std::u16string value,
               std::u16string& prv, std::u16string& pgm);

// One command of the SQL dialog: the dialog is closed (CtlSQLDialog false)
// when the command starts, and finish() opens it again and gives the focus
// back to the control that had it (disabling a control takes the focus
// away). A command that fails leaves the dialog closed.
class DialogCommand {
 public:
  DialogCommand(VornSubCls& self, Variant& fm);
  void finish();

 private:
  VornSubCls& self_;
  Variant& fm_;
  HostObject focused_;
};

}  // namespace vorn::conditions

#pragma GCC visibility pop
