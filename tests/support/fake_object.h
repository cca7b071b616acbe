// A small property-bag object for exercising the automation core without
// the host model: named properties (any Variant, objects included), named
// methods, an optional default member, and counters of every access.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/ustring.h"

namespace vorn::testing {

class Bag : public Dispatch {
 public:
  explicit Bag(std::u16string name = u"Bag", std::u16string defaultMember = {})
      : name_(std::move(name)), default_(std::move(defaultMember)) {}

  Bag& prop(std::u16string n, Variant v) {
    slot(n) = std::move(v);
    return *this;
  }
  Bag& method(std::u16string n, std::function<Variant(std::span<Variant>)> f) {
    methods_[foldName(n)] = std::move(f);
    slot(n);
    return *this;
  }
  void remove(std::u16string_view n) {
    for (auto& p : props_)
      if (namesEqual(p.first, n)) p.first = u"\x01removed";
  }
  Variant& at(std::u16string_view n) { return slot(std::u16string(n)); }
  int reads(std::u16string_view n) const { return count(reads_, n); }
  int writes(std::u16string_view n) const { return count(writes_, n); }

  std::u16string_view className() const override { return name_; }
  DispId idOf(std::u16string_view n) const override {
    for (size_t k = 0; k < props_.size(); ++k)
      if (namesEqual(props_[k].first, n)) return static_cast<DispId>(k + 1);
    return kUnknownMember;
  }
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override {
    if (id == kDefaultMember) {
      if (default_.empty()) raiseMemberNotFound(*this, u"(default)");
      id = idOf(default_);
    }
    if (id < 1 || static_cast<size_t>(id) > props_.size()) raise(err::kMemberNotFound);
    auto& [n, v] = props_[static_cast<size_t>(id - 1)];
    std::u16string key = foldName(n);
    if (auto m = methods_.find(key); m != methods_.end()) {
      ++reads_[key];
      return m->second(args);
    }
    if (kind & kPut) {
      ++writes_[key];
      v = args.back();
      return {};
    }
    ++reads_[key];
    return v;
  }

 private:
  Variant& slot(const std::u16string& n) {
    for (auto& p : props_)
      if (namesEqual(p.first, n)) return p.second;
    props_.emplace_back(n, Variant());
    return props_.back().second;
  }
  static int count(const std::map<std::u16string, int>& m, std::u16string_view n) {
    auto it = m.find(foldName(n));
    return it == m.end() ? 0 : it->second;
  }

  std::u16string name_, default_;
  std::vector<std::pair<std::u16string, Variant>> props_;
  std::map<std::u16string, std::function<Variant(std::span<Variant>)>> methods_;
  std::map<std::u16string, int> reads_, writes_;
};

}  // namespace vorn::testing
