// Telling keywords from identifiers with a perfect hash over a name's first twelve bytes.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "parser/lexer/token.h"

namespace zarn::parser {

inline constexpr size_t kLongestKeyword = 11;

// Bytes 0-7 and 8-11 of a name, little-endian and padded with zeros.
struct KeywordKey {
  uint64_t lo = 0;
  uint32_t hi = 0;

  static constexpr KeywordKey of(std::string_view name) {
    KeywordKey key;
    for (size_t i = 0; i < name.size() && i <= kLongestKeyword; ++i) {
      const uint64_t byte = static_cast<uint8_t>(name[i]);
      if (i < 8) {
        key.lo |= byte << 8 * i;
      } else {
        key.hi |= byte << 8 * (i - 8);
      }
    }
    return key;
  }

  constexpr size_t slot() const { return (lo + hi) * 0xF52B58533D7A32D9 >> 56; }
};

struct KeywordSlot {
  uint64_t lo = 0;
  uint32_t hi = 0;
  uint32_t word = word_of(TokenKind::Ident);
};

using KeywordTable = std::array<KeywordSlot, 256>;

inline constexpr KeywordTable kKeywordTable = [] {
  KeywordTable table{};
  for (size_t kind = 0; kind < kTokenKindCount; ++kind) {
    if (!(kTokenWords[kind] & kIdentifierName) || kTokenTexts[kind].empty()) continue;
    const KeywordKey key = KeywordKey::of(kTokenTexts[kind]);
    table[key.slot()] = {key.lo, key.hi, kTokenWords[kind]};
  }
  return table;
}();

static_assert(std::ranges::count_if(kKeywordTable, [](KeywordSlot slot) { return slot.lo != 0; }) ==
                  85,
              "two keywords share a slot");

// A name that is too long has a twelfth byte in its key, which no keyword has.
//
// The slot's word is chosen by a mask rather than a branch: keywords and identifiers alternate
// in no pattern that a branch predictor could learn.
constexpr uint32_t keyword_lookup(KeywordKey key) {
  const KeywordSlot& slot = kKeywordTable[key.slot()];
  const bool matches = ((slot.lo ^ key.lo) | (slot.hi ^ key.hi)) == 0;
  const uint32_t keep_slot = 0 - static_cast<uint32_t>(matches);
  constexpr uint32_t kIdent = word_of(TokenKind::Ident);
  return kIdent ^ ((slot.word ^ kIdent) & keep_slot);
}

// The token word of a name: a keyword's, or that of Ident.
constexpr uint32_t keyword_lookup(std::string_view name) {
  return keyword_lookup(KeywordKey::of(name));
}

// The same without a branch, for a name from whose start twelve bytes can be read.
inline uint32_t keyword_lookup_padded(const char* name, size_t length) {
  static constexpr auto kMasks = [] {
    constexpr std::string_view kOnes = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
    std::array<KeywordKey, kLongestKeyword + 2> masks;
    for (size_t n = 0; n < masks.size(); ++n) masks[n] = KeywordKey::of(kOnes.substr(0, n));
    return masks;
  }();
  KeywordKey key;
  std::memcpy(&key.lo, name, sizeof key.lo);
  std::memcpy(&key.hi, name + sizeof key.lo, sizeof key.hi);
  const KeywordKey mask = kMasks[std::min(length, kLongestKeyword + 1)];
  return keyword_lookup({key.lo & mask.lo, key.hi & mask.hi});
}

}  // namespace zarn::parser
