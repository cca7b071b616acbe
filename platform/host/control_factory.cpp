/*
 * Creates forms and controls from type names. Built-in kinds sit in a constant table, while those
 * registered at run time sit in a list guarded by a mutex; createControl searches the table first,
 * then the list. addControl builds on it and hands the new control to the form.
 */
#include "control_factory.h"

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "cell_grid.h"
#include "controls.h"
#include "data_control.h"
#include "data_grid.h"
#include "form.h"
#include "values.h"
#include "vorn/automation/ustring.h"

namespace vorn::host {

namespace {

struct Kind {
  std::u16string_view type;
  Ref<Control> (*create)();
};

// Gives every class a creator with the same signature, so that a plain function pointer can stand
// in the table.
template <class T>
Ref<Control> makeKind() {
  return Ref<Control>(make<T>());
}

constexpr Kind kKinds[] = {
    {u"CommandButton", &makeKind<CommandButton>}, {u"TextBox", &makeKind<TextBox>},
    {u"Label", &makeKind<Label>},                 {u"ComboBox", &makeKind<ComboBox>},
    {u"ListBox", &makeKind<ListBox>},             {u"Menu", &makeKind<MenuItem>},
    {u"Line", &makeKind<Line>},                   {u"Frame", &makeKind<Frame>},
    {u"PictureBox", &makeKind<PictureBox>},       {u"CellGrid", &makeKind<CellGrid>},
    {u"DataGrid", &makeKind<DataGrid>},           {u"DataControl", &makeKind<DataControl>},
    {u"DBCombo", &makeKind<DBCombo>},
};

// Kinds added by other libraries, guarded because libraries may load on
// any thread.
struct AddedKinds {
  std::mutex mutex;
  std::deque<std::pair<std::u16string, Ref<Control> (*)()>> kinds;  // a deque keeps the names in place
};
AddedKinds& addedKinds() {
  static AddedKinds* added = new AddedKinds;  // outlives every library unloading
  return *added;
}

}  // namespace

void addControlKind(std::u16string_view type, Ref<Control> (*create)()) {
  AddedKinds& a = addedKinds();
  std::lock_guard<std::mutex> lock(a.mutex);
  for (auto& k : a.kinds)
    if (namesEqual(k.first, type)) {
      // Only the factory changes; the stored name stays, so views handed out by controlTypes
      // remain valid.
      k.second = create;
      return;
    }
  a.kinds.emplace_back(std::u16string(type), create);
}

Ref<Control> createControl(std::u16string_view type) {
  // Built-in kinds win: a registered kind with the same name is listed by controlTypes but is not
  // created here.
  for (const Kind& k : kKinds)
    if (namesEqual(k.type, type)) return k.create();
  AddedKinds& a = addedKinds();
  Ref<Control> (*create)() = nullptr;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    for (const auto& k : a.kinds)
      if (namesEqual(k.first, type)) create = k.second;
  }
  // The factory runs after the lock is released. The mutex isn't recursive, so a constructor that
  // came back to addControlKind or createControl for an added kind would otherwise deadlock.
  return create ? create() : Ref<Control>();
}

std::u16string_view controlType(const Control& c) {
  // The class names are the type names.
  return c.className();
}

std::vector<std::u16string_view> controlTypes() {
  std::vector<std::u16string_view> out;
  for (const Kind& k : kKinds) out.push_back(k.type);
  AddedKinds& a = addedKinds();
  std::lock_guard<std::mutex> lock(a.mutex);
  for (const auto& k : a.kinds) out.push_back(k.first);  // the strings live as long as the process
  return out;
}

Ref<Dispatch> newForm(std::u16string_view name) {
  if (name.empty()) raiseText(err::kInvalidProcedureCall, u"フォームには名前が必要です。");
  return Ref<Dispatch>(make<Form>(std::u16string(name)));
}

// The form and the type are both checked before the form is touched, so an unknown type leaves it
// unchanged.
Ref<Dispatch> addControl(Dispatch& form, std::u16string_view type, std::u16string_view name, int32_t index) {
  Form* f = asForm(form);
  if (!f) raise(err::kTypeMismatch, u"Form");
  Ref<Control> c = createControl(type);
  if (!c) raiseText(err::kInvalidProcedureCall, u"コントロールの種類 " + std::u16string(type) + u" はありません。");
  f->add(c, name, index);
  return Ref<Dispatch>(c);
}

void setRecordsetProvider(Dispatch& dataControl, RecordsetProvider provider) {
  // The caller passes a general Dispatch; any object that isn't a DataControl is refused with a
  // type mismatch.
  auto* dc = dynamic_cast<DataControl*>(&dataControl);
  if (!dc) raise(err::kTypeMismatch, u"DataControl");
  dc->provider = std::move(provider);
}

}  // namespace vorn::host
