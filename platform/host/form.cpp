/*
 * Holds a form's controls and turns names into calls on them or on the form's own members. add
 * gives each distinct name one slot, holding either a lone control or a control array; idOf turns
 * the name into an id and invoke uses that id to reach the slot, while lower ids go to the member
 * table. The form also keeps its geometry, visibility and active control, firing Resize and Show
 * itself and reporting shows, hides and focus to the runtime. Controls, font and collection can
 * outlive the form through references held elsewhere, so they are detached when it goes.
 */
#include "form.h"

#include <algorithm>

#include "runtime_impl.h"
#include "values.h"
#include "vorn/host/errors.h"
#include "vorn/host/window_system.h"

namespace vorn::host {

namespace {

[[noreturn]] void raiseBadControl(std::u16string text) {
  throw AutomationError(err::kInvalidProcedureCall, std::move(text));
}

// Accepts 0 to 15 and 99; 16 to 98 and negative values are refused.
bool validMousePointer(int16_t p) { return (p >= 0 && p <= 15) || p == 99; }

}  // namespace

// --- ControlArray ---

Control* ControlArray::element(int32_t index) const noexcept {
  // The binary search relies on the ascending order that insert keeps. With elements 0, 2 and 5,
  // index 3 lands on 5, whose index differs, so the result is null; indexes may have gaps.
  auto it = std::lower_bound(elements_.begin(), elements_.end(), index,
                             [](const Ref<Control>& c, int32_t i) { return c->index() < i; });
  return it != elements_.end() && (*it)->index() == index ? it->get() : nullptr;
}

Control& ControlArray::at(int32_t index) const {
  Control* c = element(index);
  if (!c) raiseNoElement(name_, index);
  return *c;
}

// Sorts by the control's own index, so the control must be attached with its index before it comes
// here, as Form::add does. Duplicates are not checked here; add refuses them first.
void ControlArray::insert(Ref<Control> c) {
  auto it = std::lower_bound(elements_.begin(), elements_.end(), c->index(),
                             [](const Ref<Control>& e, int32_t i) { return e->index() < i; });
  elements_.insert(it, std::move(c));
}

// LBound and UBound read the first and last element, which are the lowest and highest index thanks
// to the sorted order. They need at least one element: add creates an array only together with its
// first control.
const MemberTable& ControlArray::table() const {
  static const MemberTable t =
      TableBuilder<ControlArray>(u"ControlArray")
          .indexed(u"Item", 1, 1,
                   [](ControlArray& s, std::span<Variant> i) {
                     return Variant(Ref<Dispatch>(&s.at(toIndex(i[0]))));
                   },
                   [](ControlArray& s, std::span<Variant> i, const Variant& v) {
                     // invoke takes a span of writable arguments, so the constant value is copied
                     // first.
                     Variant arg = v;
                     s.at(toIndex(i[0])).invoke(vorn::kDefaultMember, kPut, std::span<Variant>(&arg, 1));
                   },
                   kIsDefault)
          .ro(u"Count", [](ControlArray& s) { return Variant(static_cast<int16_t>(s.elements().size())); })
          .ro(u"LBound", [](ControlArray& s) { return Variant(static_cast<int16_t>(s.elements().front()->index())); })
          .ro(u"UBound", [](ControlArray& s) { return Variant(static_cast<int16_t>(s.elements().back()->index())); })
          .build();
  return t;
}

// --- ControlsCollection ---

Form& ControlsCollection::form() const {
  // The form's destructor detaches this object, so a collection still held afterwards fails here
  // instead of reaching a dead form.
  if (!form_) raise(err::kNoObject, u"Controls");
  return *form_;
}

const MemberTable& ControlsCollection::table() const {
  static const MemberTable t =
      TableBuilder<ControlsCollection>(u"Controls")
          .indexed(u"Item", 1, 1,
                   [](ControlsCollection& s, std::span<Variant> i) {
                     Form& f = s.form();
                     // A string finds a lone control or a whole control array. Anything else is
                     // taken as a position, from 0, in the order the controls were added, where
                     // array elements count one by one.
                     if (const std::u16string* name = i[0].stringIf()) {
                       if (Control* c = f.find(*name)) return Variant(Ref<Dispatch>(c));
                       if (ControlArray* a = f.array(*name)) return Variant(Ref<Dispatch>(a));
                       throw AutomationError(errors::kControlNotFound,
                                             u"コントロール '" + *name + u"' が見つかりません。");
                     }
                     int32_t k = toIndex(i[0]);
                     // The sign is tested before the cast, which would turn -1 into a huge
                     // unsigned number.
                     if (k < 0 || static_cast<size_t>(k) >= f.controls().size())
                       raiseSubscript(u"Controls(" + numberText(k) + u")");
                     return Variant(Ref<Dispatch>(f.controls()[static_cast<size_t>(k)]));
                   },
                   nullptr, kIsDefault)
          .ro(u"Count", [](ControlsCollection& s) { return Variant(static_cast<int16_t>(s.form().controls().size())); })
          .build();
  return t;
}

// --- Form ---

Form::Form(std::u16string name)
    : name_(std::move(name)), font_(make<Font>(static_cast<FontOwner*>(this))), controlsObject_(make<ControlsCollection>(this)) {
  // Runs in the constructor body, so the name, font and collection already exist when the window
  // system sees the form.
  if (WindowSystem* ws = windowSystem()) ws->formCreated(*this);
}

Form::~Form() {
  // The window system is told first, while the controls are still in place.
  if (WindowSystem* ws = windowSystem()) ws->formDestroyed(*this);
  clearControls();
  controlsObject_->detach();
  font_->detach();
}

void Form::clearControls() noexcept {
  // Each control is detached before the references are dropped, because one held elsewhere lives
  // on without its form. The active control is let go without a LostFocus event.
  for (auto& c : controls_) c->detach();
  controls_.clear();
  slots_.clear();
  slotNames_.clear();
  slotIndex_.clear();
  active_.reset();
}

std::span<const std::u16string_view> Form::events() const {
  static constexpr std::u16string_view kEvents[] = {u"Load", u"Unload", u"Resize", u"Show"};
  return kEvents;
}

// A control cannot take the name of a form member (add refuses it), so the
// two lookups never both match: the controls, named far more often, first.
DispId Form::idOf(std::u16string_view name) const {
  // Hashed once and used for both lookups.
  uint64_t hash = NameIndex::hashOf(name);
  // Slot 3 gets the id kSlotBase + 3. Slots are numbered in the order their names were added, and
  // clearControls starts again from 0, so an id kept across a rebuild may mean another control.
  if (int32_t slot = slotIndex_.find(name, hash); slot != NameIndex::kNone) return kSlotBase + slot;
  return cachedTable().idOf(name, hash);
}

std::u16string Form::memberName(DispId id) const {
  if (id >= kSlotBase && static_cast<size_t>(id - kSlotBase) < slotNames_.size())
    return slotNames_[static_cast<size_t>(id - kSlotBase)];
  return ModelObject::memberName(id);
}

Variant Form::invoke(DispId id, uint8_t kind, std::span<Variant> args) {
  if (id < kSlotBase) return ModelObject::invoke(id, kind, args);
  size_t k = static_cast<size_t>(id - kSlotBase);
  // An id taken before a rebuild can lie past the end if the form now has fewer slots.
  if (k >= slots_.size()) raise(err::kMemberNotFound);
  // Reading a plain control runs nothing: no copy needed.
  if (const Slot& s = slots_[k]; s.single && !(kind & kPut) && args.empty()) return Variant(Ref<Dispatch>(s.single));
  // A copy: a handler run by the member may rebuild the form meanwhile.
  // The name is for messages raised before anything runs.
  Slot slot = slots_[k];
  return invokeSlot(slot, slotNames_[k], kind, args);
}

// Reading a slot yields the control, the array or one element; writing goes on to the default
// member of a control. For a write the new value is the last argument, after an index if there is
// one.
Variant Form::invokeSlot(const Slot& slot, std::u16string_view name, uint8_t kind, std::span<Variant> args) {
  if (slot.single) {
    if (kind & kPut) {
      // One argument is the value alone; more means an index was given to a control that is not an
      // array.
      if (args.size() != 1) raiseNotArray(name);
      return slot.single->invoke(vorn::kDefaultMember, kPut, args);
    }
    if (!args.empty()) raiseNotArray(name);
    return Variant(Ref<Dispatch>(slot.single));
  }
  if (kind & kPut) {
    // Here a single argument is the value without an index, so no element is chosen. With two, the
    // first picks the element and subspan(1) passes on only the value.
    if (args.size() == 1) raiseNeedIndex(name);
    if (args.size() != 2) raise(err::kWrongArgCount, name);
    Control& c = slot.array->at(toIndex(args[0]));
    return c.invoke(vorn::kDefaultMember, kPut, args.subspan(1));
  }
  if (args.empty()) return Variant(Ref<Dispatch>(slot.array));
  if (args.size() != 1) raise(err::kWrongArgCount, name);
  return Variant(Ref<Dispatch>(&slot.array->at(toIndex(args[0]))));
}

// An index of -1 places a lone control, 0 or more an element of a control array. All the refusals
// come before attach, so a refused control leaves the form as it was.
void Form::add(Ref<Control> control, std::u16string_view name, int32_t index) {
  std::u16string where = u"フォーム " + name_ + u" のコントロール " + std::u16string(name);
  if (name.empty()) raiseBadControl(u"フォーム " + name_ + u" に名前のないコントロールは置けません。");
  if (index < -1 || index > 32767) raiseBadControl(where + u": インデックスは 0 から 32767 です。");
  if (table().idOf(name) != kUnknownMember)
    raiseBadControl(where + u": フォームのメンバと同じ名前は使えません。");
  if (int32_t at = slotIndex_.find(name); at != NameIndex::kNone) {
    Slot& s = slots_[static_cast<size_t>(at)];
    // Refuses both clashes: any control joining the name of a lone one, and a lone control taking
    // the name of an array.
    if (s.single || index < 0) raiseBadControl(where + u": 名前が重複しています。");
    if (s.array->element(index)) raiseBadControl(where + u"(" + numberText(index) + u"): インデックスが重複しています。");
    // Comparing with the first element is enough, since each later one had to pass this same test.
    if (s.array->elements().front()->className() != control->className())
      raiseBadControl(where + u": コントロール配列の要素は同じ種類でなければなりません。");
    control->attach(this, std::u16string(name), index);
    s.array->insert(control);
  } else {
    control->attach(this, std::u16string(name), index);
    Slot s;
    if (index < 0) {
      s.single = control;
    } else {
      s.array = make<ControlArray>(std::u16string(name));
      s.array->insert(control);
    }
    // The size before push_back is the position the new slot will take. The index, slots_ and
    // slotNames_ must grow together, as idOf, memberName and invoke use one number for all of
    // them.
    slotIndex_.insert(name, static_cast<int32_t>(slots_.size()));
    slots_.push_back(std::move(s));
    slotNames_.emplace_back(name);
  }
  // Moved only now because the code above still needs the reference. This list has an entry for
  // each control, slots_ one for each name: a lone A with B(0) and B(1) makes three controls and
  // two slots.
  controls_.push_back(std::move(control));
}

// Also null when the name belongs to a control array, whose slot has no lone control; array()
// finds that one.
Control* Form::find(std::u16string_view name) const noexcept {
  int32_t at = slotIndex_.find(name);
  return at == NameIndex::kNone ? nullptr : slots_[static_cast<size_t>(at)].single.get();
}

Control* Form::find(std::u16string_view name, int32_t index) const noexcept {
  if (index < 0) return find(name);
  ControlArray* a = array(name);
  return a ? a->element(index) : nullptr;
}

ControlArray* Form::array(std::u16string_view name) const noexcept {
  int32_t at = slotIndex_.find(name);
  return at == NameIndex::kNone ? nullptr : slots_[static_cast<size_t>(at)].array.get();
}

// --- geometry ---

float Form::left() const { return windowState_ == 2 ? 0.0f : normal_.left; }
float Form::top() const { return windowState_ == 2 ? 0.0f : normal_.top; }
// In window state 2 the form reports position 0, 0 and the size of the screen. normal_ keeps its
// own rectangle meanwhile, so the earlier values return with another state.
float Form::width() const {
  if (windowState_ != 2) return normal_.width;
  return static_cast<float>(runtime().screenWidth());
}
float Form::height() const {
  if (windowState_ != 2) return normal_.height;
  return static_cast<float>(runtime().screenHeight());
}

void Form::checkSizable() const {
  // Position and size can be written only in state 0; states 1 and 2 refuse it.
  if (windowState_ != 0) raiseCannotSize(name_);
}

void Form::setLeft(float v) {
  checkSizable();
  normal_.left = v;
}

void Form::setTop(float v) {
  checkSizable();
  normal_.top = v;
}

void Form::setWidth(float v) {
  checkSizable();
  if (v < 0) raiseInvalidValue(name_ + u".Width = " + numberText(v));
  // Writing the same width fires no Resize.
  if (v == normal_.width) return;
  normal_.width = v;
  resized();
}

void Form::setHeight(float v) {
  checkSizable();
  if (v < 0) raiseInvalidValue(name_ + u".Height = " + numberText(v));
  if (v == normal_.height) return;
  normal_.height = v;
  resized();
}

void Form::move(std::span<Variant> a) {
  // Works on a copy, so an argument that fails to convert or a refused size leaves the form where
  // it was. Arguments not given keep their present values.
  Rect r = normal_;
  if (given(a, 0)) r.left = toSingle(a[0]);
  if (given(a, 1)) r.top = toSingle(a[1]);
  if (given(a, 2)) r.width = toSingle(a[2]);
  if (given(a, 3)) r.height = toSingle(a[3]);
  checkSizable();
  if (r.width < 0 || r.height < 0) raiseInvalidValue(name_ + u".Move");
  // A change of both width and height fires Resize once, and a change of position alone fires
  // none. The new rectangle is stored before the event, so a handler reads the new values.
  bool sized = r.width != normal_.width || r.height != normal_.height;
  normal_ = r;
  if (sized) resized();
}

void Form::setWindowState(int16_t state) {
  if (state < 0 || state > 2) raiseInvalidValue(name_ + u".WindowState = " + numberText(state));
  if (state == windowState_) return;
  windowState_ = state;
  // Fires on each change of state, also between 0 and 1, where the reported width and height stay
  // the same.
  resized();
}

void Form::resized() { fire(u"Resize"); }

// --- visibility and focus ---

void Form::show(bool modal) {
  // Only a modal show is refused on a visible form; showing it again without modal goes on and
  // fires Show once more.
  if (modal && visible_)
    throw AutomationError(errors::kAlreadyShown, u"フォームは既に表示されているため、モーダルで表示できません。 (" + name_ + u")");
  Runtime& rt = runtime();
  // Loading comes before the form is marked visible, and a form already loaded is not loaded
  // again.
  if (!loaded_) rt.impl().loadForm(*this);
  visible_ = true;
  rt.impl().noteShown(*this, modal);
  // visible_ is set by now, so the handler sees the form as visible. If it hides the form itself,
  // the test below skips the second hide.
  fire(u"Show");
  // A modal dialog returns once the user has closed it.
  if (modal && visible_) hide();
}

void Form::hide() {
  visible_ = false;
  // Hiding works without a current runtime; the flag is cleared and nobody is told.
  if (Runtime* rt = currentRuntime()) rt->impl().noteHidden(*this);
}

void Form::focus() {
  if (!visible_ || !enabled) raiseCannotFocus(name_);
  // The form becomes active; its last active control keeps the focus.
  runtime().impl().noteFocus(*this, active_.get());
}

void Form::setActive(Control* c) {
  // Holds the old control while active_ is replaced, so that it can still receive its LostFocus.
  Ref<Control> previous = active_;
  active_ = Ref<Control>(c);
  runtime().impl().noteFocus(*this, c);
  // Setting the same control again still reports the focus to the runtime, but posts no events.
  // Otherwise LostFocus is posted before GotFocus; a null c leaves only the first.
  if (previous.get() == c) return;
  if (previous) previous->postFocusEvent(u"LostFocus");
  if (c) c->postFocusEvent(u"GotFocus");
}

void Form::dropFocus(Control* c) {
  // A control that does not have the focus changes nothing.
  if (active_.get() != c) return;
  // c is still used after active_ lets go of it, so it must be held elsewhere, as controls_ does.
  active_.reset();
  if (Runtime* rt = currentRuntime()) {
    rt->impl().noteFocusLost(c);
    c->postFocusEvent(u"LostFocus");
  }
}

void Form::resetToDesign() {
  // The controls go first because the designer adds them anew, and add refuses names still in use.
  // The fields below are set directly, so no Resize fires and the window state cannot refuse the
  // change. The visible and loaded flags are not touched.
  clearControls();
  normal_ = Rect{};
  windowState_ = 0;
  caption.clear();
  mousePointer = 0;
  enabled = true;
  tag.clear();
  backColor = static_cast<int32_t>(0x8000000Fu);
  // The font is replaced, not reset: a reference held elsewhere keeps the old object, which no
  // longer reports to this form.
  font_->detach();
  font_ = make<Font>(static_cast<FontOwner*>(this));
  if (designer_) {
    // The scope object spans the designer_ call and ends with the block, even if designer_ throws.
    DesignScope design;
    designer_(*this);
  }
}

// Built on the first call and shared by all forms, so each accessor takes its form as an argument.
// Writes go through the setters where a check or an event is needed, and straight to the field
// otherwise.
const MemberTable& Form::table() const {
  static const MemberTable t =
      TableBuilder<Form>(u"Form")
          .ro(u"Name", [](Form& s) { return Variant(s.name()); })
          .rw(u"Caption", [](Form& s) { return Variant(s.caption); },
              [](Form& s, const Variant& v) { s.caption = toText(v); }, kPersist)
          .rw(u"Left", [](Form& s) { return Variant(s.left()); }, [](Form& s, const Variant& v) { s.setLeft(toSingle(v)); },
              kPersist)
          .rw(u"Top", [](Form& s) { return Variant(s.top()); }, [](Form& s, const Variant& v) { s.setTop(toSingle(v)); },
              kPersist)
          .rw(u"Width", [](Form& s) { return Variant(s.width()); },
              [](Form& s, const Variant& v) { s.setWidth(toSingle(v)); }, kPersist)
          .rw(u"Height", [](Form& s) { return Variant(s.height()); },
              [](Form& s, const Variant& v) { s.setHeight(toSingle(v)); }, kPersist)
          .rw(u"WindowState", [](Form& s) { return Variant(s.windowState()); },
              [](Form& s, const Variant& v) { s.setWindowState(toShort(v)); }, kPersist)
          .rw(u"MousePointer", [](Form& s) { return Variant(s.mousePointer); },
              [](Form& s, const Variant& v) {
                int16_t p = toShort(v);
                if (!validMousePointer(p)) raiseInvalidValue(s.name() + u".MousePointer = " + numberText(p));
                s.mousePointer = p;
              },
              kPersist)
          .rw(u"Enabled", [](Form& s) { return Variant(s.enabled); },
              [](Form& s, const Variant& v) { s.enabled = toFlag(v); }, kPersist)
          .rw(u"BackColor", [](Form& s) { return Variant(s.backColor); },
              [](Form& s, const Variant& v) { s.backColor = toLong(v); }, kPersist)
          .ro(u"Font", [](Form& s) { return Variant(Ref<Dispatch>(&s.font())); }, kPersist)
          .rw(u"FontSize", [](Form& s) { return Variant(s.font().size()); },
              [](Form& s, const Variant& v) { s.font().setSize(toSingle(v)); })
          .rw(u"Tag", [](Form& s) { return Variant(s.tag); }, [](Form& s, const Variant& v) { s.tag = toText(v); },
              kPersist)
          .rw(u"Visible", [](Form& s) { return Variant(s.visible()); },
              [](Form& s, const Variant& v) {
                // Setting Visible to true takes the full path of a show that is not modal, with
                // loading and the Show event.
                if (toFlag(v)) s.show(false);
                else s.hide();
              })
          .ro(u"Controls", [](Form& s) { return Variant(Ref<Dispatch>(s.controlsObject_)); }, kIsDefault)
          .ro(u"Count", [](Form& s) { return Variant(static_cast<int16_t>(s.controls().size())); })
          .method(u"Show", 0, 2,
                  [](Form& s, std::span<Variant> a) {
                    // Without an argument the form is shown as not modal; values other than 0 and
                    // 1 are refused.
                    int16_t modal = given(a, 0) ? toShort(a[0]) : int16_t{0};
                    if (modal != 0 && modal != 1) raise(err::kInvalidProcedureCall, s.name() + u".Show");
                    s.show(modal == 1);
                  })
          .method(u"Hide", 0, 0, [](Form& s, std::span<Variant>) { s.hide(); })
          .ro(u"ActiveControl", [](Form& s) { return Variant(Ref<Dispatch>(s.activeControl())); })
          .method(u"SetFocus", 0, 0, [](Form& s, std::span<Variant>) { s.focus(); })
          .method(u"Move", 1, 4, [](Form& s, std::span<Variant> a) { s.move(a); })
          .method(u"Refresh", 0, 0, [](Form& s, std::span<Variant>) { ++s.refreshCount; })
          .build();
  return t;
}

// Null when the object is something other than a form.
Form* asForm(Dispatch& d) noexcept { return dynamic_cast<Form*>(&d); }

Form& formOf(const Variant& v) {
  // d lets go of its reference on return, so the result lasts only while v or another holder keeps
  // the form alive.
  Ref<Dispatch> d = v.toObject();
  Form* f = asForm(*d);
  if (!f) raise(err::kTypeMismatch, u"Form");
  return *f;
}

}  // namespace vorn::host
