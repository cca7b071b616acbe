/*
 * Hash table from names to ids, using open addressing with linear probing. Slots refer to names by
 * their position in names_, so growing moves slots but not names.
 */
#include "vorn/automation/name_index.h"

namespace vorn {

bool NameIndex::insert(std::u16string_view name, int32_t id) {
  uint64_t h = hashOf(name);
  if (find(name, h) != kNone) return false;
  // Keeps the table at most half full, so probing in place ends at an empty slot: four names fit
  // in 8 slots, the fifth grows it to 16.
  if ((names_.size() + 1) * 2 > slots_.size()) grow();
  names_.emplace_back(name);
  place(static_cast<uint32_t>(names_.size() - 1), h, id);
  return true;
}

void NameIndex::clear() noexcept {
  slots_.clear();
  names_.clear();
  mask_ = 0;
}

void NameIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  // The size stays a power of two, which lets mask_ replace a modulo.
  size_t size = old.empty() ? 8 : old.size() * 2;
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  for (const Slot& s : old)
    if (s.entry != kEmpty) place(s.entry, hashOf(names_[s.entry]), s.id);
}

void NameIndex::place(uint32_t entry, uint64_t hash, int32_t id) {
  size_t k = hash & mask_;
  while (slots_[k].entry != kEmpty) k = (k + 1) & mask_;
  slots_[k] = Slot{static_cast<uint32_t>(hash >> 32), entry, id};
}

}  // namespace vorn
