// ModelObject: the base of every object of the in-memory host model.
//
// Each class describes its members once, in a MemberTable built by
// TableBuilder: for every member its name, a getter (or the method body),
// an optional setter, how many index (or call) arguments it takes and a few
// flags. Lookup is one hash probe on the case-folded name; invoking checks
// the call kind and the argument count and calls the function. So every
// object answers misses, read-only writes and wrong argument counts the same
// way:
//   unknown member                 438
//   write to a read-only property  383 (382 for design-time properties)
//   wrong number of arguments      450
// A property without index arguments that is given some passes them on to
// the default member of the object it yields (fm.Controls(3) is
// fm.Controls.Item(3), rs.Fields("code") is rs.Fields.Item("code")).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/name_index.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/model.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

class ModelObject;

using Getter = Variant (*)(ModelObject&, std::span<Variant>);
using Putter = void (*)(ModelObject&, std::span<Variant>, const Variant&);

enum MemberFlag : uint8_t {
  kMethodMember = 1,  // a method: invoked with kGet or kMethod, never written
  kDesignOnly = 2,    // writable only while a form is being built
  kPersist = 4,       // part of the object's saved state (JSON dump and load)
  kIsDefault = 8, // the member used when none is named (DispId 0)
};

struct MemberEntry {
  std::u16string_view name;
  Getter get = nullptr;
  Putter put = nullptr;
  int8_t minArgs = 0;
  int8_t maxArgs = 0;
  uint8_t flags = 0;
};

class VORNHOST_INTERNAL MemberTable {
 public:
  MemberTable(std::u16string_view className, std::vector<MemberEntry> entries);

  std::u16string_view className() const noexcept { return className_; }
  DispId idOf(std::u16string_view name) const noexcept { return idOf(name, NameIndex::hashOf(name)); }
  // As idOf, with the name's NameIndex::hashOf already computed.
  DispId idOf(std::u16string_view name, uint64_t hash) const noexcept {
    DispId id = ids_.find(name, hash);
    return id == NameIndex::kNone ? kUnknownMember : id;
  }
  // The entry of `id`; id 0 is the default member. nullptr when none.
  const MemberEntry* entry(DispId id) const noexcept {
    if (id == vorn::kDefaultMember) id = default_;
    if (id < 1 || static_cast<size_t>(id) > entries_.size()) return nullptr;
    return &entries_[static_cast<size_t>(id - 1)];
  }
  std::span<const MemberEntry> entries() const noexcept { return entries_; }
  // The members described for listings (vornctl methods): index and call
  // arguments as Variants, properties marked readable or writable.
  std::span<const MemberInfo> infos() const noexcept { return infos_; }

 private:
  std::u16string_view className_;
  std::vector<MemberEntry> entries_;
  std::vector<MemberInfo> infos_;
  NameIndex ids_;
  DispId default_ = kUnknownMember;
};

// While a DesignScope lives on this thread, design-time properties accept
// writes (the JSON loader and setDesignProperty open one).
class VORNHOST_INTERNAL DesignScope {
 public:
  DesignScope() noexcept;
  ~DesignScope();
  DesignScope(const DesignScope&) = delete;
  DesignScope& operator=(const DesignScope&) = delete;
  static bool active() noexcept;
};

class VORNHOST_INTERNAL ModelObject : public Dispatch {
 public:
  std::u16string_view className() const override { return table().className(); }
  DispId idOf(std::u16string_view name) const override { return cachedTable().idOf(name); }
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override;
  std::u16string memberName(DispId id) const override;
  std::span<const MemberInfo> members() const override { return cachedTable().infos(); }

  virtual const MemberTable& table() const = 0;
  // table(), asked once: every object of a class answers the same table.
  const MemberTable& cachedTable() const {
    if (!table_) table_ = &table();
    return *table_;
  }

  // Events this object can raise (see model.h).
  virtual std::span<const std::u16string_view> events() const { return {}; }
  void setHandler(std::u16string_view event, EventHandler handler);
  // Runs the handler of `event` if one is installed; true when one ran.
  bool fire(std::u16string_view event);
  bool hasHandler(std::u16string_view event) const noexcept;

 protected:
  Variant invokeEntry(const MemberEntry& e, uint8_t kind, std::span<Variant> args);
  // After a write or a call: tells the window system, which may show this
  // object, that it may have changed.
  void notifyChanged();

 private:
  std::vector<std::pair<std::u16string_view, EventHandler>> handlers_;
  mutable const MemberTable* table_ = nullptr;
};

// Builds the member table of class T (a ModelObject). Getters and setters
// are captureless lambdas; they receive T& and, for indexed members and
// methods, the argument span:
//   b.rw(u"Caption", [](Label& s) { return Variant(s.caption); },
//                    [](Label& s, const Variant& v) { s.caption = toText(v); }, kPersist);
template <class T>
class TableBuilder {
 public:
  explicit TableBuilder(std::u16string_view className) : className_(className) {}

  template <class G>
  TableBuilder& ro(std::u16string_view name, G, uint8_t flags = 0) {
    return add({name, getter<G>(), nullptr, 0, 0, flags});
  }
  template <class G, class P>
  TableBuilder& rw(std::u16string_view name, G, P, uint8_t flags = 0) {
    return add({name, getter<G>(), putter<P>(), 0, 0, flags});
  }
  // Indexed property: G(T&, span idx) and P(T&, span idx, const Variant&)
  // (pass nullptr for a read-only one).
  template <class G, class P>
  TableBuilder& indexed(std::u16string_view name, int8_t minIdx, int8_t maxIdx, G, P, uint8_t flags = 0) {
    Putter p = nullptr;
    if constexpr (!std::is_same_v<P, std::nullptr_t>) p = putter<P>();
    return add({name, getter<G>(), p, minIdx, maxIdx, flags});
  }
  // Method: M(T&, span args) returning a value or void.
  template <class M>
  TableBuilder& method(std::u16string_view name, int8_t minArgs, int8_t maxArgs, M, uint8_t flags = 0) {
    return add({name, getter<M>(), nullptr, minArgs, maxArgs, static_cast<uint8_t>(flags | kMethodMember)});
  }

  MemberTable build() { return MemberTable(className_, std::move(entries_)); }

 private:
  TableBuilder& add(MemberEntry e) {
    entries_.push_back(e);
    return *this;
  }

  template <class F>
  static Getter getter() {
    static_assert(std::is_empty_v<F>, "member functions must not capture");
    return [](ModelObject& o, std::span<Variant> a) -> Variant {
      T& self = static_cast<T&>(o);
      if constexpr (std::is_invocable_v<F, T&>) {
        (void)a;
        if constexpr (std::is_void_v<std::invoke_result_t<F, T&>>) {
          F{}(self);
          return Variant();
        } else {
          return Variant(F{}(self));
        }
      } else if constexpr (std::is_void_v<std::invoke_result_t<F, T&, std::span<Variant>>>) {
        F{}(self, a);
        return Variant();
      } else {
        return Variant(F{}(self, a));
      }
    };
  }

  template <class F>
  static Putter putter() {
    static_assert(std::is_empty_v<F>, "member functions must not capture");
    return [](ModelObject& o, std::span<Variant> idx, const Variant& v) {
      T& self = static_cast<T&>(o);
      if constexpr (std::is_invocable_v<F, T&, const Variant&>) {
        (void)idx;
        F{}(self, v);
      } else {
        F{}(self, idx, v);
      }
    };
  }

  std::u16string_view className_;
  std::vector<MemberEntry> entries_;
};

// The ModelObject behind a Dispatch, or nullptr.
VORNHOST_INTERNAL ModelObject* modelObject(Dispatch& d) noexcept;

}  // namespace vorn::host
