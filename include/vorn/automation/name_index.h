// NameIndex: member names to ids, matched without regard to case, as every
// late-bound call by name looks them up.
//
// A flat open-addressed table (power-of-two size, at most half full) of the
// names' hashes and ids beside the names themselves: a lookup hashes the name
// once, four characters at a time (the last four ending at its end), and
// compares the stored name only where the hash matches. The hash is that of the name with bits 0x20 and 0x40 of
// every character cleared, which maps an ASCII or full-width letter and its
// other case to one value (the pairs foldNameChar folds agree in every other
// bit); namesEqual decides the match.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/ustring.h"
#include "vorn/export/vornauto.h"

namespace vorn {

class VORNAUTO_EXPORT NameIndex {
 public:
  static constexpr int32_t kNone = -1;

  // The hash a lookup uses; compute it once to look a name up in several
  // indexes.
  static uint64_t hashOf(std::u16string_view name) noexcept {
    constexpr uint64_t kKeep = ~0x0060006000600060ull;
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h = name.size() * kMul;
    auto mix = [&h](uint64_t w) {
      h = (h ^ (w & kKeep)) * kMul;
      h ^= h >> 29;
    };
    const char16_t* p = name.data();
    const size_t n = name.size();
    if (n >= 4) {
      // Whole groups of four, the last group ending at the last unit (it
      // may overlap the one before): no partial group to assemble.
      for (size_t k = 0; k + 4 < n; k += 4) mix(units4(p + k));
      mix(units4(p + n - 4));
    } else if (n) {
      uint64_t w = p[0];
      if (n > 1) w |= static_cast<uint64_t>(p[1]) << 16;
      if (n > 2) w |= static_cast<uint64_t>(p[2]) << 32;
      mix(w);
    }
    return h;
  }

  // Adds `name` with `id`; false (nothing added) when the name is there.
  bool insert(std::u16string_view name, int32_t id);
  int32_t find(std::u16string_view name) const noexcept { return find(name, hashOf(name)); }
  int32_t find(std::u16string_view name, uint64_t hash) const noexcept {
    if (slots_.empty()) return kNone;
    const uint32_t tag = static_cast<uint32_t>(hash >> 32);
    for (size_t k = hash & mask_;; k = (k + 1) & mask_) {
      const Slot& s = slots_[k];
      if (s.entry == kEmpty) return kNone;
      if (s.tag == tag && sameName(names_[s.entry], name)) return s.id;
    }
  }
  size_t size() const noexcept { return names_.size(); }
  void clear() noexcept;

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    uint32_t tag = 0;       // high half of the hash
    uint32_t entry = kEmpty;  // index in names_
    int32_t id = kNone;
  };
  // Names are mostly written as listed: compare the bytes first.
  static bool sameName(std::u16string_view stored, std::u16string_view name) noexcept {
    return stored.size() == name.size() && (sameUnits(stored.data(), name.data(), name.size()) || namesEqual(stored, name));
  }
  // The units compared in place, four at a time, the last four ending at
  // the last unit (member names are short).
  static bool sameUnits(const char16_t* a, const char16_t* b, size_t n) noexcept {
    if (n < 4) {
      for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
      return true;
    }
    for (size_t k = 0; k + 4 < n; k += 4)
      if (units4(a + k) != units4(b + k)) return false;
    return units4(a + n - 4) == units4(b + n - 4);
  }
  static uint64_t units4(const char16_t* p) noexcept {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  void grow();
  void place(uint32_t entry, uint64_t hash, int32_t id);

  std::vector<Slot> slots_;
  std::vector<std::u16string> names_;
  size_t mask_ = 0;
};

}  // namespace vorn
