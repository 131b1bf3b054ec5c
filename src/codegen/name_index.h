// The names of a source map, numbered as they are first used.

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/text_buffer.h"

namespace zarn::codegen {

// Whether two texts have the same bytes.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         (a.empty() || a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// Numbers the names of a map in the order of their first use. A map names most of its tokens,
// from a few thousand distinct names, so a lookup has to cost little more than one probe: a slot
// holds the bytes of a short name itself, which spares a visit to where the name lies. New names
// are copied one after another, so that a longer one is compared, and the names are later
// written, without a visit to their first uses scattered over the source.
class NameIndex {
 public:
  // The index starts with room for about `expected` names.
  explicit NameIndex(size_t expected = 0);

  // The index of `name`, which is copied when it is new. The first probe is inlined: it finds
  // most names.
  [[gnu::always_inline]] uint32_t intern(std::string_view name) {
    const Key key = name_key(name);
    const uint64_t hash = hash_name(key, name);
    const Slot& slot = slots_[hash >> shift_];
    if (slot.index != 0 && matches(slot, key, name)) [[likely]] {
      return slot.index - 1;
    }
    return intern_probing(key, hash, name);
  }

  // The names in the order of their indexes, and the text that they lie in.
  std::pair<std::vector<std::string_view>, TextBuffer> take() &&;

  // A name of up to 16 bytes as two words that together hold each of its bytes; of a longer name
  // they hold the first and last eight.
  struct Key {
    uint64_t head;
    uint64_t tail;
    uint64_t size;
    bool operator==(const Key&) const = default;
  };

 private:
  // `index` is one more than the name's index, and 0 in an empty slot.
  struct Slot {
    uint64_t head;
    uint64_t tail;
    uint32_t size;
    uint32_t index;
  };

  static constexpr size_t kShortName = 16;

  template <typename Word>
  static Word load(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }

  static Key name_key(std::string_view name) {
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

  static uint64_t hash_name(const Key& key, std::string_view name) {
    uint64_t middle = 0;
    for (size_t at = 8; at + 8 < name.size(); at += 8) {
      middle = std::rotl(middle, 23) ^ load<uint64_t>(name.data() + at);
    }
    uint64_t h = (key.head ^ std::rotl(key.tail, 29) ^ middle ^ key.size) * 0x9E3779B97F4A7C15;
    h ^= h >> 29;
    return h * 0xBF58476D1CE4E5B9;
  }

  // Whether the slot, which is not empty, holds the name.
  bool matches(const Slot& slot, const Key& key, std::string_view name) const {
    return Key{slot.head, slot.tail, slot.size} == key &&
           (key.size <= kShortName || same_text(this->name(slot.index - 1), name));
  }

  uint32_t intern_probing(const Key& key, uint64_t hash, std::string_view name);

  std::string_view name(size_t index) const {
    const uint32_t start = index == 0 ? 0 : ends_[index - 1];
    return {text_.view().data() + start, ends_[index] - start};
  }
  void grow();

  std::vector<Slot> slots_;
  int shift_;
  TextBuffer text_;
  // Where each name ends in `text_`.
  std::vector<uint32_t> ends_;
};

}  // namespace zarn::codegen
