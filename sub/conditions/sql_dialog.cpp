// The SQL dialog: CtlSQLDialog closes and opens it around a command, and its
// three commands save the owner form's current condition under a new name or
// over a selected one (AddPrvSQL), rename a saved condition (RenamePrvSQL)
// and delete one (DltPrvSQL).
//
// The dialog's list holds the saved names only: its entry j is entry
// qmax + 1 + j of the owner form's list and of the caller's arrays, and
// condition number j in the private INI file. The commands let errors of
// their own calls reach the caller (the dialog then stays closed); a
// condition that cannot be stored is reported with the save-failure message
// and the command goes on.
#include <algorithm>

#include "condition_store.h"
#include "vorn/automation/tolerant.h"
#include "vorn/func/saved_conditions.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int16_t kDefaultPointer = 0;
constexpr int16_t kHourglass = 11;

// A new name is refused once the dialog lists this many names: `qsys` \ 2 + 1,
// and never more than the two-digit numbers can hold.
int32_t capacity(int16_t qsys) { return std::min<int32_t>(qsys / 2 + 1, conditions::kMaxSaved); }

std::u16string trimmedNewName(const HostObject& f) {
  f["TextNew"]["Text"] = Variant(conditions::trimName(f["TextNew"]["Text"].str()));
  return f["TextNew"]["Text"].str();
}

}  // namespace

void VornSubCls::CtlSQLDialog(Variant& fm, VBool& ena) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  const bool on = static_cast<bool>(ena);
  region.step([&] { f["MousePointer"] = Variant(on ? kDefaultPointer : kHourglass); });
  for (const char* name : {"ComboSQL", "TextNew", "CmdOK", "CmdName", "CmdDlt", "CmdCancel"})
    region.step([&] { f[name]["Enabled"] = Variant(on); });
}

void VornSubCls::AddPrvSQL(Variant& fm, Variant& fmown, int16_t& max, int16_t& qmax, int16_t& qsys, SafeArray& qf,
                           SafeArray& qw, SafeArray& qo, SafeArray& qg, std::u16string& prv, std::u16string& pgm,
                           std::u16string& title) {
  auto hold = keepAlive();
  conditions::DialogCommand command(*this, fm);
  HostObject f = ObjectOf(fm);
  std::u16string name = trimmedNewName(f);
  if (f["ComboSQL"]["ListIndex"].i32() == -1 && name.empty()) {
    conditions::warn(conditions::kNameOrSelection, title);
    command.finish();
    return;
  }

  int16_t dix = 0;
  if (!name.empty()) {
    // A new entry behind the last; a selection in the list is ignored.
    HostObject own = ObjectOf(fmown);
    int32_t next = own["ComboSQL"]["ListCount"].i32();
    if (f["ComboSQL"]["ListCount"].i32() >= capacity(qsys) || next - qmax - 1 >= conditions::kMaxSaved) {
      conditions::warn(conditions::kListFull, title);
      command.finish();
      return;
    }
    dix = static_cast<int16_t>(next);
    own["ComboSQL"]["AddItem"].call({Variant(name)});
    f["ComboSQL"]["AddItem"].call({Variant(name)});
  } else {
    // Over the selected entry, under the name it has.
    dix = static_cast<int16_t>(qmax + f["ComboSQL"]["ListIndex"].i32() + 1);
  }
  this->SetUserSQL(fm, fmown, max, qmax, qf, qw, qo, qg, dix, prv, pgm, title);
  command.finish();
}

void VornSubCls::RenamePrvSQL(Variant& fm, Variant& fmown, int16_t& qmax, std::u16string& prv, std::u16string& pgm,
                              std::u16string& title) {
  auto hold = keepAlive();
  conditions::DialogCommand command(*this, fm);
  HostObject f = ObjectOf(fm);
  const int32_t selected = f["ComboSQL"]["ListIndex"].i32();
  if (selected == -1) {
    conditions::warn(conditions::kSelectToRename, title);
    command.finish();
    return;
  }
  std::u16string name = trimmedNewName(f);
  if (name.empty()) {
    conditions::warn(conditions::kEnterNewName, title);
    command.finish();
    return;
  }
  const int32_t entry = qmax + selected + 1;
  if (!conditions::storePart(conditions::kNameKey, entry - qmax - 1, name, prv, pgm))
    conditions::warn(conditions::kSaveFailed, title);
  ObjectOf(fmown)["ComboSQL"]["List"](entry) = Variant(name);
  f["ComboSQL"]["List"](selected) = Variant(name);
  command.finish();
}

void VornSubCls::DltPrvSQL(Variant& fm, Variant& fmown, int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw,
                           SafeArray& qo, SafeArray& qg, std::u16string& prv, std::u16string& pgm,
                           std::u16string& title) {
  auto hold = keepAlive();
  conditions::DialogCommand command(*this, fm);
  HostObject f = ObjectOf(fm);
  if (f["ComboSQL"]["ListIndex"].i32() == -1) {
    conditions::warn(conditions::kSelectToDelete, title);
    command.finish();
    return;
  }
  HostObject own = ObjectOf(fmown);
  const int32_t doomed = qmax + f["ComboSQL"]["ListIndex"].i32() + 1;
  const int32_t last = own["ComboSQL"]["ListCount"].i32() - 1;

  // Each entry behind it moves down one, its name taken from the dialog's
  // list, which still holds every name.
  for (int32_t i = doomed + 1; i <= last; ++i) {
    int16_t to = static_cast<int16_t>(i - 1), from = static_cast<int16_t>(i);
    this->MoveUserSQL(fm, max, qmax, qf, qw, qo, qg, to, from, prv, pgm, title);
  }
  // The entry now doubled at the end goes from the file; a removal that
  // cannot be stored is reported as a failed save.
  int16_t end = static_cast<int16_t>(std::max(last, doomed));
  try {
    funcs().DltPrvSQL(max, qmax, qf, qw, qo, qg, end, prv, pgm, title);
  } catch (const AutomationError&) {
    conditions::warn(conditions::kSaveFailed, title);
  }
  own["ComboSQL"]["RemoveItem"].call({Variant(doomed)});
  f["ComboSQL"]["RemoveItem"].call({Variant(f["ComboSQL"]["ListIndex"].i32())});
  command.finish();
}

}  // namespace vorn
