// The names of a source map, numbered as they are first used.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/text_buffer.h"

namespace zarn::codegen {

// Numbers the names of a map in the order of their first use. A map names most of its tokens,
// from a few thousand distinct names, so a lookup has to cost little more than one probe: a slot
// holds the bytes of a short name itself, which spares a visit to where the name lies. New names
// are copied one after another, so that a longer one is compared, and the names are later
// written, without a visit to their first uses scattered over the source.
class NameIndex {
 public:
  // The index starts with room for about `expected` names.
  explicit NameIndex(size_t expected = 0);

  // The index of `name`, which is copied when it is new.
  uint32_t intern(std::string_view name);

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

// Whether two texts have the same bytes.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         (a.empty() || a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace zarn::codegen
