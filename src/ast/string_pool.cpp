/*
 * Interns texts so that equal ones share one StrId, and turns ids back into texts. A new text is
 * copied twice: into the arena for the map's key, and into the store that its id addresses.
 */
#include "ast/string_pool.h"

#include <algorithm>
#include <cstring>

namespace zarn::ast {
namespace {

// The copy allows any alignment; the word follows the machine's byte order.
uint64_t load_u64(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The two halves of the full product, folded together.
uint64_t multiply_fold(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t kHashKeys[] = {0x9E3779B97F4A7C15, 0xA0761D6478BD642F, 0xE7037ED1A0B428DB,
                                  0x8EBC6AF09C88C6E3};

}  // namespace

size_t StringPool::hash_text(std::string_view text) {
  const char* bytes = text.data();
  size_t rest = text.size();
  // Seeding with the length tells apart texts that differ only in trailing zero bytes, which the
  // padded tail alone would not.
  uint64_t state = kHashKeys[0] ^ rest;
  for (; rest >= 16; bytes += 16, rest -= 16) {
    state = multiply_fold(load_u64(bytes) ^ kHashKeys[1], load_u64(bytes + 8) ^ state);
  }
  // From 0 to 15 bytes remain: a text of 40 bytes takes two steps and leaves 8 here.
  uint64_t tail[2] = {};
  std::memcpy(tail, bytes, rest);
  state = multiply_fold(tail[0] ^ kHashKeys[2], tail[1] ^ state);
  return multiply_fold(state, kHashKeys[3]);
}

StrId StringPool::intern_string(std::string_view text) {
  if (text.empty()) return {};
  const Key key{text, hash_text(text)};
  // The callback runs only when the key is absent. The lookup key borrows the caller's text, so
  // the stored one must point to the arena copy.
  const auto entry = dedup_.lazy_emplace(key, [&](const auto& construct) {
    char* copy = arena_->allocate_array<char>(text.size());
    std::copy(text.begin(), text.end(), copy);
    construct(Key{{copy, text.size()}, key.hash}, append_to_store(text));
  });
  return entry->second;
}

StrId StringPool::append_to_store(std::string_view text) {
  // Ids count on from the source: with 100 source bytes and 20 stored, a text of 5 gets 120 to
  // 125. The 64-bit sum cannot wrap before the limit is tested.
  const uint64_t start = uint64_t{source_.size()} + extra_.size();
  const uint64_t end = start + text.size();
  if (end > UINT32_MAX) limit_exceeded("string pool exceeds u32 range");
  extra_.append(text);
  return {static_cast<uint32_t>(start), static_cast<uint32_t>(end)};
}

std::string_view StringPool::string_pool_get(StrId id) const {
  if (id.start < source_.size()) return {source_.data() + id.start, id.end - id.start};
  const std::optional<std::string_view> text = texts().checked_get(id);
  if (!text) fatal(kBadStrIdText);
  return *text;
}

}  // namespace zarn::ast
