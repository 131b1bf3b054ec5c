#include "codegen/name_index.h"

#include <algorithm>
#include <bit>

namespace zarn::codegen {
namespace {

template <typename Word>
Word load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr size_t kShortName = 16;

NameIndex::Key name_key(std::string_view name) {
  const char* bytes = name.data();
  const size_t n = name.size();
  if (n >= 8) return {load<uint64_t>(bytes), load<uint64_t>(bytes + n - 8), n};
  if (n >= 4) return {load<uint32_t>(bytes), load<uint32_t>(bytes + n - 4), n};
  if (n == 0) return {0, 0, 0};
  const uint64_t short_name = uint64_t{static_cast<uint8_t>(bytes[0])} |
                              uint64_t{static_cast<uint8_t>(bytes[n / 2])} << 8 |
                              uint64_t{static_cast<uint8_t>(bytes[n - 1])} << 16;
  return {short_name, 0, n};
}

uint64_t hash_name(const NameIndex::Key& key, std::string_view name) {
  uint64_t middle = 0;
  for (size_t at = 8; at + 8 < name.size(); at += 8) {
    middle = std::rotl(middle, 23) ^ load<uint64_t>(name.data() + at);
  }
  uint64_t h = (key.head ^ std::rotl(key.tail, 29) ^ middle ^ key.size) * 0x9E3779B97F4A7C15;
  h ^= h >> 29;
  return h * 0xBF58476D1CE4E5B9;
}

}  // namespace

NameIndex::NameIndex(size_t expected) {
  // Kept at most three quarters full; a small map starts small, since each call clears its slots.
  constexpr size_t kFewest = 64;
  constexpr size_t kMostAtFirst = size_t{1} << 20;
  const size_t slots = std::bit_ceil(std::clamp(expected / 3 * 4 + 1, kFewest, kMostAtFirst));
  slots_.resize(slots);
  shift_ = 64 - std::countr_zero(slots);
}

uint32_t NameIndex::intern(std::string_view name) {
  const Key key = name_key(name);
  const uint64_t hash = hash_name(key, name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash >> shift_;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == 0) {
      text_.append(name);
      ends_.push_back(static_cast<uint32_t>(text_.size()));
      slot = {key.head, key.tail, static_cast<uint32_t>(key.size),
              static_cast<uint32_t>(ends_.size())};
      // At most three quarters full, so that probes stay short.
      if (4 * ends_.size() > 3 * slots_.size()) grow();
      return static_cast<uint32_t>(ends_.size() - 1);
    }
    if (Key{slot.head, slot.tail, slot.size} == key &&
        (key.size <= kShortName || same_text(this->name(slot.index - 1), name))) {
      return slot.index - 1;
    }
  }
}

void NameIndex::grow() {
  slots_.assign(2 * slots_.size(), Slot{});
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < ends_.size(); ++i) {
    const std::string_view text = name(i);
    const Key key = name_key(text);
    size_t at = hash_name(key, text) >> shift_;
    while (slots_[at].index != 0) at = (at + 1) & mask;
    slots_[at] = {key.head, key.tail, static_cast<uint32_t>(key.size),
                  static_cast<uint32_t>(i + 1)};
  }
}

std::pair<std::vector<std::string_view>, TextBuffer> NameIndex::take() && {
  std::vector<std::string_view> names(ends_.size());
  for (size_t i = 0; i < ends_.size(); ++i) names[i] = name(i);
  return {std::move(names), std::move(text_)};
}

}  // namespace zarn::codegen
