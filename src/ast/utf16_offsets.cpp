#include "ast/utf16_offsets.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ast/byte_scan.h"

namespace zarn::ast {
namespace {

// Whether every lane of a comparison of four u32s holds.
template <typename Lanes>
bool all_set(Lanes lanes) {
#ifdef __SSE2__
  return _mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)) == 0xFFFF;
#else
  uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] & halves[1]) == UINT64_MAX;
#endif
}

}  // namespace

Utf16OffsetTable build_utf16_offset_table(std::string_view source, uint32_t utf16_length) {
  const auto byte_len = static_cast<uint32_t>(source.size());
  Utf16OffsetTable table{.entries = {}, .ascii_prefix_len = byte_len, .byte_len = byte_len};
  if (byte_len == utf16_length) return table;

  // Each entry stands for one byte that UTF-16 does not count.
  table.entries.reserve(byte_len - utf16_length);
  size_t at = find_non_ascii(source);
  table.ascii_prefix_len = static_cast<uint32_t>(at);
  uint32_t delta = 0;
  while (at < byte_len) {
    const int length = std::countl_one(static_cast<uint8_t>(source[at]));
    table.entries.push_back({static_cast<uint32_t>(at + 1), ++delta});
    if (length > 2) table.entries.push_back({static_cast<uint32_t>(at + 2), ++delta});
    at = find_non_ascii(source, at + length);
  }
  return table;
}

void Utf16OffsetCursor::translate_spans(std::span<const Span> spans, std::byte* out) {
  using Words = uint32_t __attribute__((vector_size(16)));
  using SignedWords = int32_t __attribute__((vector_size(16)));
  static_assert(sizeof(Words) == 2 * sizeof(Span));
  // The run in locals, which the stores to `out` cannot be taken to change. An offset lies in the
  // run when its distance from the start is below the length; a length cut to fit a u32 only sends
  // the last offset of a source of 4294967295 bytes to the slow path. The distances are compared
  // with their top bits flipped, as signed numbers, which is how the vector unit compares.
  constexpr uint32_t kTopBit = 0x80000000;
  Words start;
  SignedWords flipped_length;
  Words delta;
  const auto load_run = [&] {
    start = Words{} + run_start_;
    const auto length =
        static_cast<uint32_t>(std::min<uint64_t>(run_end_ - run_start_, UINT32_MAX));
    flipped_length = SignedWords{} + static_cast<int32_t>(length ^ kTopBit);
    delta = Words{} + run_delta_;
  };
  load_run();
  size_t i = 0;
  for (; i + 2 <= spans.size(); i += 2) {
    Words offsets;
    std::memcpy(&offsets, &spans[i], sizeof offsets);
    const auto flipped_distance = reinterpret_cast<SignedWords>((offsets - start) ^ kTopBit);
    // `out` need not be aligned: each copy is one unaligned store.
    if (all_set(flipped_distance < flipped_length)) [[likely]] {
      const Words translated = offsets - delta;
      std::memcpy(out + i * sizeof(Span), &translated, sizeof translated);
    } else {
      const Span translated[] = {translate(spans[i]), translate(spans[i + 1])};
      std::memcpy(out + i * sizeof(Span), translated, sizeof translated);
      load_run();
    }
  }
  if (i < spans.size()) {
    const Span translated = translate(spans[i]);
    std::memcpy(out + i * sizeof(Span), &translated, sizeof translated);
  }
}

uint32_t Utf16OffsetCursor::translate_offset_slow(uint32_t offset) {
  if (offset > table_.byte_len) return offset;

  // Search the neighbouring entries alone when the answer lies among them.
  constexpr size_t kWindow = 8;
  const auto& entries = table_.entries;
  const auto passed = [offset](Utf16OffsetTable::Entry entry) { return entry.offset <= offset; };
  auto first = entries.begin() + (index_ - std::min(index_, kWindow));
  auto last = entries.begin() + std::min(index_ + kWindow, entries.size());
  if (first != entries.begin() && !passed(first[-1])) first = entries.begin();
  if (last != entries.end() && passed(*last)) last = entries.end();

  move_to(std::partition_point(first, last, passed) - entries.begin());
  return offset - run_delta_;
}

void Utf16OffsetCursor::move_to(size_t index) {
  const auto& entries = table_.entries;
  index_ = index;
  run_start_ = index > 0 ? entries[index - 1].offset : 0;
  run_delta_ = index > 0 ? entries[index - 1].delta : 0;
  run_end_ = index < entries.size() ? entries[index].offset : uint64_t{table_.byte_len} + 1;
}

}  // namespace zarn::ast
