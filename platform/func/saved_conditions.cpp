// DltPrvSQL: drops one saved search condition from the user's private INI
// file and from the caller's four arrays, and closes the gap behind it so
// that every later condition stays loadable under its name.
#include <string>

#include "ini_document.h"
#include "ini_file.h"
#include "vornfunc_impl.h"
#include "vorn/automation/error.h"
#include "vorn/func/saved_conditions.h"
#include "vorn/text/dos_path.h"

namespace vorn {

namespace {

using conditions::kAllKeys;
using conditions::kMaxSaved;
using conditions::kNameKey;
using conditions::savedKey;

bool isSaved(const func::IniDocument& doc, std::u16string_view section, int32_t number) {
  auto key = savedKey(kNameKey, number);
  if (!key) return false;
  auto name = doc.get(section, *key, false);
  return name && !name->empty();
}

// Condition `from` takes the place of `to`: every part key is copied, and a
// part that `from` lacks is removed at `to`.
bool moveSaved(func::IniDocument& doc, std::u16string_view section, int32_t from, int32_t to) {
  for (std::u16string_view part : kAllKeys) {
    std::u16string src = *savedKey(part, from), dst = *savedKey(part, to);
    if (auto v = doc.get(section, src, false)) {
      if (!doc.set(section, dst, *v)) return false;
    } else {
      doc.remove(section, dst);
    }
  }
  return true;
}

// The file: `number` goes, the conditions behind it up to the end of the
// list (the first number without a name) move down one, and the keys of the
// last of them go.
bool dropFromFile(func::IniDocument& doc, std::u16string_view section, int32_t number) {
  int32_t last = number;
  while (last + 1 < kMaxSaved && isSaved(doc, section, last + 1)) ++last;
  for (int32_t m = number; m < last; ++m)
    if (!moveSaved(doc, section, m + 1, m)) return false;
  for (std::u16string_view part : kAllKeys) doc.remove(section, *savedKey(part, last));
  return true;
}

// An array: the elements behind `ix` move down one and the last becomes
// empty. An array that does not hold `ix` is left alone.
void dropFromArray(SafeArray& a, int32_t ix) {
  if (a.dims() != 1 || ix < a.lbound() || ix > a.ubound()) return;
  for (int32_t i = ix; i < a.ubound(); ++i) a.set(i, a.get(i + 1));
  a.set(a.ubound(), Variant(u""));
}

}  // namespace

void VornFuncImpl::DltPrvSQL(int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo,
                             SafeArray& qg, int16_t& ix, std::u16string& prv, std::u16string& pgm,
                             std::u16string& title) {
  (void)title;  // the caller's caption: a failure is raised for the caller to show
  const int32_t number = int32_t{ix} - qmax - 1;
  if (number < 0 || number >= kMaxSaved) return;  // a program's own condition, or no key of its own

  auto result = func::editIniFile(
      text::hostPath(prv), [&](func::IniDocument& doc) { return dropFromFile(doc, pgm, number); }, false);
  // No folder: no file, nothing stored to drop.
  if (result != func::IniWriteResult::Stored && result != func::IniWriteResult::NoFolder)
    raise(err::kPathFileAccess, prv);

  dropFromArray(qw, ix);
  dropFromArray(qo, ix);
  if (max > 1) {
    dropFromArray(qf, ix);
    dropFromArray(qg, ix);
  }
}

}  // namespace vorn
