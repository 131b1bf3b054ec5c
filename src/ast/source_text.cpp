#include "ast/source_text.h"

#include <algorithm>

#include "allocator/failure.h"
#include "ast/utf8.h"

namespace zarn::ast {
namespace {

// Eight blocks at a time: most sources are ASCII throughout, and one test covers them all.
constexpr size_t kStride = 8 * kBlockSize;

// The longest UTF-8 sequence has this many bytes after its first.
constexpr size_t kLongestContinuation = 3;

constexpr size_t kInvalid = SIZE_MAX;

// What reading the characters beyond ASCII has found so far.
struct Utf8Reading {
  size_t utf16_length;
  // The bytes counted so far that UTF-16 does not count.
  uint32_t delta = 0;
  Utf16OffsetTable* offsets;
};

// Decodes the characters of the copy that start between `from` and `limit`, all of whose bytes are
// in the first `copied`, and goes past the ASCII bytes behind them up to `copied`. Returns where
// the reading goes on, or kInvalid for a sequence that is not UTF-8.
[[gnu::noinline]] size_t read_non_ascii(const char* copy, size_t from, size_t limit, size_t copied,
                                        Utf8Reading& reading) {
  const std::string_view done(copy, copied);
  for (size_t at = find_non_ascii(done, from); at < copied; at = find_non_ascii(done, at)) {
    if (at >= limit) return at;
    const std::optional<DecodedChar> decoded = decode_char_at(done, at);
    if (!decoded) return kInvalid;
    reading.utf16_length -= decoded->length - utf16_units(decoded->code_point);
    if (Utf16OffsetTable* offsets = reading.offsets) {
      // Each entry stands for one byte that UTF-16 does not count.
      const auto offset = static_cast<uint32_t>(at);
      if (reading.delta == 0) offsets->ascii_prefix_len = offset;
      offsets->entries.push_back({offset + 1, ++reading.delta});
      if (decoded->length > 2) offsets->entries.push_back({offset + 2, ++reading.delta});
    }
    at += decoded->length;
  }
  return copied;
}

}  // namespace

SourceText::SourceText(allocator::Arena& arena, std::string_view text) {
  if (text.size() > UINT32_MAX) fatal("assertion failed: source.len() <= u32::MAX as usize");
  char* copy = arena.allocate_array<char>(text.size() + kPadding);
  std::fill_n(std::copy(text.begin(), text.end(), copy), kPadding, '\0');
  data_ = copy;
  size_ = static_cast<uint32_t>(text.size());
}

SourceText::SourceText(allocator::Arena& arena, std::string_view text,
                       std::optional<size_t>& utf16_length, Utf16OffsetTable* offsets) {
  if (text.size() > UINT32_MAX) fatal("assertion failed: source.len() <= u32::MAX as usize");
  const size_t size = text.size();
  char* copy = arena.allocate_array<char>(size + kPadding);
  data_ = copy;
  size_ = static_cast<uint32_t>(size);
  if (offsets) *offsets = {.entries = {}, .ascii_prefix_len = size_, .byte_len = size_};

  // Every character that starts before `checked` has been decoded. Only the copy is decoded: the
  // caller's bytes may change meanwhile, so each of them is read once.
  Utf8Reading reading{.utf16_length = size, .offsets = offsets};
  size_t checked = 0;
  size_t at = 0;
  for (; at + kStride <= size && checked != kInvalid; at += kStride) {
    const char* from = text.data() + at;
    ByteBlock any{};
    for (size_t i = 0; i < kStride; i += kBlockSize) {
      const ByteBlock block = load_block(from + i);
      std::memcpy(copy + at + i, &block, kBlockSize);
      any |= block;
    }
    if (match_bits(non_ascii(any)) == 0 && checked == at) [[likely]] {
      checked = at + kStride;
    } else {
      checked =
          read_non_ascii(copy, checked, at + kStride - kLongestContinuation, at + kStride, reading);
    }
  }
  // The rest is copied even after a fault, so that the text is whole all the same.
  std::fill_n(std::copy(text.begin() + at, text.end(), copy + at), kPadding, '\0');
  if (checked != kInvalid) checked = read_non_ascii(copy, checked, size, size, reading);
  if (checked == kInvalid) {
    utf16_length = std::nullopt;
  } else {
    utf16_length = reading.utf16_length;
  }
}

}  // namespace zarn::ast
