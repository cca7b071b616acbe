/*
 * Runs automation calls through a table of methods. The constructor checks the entries and indexes
 * their names, idOf turns a name into an id, and invoke uses that id to pick the entry, check the
 * arguments and call it. An id is the entry's position plus one, so the entries, their infos and
 * the ids must keep the same order.
 */
#include "vorn/automation/method_table.h"

#include <new>

#include "vorn/automation/ustring.h"

namespace vorn {

namespace detail {

void raiseParamType(std::u16string_view param) { raise(err::kTypeMismatch, param); }

// The index is zero-based but people count from one: index 0 with name "x" gives "argument 1 (x)".
std::u16string argumentContext(size_t index, std::u16string_view name) {
  return u"argument " + fromUtf8(std::to_string(index + 1)) + u" (" + std::u16string(name) + u")";
}

VarType arrayElemFor(ParamType t) noexcept {
  switch (t) {
    case ParamType::StringArray: return VarType::String;
    case ParamType::Int16Array: return VarType::I2;
    case ParamType::Int32Array: return VarType::I4;
    default: return VarType::Variant;
  }
}

}  // namespace detail

MethodTable::MethodTable(std::u16string_view className, std::vector<MethodEntry> entries,
                         std::span<const std::u16string_view> notBuilt)
    : className_(className), entries_(std::move(entries)) {
  infos_.reserve(entries_.size());
  for (size_t k = 0; k < entries_.size(); ++k) {
    const MethodEntry& e = entries_[k];
    // invoke checks the argument count against params alone, so a list that disagrees with the
    // arity has to be refused while the table is built.
    if (e.arity != e.info.params.size())
      throw std::logic_error("method table of " + toUtf8(className) + ": " + toUtf8(e.info.name) +
                             " lists a different number of parameters than it takes");
    infos_.push_back(e.info);
    // A name listed here only has its flag cleared in infos_; it still gets an id and stays
    // callable.
    for (std::u16string_view n : notBuilt)
      if (n == e.info.name) infos_.back().built = false;
    // The index refuses duplicates, so a repeated name keeps the id of its first entry.
    ids_.insert(e.info.name, static_cast<DispId>(k + 1));
  }
}

DispId MethodTable::idOf(std::u16string_view name) const {
  DispId id = ids_.find(name);
  return id == NameIndex::kNone ? kUnknownMember : id;
}

Variant MethodTable::invoke(Dispatch& self, DispId id, uint8_t kind, std::span<Variant> args) const {
  // Keeps the object alive until the call ends, even if the method drops the last other reference
  // to it.
  Ref<Dispatch> hold(&self);
  if (id < 1 || static_cast<size_t>(id) > entries_.size()) {
    raiseMemberNotFound(self, id == kDefaultMember ? u"(default)" : u"#" + fromUtf8(std::to_string(id)));
  }
  const MethodEntry& e = entries_[static_cast<size_t>(id - 1)];
  auto where = [&] { return std::u16string(className_) + u"." + std::u16string(e.info.name); };
  if (!(kind & kGetOrCall)) raise(err::kWrongArgCount, where() + u" is a method: it cannot be assigned");
  if (args.size() != e.info.params.size())
    raise(err::kWrongArgCount, where() + u": " + fromUtf8(std::to_string(e.info.params.size())) +
                                   u" arguments expected, " + fromUtf8(std::to_string(args.size())) + u" given");
  // The counts are equal by now, so params[k] is in range for each argument.
  for (size_t k = 0; k < args.size(); ++k)
    if (args[k].isMissing()) raise(err::kArgumentNotOptional, where() + u": " + std::u16string(e.info.params[k].name));
  try {
    return e.call(self, args, e.info.params);
  } catch (const AutomationError&) {
    // Passed on unchanged so that its number, SQLSTATE and context survive. The handlers run from
    // specific to general: bad_alloc is itself a std::exception and would otherwise be reported as
    // an internal error.
    throw;
  } catch (const std::bad_alloc&) {
    raise(err::kOutOfMemory, where());
  } catch (const std::exception& ex) {
    raise(err::kInternalError, where() + u": " + fromUtf8(ex.what()));
  }
}

void TableDispatch::notBuilt(std::u16string_view method) const {
  raiseText(err::kNotSupported, std::u16string(className()) + u"." + std::u16string(method) +
                                    u" はまだ実装されていません。(not built yet)");
}

}  // namespace vorn
