/*
 * Carries every read, write and call on a host object from a member id to the function behind it.
 * A MemberTable numbers its entries by position; invoke looks up the entry, runs plain property
 * reads at once and passes the rest to invokeEntry, which checks kind, access and argument count.
 * After a successful write or call the window system is told. The code also keeps the event
 * handlers of each object and the per-thread state that unlocks design-time properties.
 */
#include "model_object.h"

#include "values.h"
#include "vorn/host/window_system.h"

namespace vorn::host {

namespace {
// A counter rather than a flag, so scopes can nest: with two open, closing the inner one goes from
// 2 to 1 and design mode stays on. Each thread counts separately.
thread_local int designDepth = 0;
}  // namespace

namespace {
constexpr std::u16string_view kArgNames[] = {u"arg1", u"arg2", u"arg3", u"arg4", u"arg5", u"arg6",
                                             u"arg7", u"arg8", u"arg9", u"arg10", u"arg11", u"arg12"};
constexpr std::u16string_view kIndexNames[] = {u"index1", u"index2", u"index3", u"index4"};

// Lists maxArgs parameters without marking which are optional. A method taking 1 to 2 arguments
// shows arg1 and arg2, and a property with one index shows index1; positions beyond the name
// arrays get the bare name.
MemberInfo describe(const MemberEntry& e) {
  const bool method = e.flags & kMethodMember;
  MemberInfo info{e.name, {}, ParamType::Variant};
  info.property = !method;
  info.writable = e.put != nullptr;
  for (int k = 0; k < e.maxArgs; ++k) {
    auto i = static_cast<size_t>(k);
    std::u16string_view name = method ? (i < std::size(kArgNames) ? kArgNames[i] : u"arg")
                                      : (i < std::size(kIndexNames) ? kIndexNames[i] : u"index");
    info.params.push_back({name, ParamType::Variant});
  }
  return info;
}
}  // namespace

MemberTable::MemberTable(std::u16string_view className, std::vector<MemberEntry> entries)
    : className_(className), entries_(std::move(entries)) {
  infos_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Ids start at 1 because 0 stands for the default member, and entry() subtracts the 1 again.
    // In the Recordset table Fields comes first, so it has id 1 and id 0 leads to it too.
    // Reordering members changes their ids.
    DispId id = static_cast<DispId>(i + 1);
    ids_.insert(entries_[i].name, id);
    if (entries_[i].flags & kIsDefault) default_ = id;
    infos_.push_back(describe(entries_[i]));
  }
}

DesignScope::DesignScope() noexcept { ++designDepth; }
DesignScope::~DesignScope() { --designDepth; }
bool DesignScope::active() noexcept { return designDepth > 0; }

namespace {
// 450 naming what the member takes and what it was given.
[[noreturn, gnu::cold, gnu::noinline]] void raiseCount(std::u16string_view owner, const MemberEntry& e, size_t given) {
  // A range appears only when the limits differ: a method taking 1 to 2 arguments that is given 3
  // reports "1 to 2 arguments expected, 3 given".
  std::string takes = e.minArgs == e.maxArgs ? std::to_string(e.maxArgs)
                                             : std::to_string(e.minArgs) + " to " + std::to_string(e.maxArgs);
  raise(err::kWrongArgCount, memberDetail(owner, e.name) + u": " + fromUtf8(takes) + u" arguments expected, " +
                                 fromUtf8(std::to_string(given)) + u" given");
}

[[noreturn, gnu::cold, gnu::noinline]] void raiseNoEntry(const ModelObject& o, DispId id) {
  raiseMemberNotFound(o, id == vorn::kDefaultMember ? std::u16string(u"(default)") : o.memberName(id));
}
}  // namespace

[[gnu::hot]] Variant ModelObject::invoke(DispId id, uint8_t kind, std::span<Variant> args) {
  const MemberEntry* e = cachedTable().entry(id);
  if (!e) raiseNoEntry(*this, id);
  // The common case first: a read or call with the arguments it takes.
  if (!(kind & kPut)) {
    auto n = static_cast<int>(args.size());
    // Methods are kept off this short path because they may change the object and must reach
    // notifyChanged. A property with an unexpected count also goes on, since its arguments may
    // belong to the object it yields.
    if (n >= e->minArgs && n <= e->maxArgs && !(e->flags & kMethodMember)) return e->get(*this, args);
  }
  // If this throws, notifyChanged is skipped.
  Variant result = invokeEntry(*e, kind, args);
  notifyChanged();
  return result;
}

// A write or a call may have changed what a desktop view shows.
void ModelObject::notifyChanged() {
  if (WindowSystem* ws = windowSystem()) ws->modelChanged(*this);
}

std::u16string ModelObject::memberName(DispId id) const {
  if (const MemberEntry* e = table().entry(id); e && id != vorn::kDefaultMember) return std::u16string(e->name);
  return Dispatch::memberName(id);
}

[[gnu::hot]] Variant ModelObject::invokeEntry(const MemberEntry& e, uint8_t kind, std::span<Variant> args) {
  if (kind & kPut) {
    // The last argument of a write is the value and those before it are indexes, so an empty span
    // has nothing to assign.
    if (args.empty()) raiseCount(className(), e, 0);
    if (e.flags & kMethodMember) raiseMemberNotFound(*this, e.name);
    std::span<Variant> idx = args.first(args.size() - 1);
    // Tested before the read-only check, so that rs.Fields("x") = v works although Fields has no
    // setter: one index exceeds maxArgs 0, and the index and value go together to the object
    // Fields yields.
    if (static_cast<int>(idx.size()) > e.maxArgs && e.maxArgs == 0 && e.get) {
      // obj.Prop(i) = v: the index belongs to the default member of Prop's object.
      Variant inner = e.get(*this, {});
      if (!inner.objectIf()) raiseCount(className(), e, idx.size());
      return inner.objectIf()->invoke(vorn::kDefaultMember, kPut, args);
    }
    if (!e.put) raiseReadOnly(memberDetail(className(), e.name));
    // Comes after the test for a missing setter, so a member that can never be written reports
    // read-only even inside a DesignScope.
    if ((e.flags & kDesignOnly) && !DesignScope::active()) raiseDesignOnly(memberDetail(className(), e.name));
    if (static_cast<int>(idx.size()) < e.minArgs || static_cast<int>(idx.size()) > e.maxArgs)
      raiseCount(className(), e, idx.size());
    e.put(*this, idx, args.back());
    return Variant();
  }
  int n = static_cast<int>(args.size());
  if (n < e.minArgs || n > e.maxArgs) {
    // Only a property without indexes forwards its arguments; methods and indexed properties
    // report the wrong count.
    if (!(e.flags & kMethodMember) && e.maxArgs == 0 && n > 0) {
      Variant inner = e.get(*this, {});
      if (!inner.objectIf()) raiseCount(className(), e, args.size());
      return inner.objectIf()->invoke(vorn::kDefaultMember, kGetOrCall, args);
    }
    raiseCount(className(), e, args.size());
  }
  return e.get(*this, args);
}

// Keeps at most one handler per event: a new one replaces the old, and an empty one removes it. An
// event name the class does not list raises an error even when the handler is empty.
void ModelObject::setHandler(std::u16string_view event, EventHandler handler) {
  for (std::u16string_view known : events()) {
    if (!namesEqual(known, event)) continue;
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == known) {
        if (handler) it->second = std::move(handler);
        else handlers_.erase(it);
        return;
      }
    }
    // Stores the view from events() and not the caller's, whose text may be gone after this call.
    if (handler) handlers_.emplace_back(known, std::move(handler));
    return;
  }
  raiseText(err::kInvalidProcedureCall,
            std::u16string(className()) + u" にイベント " + std::u16string(event) + u" はありません。");
}

bool ModelObject::fire(std::u16string_view event) {
  for (auto& [name, handler] : handlers_) {
    if (!namesEqual(name, event)) continue;
    // A copy keeps the handler alive if it replaces itself while running.
    EventHandler h = handler;
    // Holds a reference so the object outlives a handler that drops the last other one. The loop
    // returns right after the call, so it never continues over a list the handler may have
    // changed.
    Ref<Dispatch> keep(this);
    h(*this);
    return true;
  }
  return false;
}

bool ModelObject::hasHandler(std::u16string_view event) const noexcept {
  for (auto& h : handlers_)
    if (namesEqual(h.first, event)) return true;
  return false;
}

ModelObject* modelObject(Dispatch& d) noexcept { return dynamic_cast<ModelObject*>(&d); }

bool isModelObject(const Dispatch& object) noexcept {
  return dynamic_cast<const ModelObject*>(&object) != nullptr;
}

void setEventHandler(Dispatch& object, std::u16string_view event, EventHandler handler) {
  ModelObject* m = modelObject(object);
  if (!m) raiseText(err::kInvalidProcedureCall, u"イベントを設定できるのはフォーム モデルのオブジェクトだけです。");
  m->setHandler(event, std::move(handler));
}

// The scope closes when the function exits, also when put throws, so design mode does not leak
// into later writes.
void setDesignProperty(Dispatch& object, std::u16string_view name, const Variant& value) {
  DesignScope design;
  object.put(name, value);
}

}  // namespace vorn::host
