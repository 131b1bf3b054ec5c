/*
 * Adds names that the header's inlined first probe did not find to a hash table with linear
 * probing. Slots hold keys and indexes, while the full names lie end to end in `text_`, split by
 * `ends_`, so growing can rebuild every slot from those two.
 */
#include "codegen/name_index.h"

#include <algorithm>
#include <bit>

namespace zarn::codegen {

NameIndex::NameIndex(size_t expected) {
  // Kept at most three quarters full; a small map starts small, since each call clears its slots.
  constexpr size_t kFewest = 64;
  constexpr size_t kMostAtFirst = size_t{1} << 20;
  const size_t slots = std::bit_ceil(std::clamp(expected / 3 * 4 + 1, kFewest, kMostAtFirst));
  slots_.resize(slots);
  // The top bits of a hash pick its slot: 3000 expected names give 4096 slots and a shift of 52.
  shift_ = 64 - std::countr_zero(slots);
}

uint32_t NameIndex::intern_probing(const Key& key, uint64_t hash, std::string_view name) {
  const size_t mask = slots_.size() - 1;
  // Ends because a free slot always remains.
  for (size_t at = hash >> shift_;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == 0) {
      text_.append(name);
      ends_.push_back(static_cast<uint32_t>(text_.size()));
      slot = {key.head, key.tail, static_cast<uint32_t>(key.size),
              static_cast<uint32_t>(ends_.size())};
      // At most three quarters full, so that probes stay short.
      if (4 * ends_.size() > 3 * slots_.size()) grow();
      // `slot` may dangle after growing, so the index comes from `ends_`.
      return static_cast<uint32_t>(ends_.size() - 1);
    }
    if (matches(slot, key, name)) return slot.index - 1;
  }
}

void NameIndex::grow() {
  slots_.assign(2 * slots_.size(), Slot{});
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < ends_.size(); ++i) {
    const std::string_view text = name(i);
    const Key key = name_key(text);
    // The names are distinct, so finding a free slot needs no comparison.
    size_t at = hash_name(key, text) >> shift_;
    while (slots_[at].index != 0) at = (at + 1) & mask;
    slots_[at] = {key.head, key.tail, static_cast<uint32_t>(key.size),
                  static_cast<uint32_t>(i + 1)};
  }
}

std::pair<std::vector<std::string_view>, TextBuffer> NameIndex::take() && {
  std::vector<std::string_view> names(ends_.size());
  // Must come before the move, as name() reads `text_`.
  for (size_t i = 0; i < ends_.size(); ++i) names[i] = name(i);
  return {std::move(names), std::move(text_)};
}

}  // namespace zarn::codegen
