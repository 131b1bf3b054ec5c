// Searching text sixteen bytes at a time.
//
// A matcher is a function from a ByteBlock to a comparison of it, such as
// `[](ByteBlock b) { return (b == '"') | (b == '\\'); }`.

#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zarn::ast {

inline constexpr size_t kBlockSize = 16;
using ByteBlock = uint8_t __attribute__((vector_size(kBlockSize)));
using ByteMatches = decltype(ByteBlock{} == 0);

inline ByteBlock load_block(const char* bytes) {
  ByteBlock block;
  std::memcpy(&block, bytes, kBlockSize);
  return block;
}

// Copies `n` bytes with two overlapping moves of a fixed size for each class of short lengths: a
// copy of a length only known at run time would be a library call, which costs more than the work
// on a short text. This one takes at most sixteen.
[[gnu::always_inline]] inline void copy_up_to_block(char* to, const char* from, size_t n) {
  if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Any length; short ones as above.
[[gnu::always_inline]] inline void copy_short(char* to, const char* from, size_t n) {
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n > 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else {
    copy_up_to_block(to, from, n);
  }
}

// The `count` bytes, fewer than a block, followed by zeros.
inline ByteBlock load_partial_block(const char* bytes, size_t count) {
  ByteBlock block{};
  copy_up_to_block(reinterpret_cast<char*>(&block), bytes, count);
  return block;
}

// Bit n is set when byte n matched.
inline uint32_t match_bits(ByteMatches matches) {
#ifdef __SSE2__
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(matches)));
#else
  uint32_t bits = 0;
  for (size_t lane = 0; lane < kBlockSize; ++lane) bits |= (matches[lane] & 1u) << lane;
  return bits;
#endif
}

// `last` is below `first` + 255.
inline ByteMatches in_range(ByteBlock block, uint8_t first, uint8_t last) {
  // Moved so that `first` becomes the smallest signed byte, the range is tested with one signed
  // comparison, which the vector unit has and the unsigned one it lacks.
  using SignedBlock = int8_t __attribute__((vector_size(kBlockSize)));
  const auto moved = reinterpret_cast<SignedBlock>(block + static_cast<uint8_t>(0x80 - first));
  return moved < static_cast<int8_t>(last - first - 127);
}

inline ByteMatches non_ascii(ByteBlock block) { return reinterpret_cast<ByteMatches>(block) < 0; }

// The offset of the first matching byte at or after `from`, or the size of the text. Reads nothing
// outside the text.
template <typename Matcher>
[[gnu::always_inline]] inline size_t find_byte(std::string_view text, size_t from,
                                               Matcher matcher) {
  for (; from + kBlockSize <= text.size(); from += kBlockSize) {
    const uint32_t bits = match_bits(matcher(load_block(text.data() + from)));
    if (bits != 0) return from + std::countr_zero(bits);
  }
  if (from >= text.size()) return text.size();
  return std::min(from + std::countr_zero(match_bits(
                             matcher(load_partial_block(text.data() + from, text.size() - from)))),
                  text.size());
}

inline size_t find_non_ascii(std::string_view text, size_t from = 0) {
  // Most sources are ASCII throughout, so four blocks are tested at once until one holds a match.
  constexpr size_t kStride = 4 * kBlockSize;
  for (; from + kStride <= text.size(); from += kStride) {
    const char* bytes = text.data() + from;
    const ByteBlock any = load_block(bytes) | load_block(bytes + kBlockSize) |
                          load_block(bytes + 2 * kBlockSize) | load_block(bytes + 3 * kBlockSize);
    if (match_bits(non_ascii(any)) != 0) break;
  }
  return find_byte(text, from, [](ByteBlock block) { return non_ascii(block); });
}

inline bool is_ascii(std::string_view text) { return find_non_ascii(text) == text.size(); }

// The offset of the first LF, CR, U+2028 or U+2029 at or after `from`, or the size of the text.
inline size_t find_line_terminator(std::string_view text, size_t from) {
  for (;; ++from) {
    from =
        find_byte(text, from, [](ByteBlock b) { return (b == '\n') | (b == '\r') | (b == 0xE2); });
    if (from == text.size() || text[from] != '\xE2') return from;
    const std::string_view rest = text.substr(from);
    if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) return from;
  }
}

}  // namespace zarn::ast
