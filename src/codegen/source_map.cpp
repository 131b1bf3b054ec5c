#include "codegen/source_map.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <numeric>
#include <system_error>
#include <tuple>
#include <utility>

#include "allocator/background.h"
#include "ast/ast_view.h"
#include "ast/byte_scan.h"
#include "ast/unicode.h"
#include "ast/utf8.h"

namespace zarn::codegen {
namespace {

// The length of the line terminator that starts at `at`.
size_t line_break_length(std::string_view text, size_t at) {
  if (text[at] == '\n') return 1;
  if (text[at] == '\r') return text.substr(at).starts_with("\r\n") ? 2 : 1;
  return ast::decode_utf8_char_at(text, at).length;
}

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

// The bytes that do not simply take one column each: line breaks and the bytes of characters
// beyond ASCII.
ast::ByteMatches needs_decoding(ast::ByteBlock block) {
  return (block == '\n') | (block == '\r') | ast::non_ascii(block);
}

// The offset of the first byte at or after `from` that `needs_decoding` picks, or the size. Lines
// of code are a few dozen bytes long, so the search looks at sixty-four at a time.
size_t find_special(std::string_view text, size_t from) {
  constexpr size_t kStride = 4 * ast::kBlockSize;
  for (; from + kStride <= text.size(); from += kStride) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
      bits |= uint64_t{ast::match_bits(
                  needs_decoding(ast::load_block(text.data() + from + i * ast::kBlockSize)))}
              << (i * ast::kBlockSize);
    }
    if (bits != 0) return from + std::countr_zero(bits);
  }
  return ast::find_byte(text, from, needs_decoding);
}

// Looks at the output from `at` on at the line breaks and the characters beyond ASCII, up to the
// first that lies at or after `offset`, whose place it returns. `line_end` is told where each
// line that ends on the way is followed by the next, and `surplus` gains what the characters on
// the way take more in bytes than in UTF-16 units.
template <typename LineEnd>
size_t scan_output(std::string_view out, size_t at, size_t offset, size_t& surplus,
                   const LineEnd& line_end) {
  for (;;) {
    // The search runs on past `offset`, over all that is printed, so that the mappings after
    // this one have nothing to look at until the next break.
    at = find_special(out, at);
    if (at >= offset) return at;
    if (out[at] == '\n') {
      ++at;
      line_end(at);
      continue;
    }
    const ast::DecodedChar c = ast::decode_utf8_char_at(out, at);
    if (ast::is_line_terminator(c.code_point)) {
      at += line_break_length(out, at);
      line_end(at);
    } else {
      surplus += c.length - ast::utf16_units(c.code_point);
      at += c.length;
    }
  }
}

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The sign goes to the lowest bit; then five bits to a base64 digit, with 32 for "more follow".
[[gnu::always_inline]] inline char* write_vlq(char* to, int64_t value) {
  uint64_t bits = value < 0 ? -2 * value + 1 : 2 * value;
  for (; bits >= 32; bits >>= 5) *to++ = kBase64Digits[32 | (bits & 31)];
  *to++ = kBase64Digits[bits];
  return to;
}

}  // namespace

LineTable::LineTable(std::string_view source) : source_size_(source.size()) {
  // Real code has a line break every few dozen bytes.
  starts_.reserve(source.size() / 32 + 2);
  starts_.push_back(0);
  // Sixty-four bytes at a time. In an ASCII stretch only line feeds need a look, and their
  // successors are the line starts; anything else goes through `visit_special` in order.
  constexpr size_t kStride = 4 * ast::kBlockSize;
  const char* bytes = source.data();
  size_t at = 0;
  for (; at + kStride <= source.size(); at += kStride) {
    uint64_t feeds = 0;
    uint64_t others = 0;
    for (size_t i = 0; i < 4; ++i) {
      const ast::ByteBlock block = ast::load_block(bytes + at + i * ast::kBlockSize);
      feeds |= uint64_t{ast::match_bits(block == '\n')} << (i * ast::kBlockSize);
      others |= uint64_t{ast::match_bits((block == '\r') | ast::non_ascii(block))}
                << (i * ast::kBlockSize);
    }
    if (others == 0 && at >= consumed_to_ && line_first_non_ascii_ == SIZE_MAX) [[likely]] {
      for (; feeds != 0; feeds &= feeds - 1) {
        starts_.push_back(static_cast<uint32_t>(at + std::countr_zero(feeds) + 1));
      }
      continue;
    }
    for (uint64_t bits = feeds | others; bits != 0; bits &= bits - 1) {
      visit_special(source, at + std::countr_zero(bits));
    }
  }
  for (; at < source.size(); ++at) {
    const auto byte = static_cast<uint8_t>(source[at]);
    if (byte == '\n' || byte == '\r' || byte >= 0x80) visit_special(source, at);
  }
  // The last line, which runs to the end of the source.
  end_line(source, SIZE_MAX);
}

// A line feed, a carriage return or a byte beyond ASCII.
void LineTable::visit_special(std::string_view source, size_t at) {
  if (at < consumed_to_) return;
  const std::string_view rest = source.substr(at);
  if (rest[0] == '\n' || rest[0] == '\r') {
    consumed_to_ = at + (rest.starts_with("\r\n") ? 2 : 1);
    return end_line(source, consumed_to_);
  }
  if (line_first_non_ascii_ == SIZE_MAX) line_first_non_ascii_ = at;
  consumed_to_ = at + ast::decode_utf8_char_at(source, at).length;
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) end_line(source, consumed_to_);
}

// Ends the last line, and begins the next at `next_start` unless that is SIZE_MAX.
void LineTable::end_line(std::string_view source, size_t next_start) {
  const size_t start = starts_.back();
  const size_t end = std::min(next_start, source.size());
  if (line_first_non_ascii_ != SIZE_MAX) {
    wide_.resize(starts_.size());
    wide_.back() = {static_cast<uint32_t>(line_first_non_ascii_), columns_.size()};
    auto column = static_cast<uint32_t>(line_first_non_ascii_ - start);
    for (size_t at = line_first_non_ascii_; at < end;) {
      const ast::DecodedChar c = ast::decode_utf8_char_at(source, at);
      columns_.push_back(column);
      column += ast::utf16_units(c.code_point);
      columns_.insert(columns_.end(), c.length - 1, column);
      at += c.length;
    }
    // For the end of the source, which lies on the last line.
    columns_.push_back(column);
    line_first_non_ascii_ = SIZE_MAX;
  }
  if (next_start != SIZE_MAX) {
    starts_.push_back(static_cast<uint32_t>(next_start));
  } else if (!wide_.empty()) {
    wide_.resize(starts_.size());
  }
}

LineTable::Position LineTable::locate_far(uint32_t offset) const {
  if (offset > source_size_) throw ast::MalformedAst("index out of bounds");
  const auto line =
      static_cast<uint32_t>(std::ranges::upper_bound(starts_, offset) - starts_.begin() - 1);
  return {line, column_on_line(line, offset)};
}

NameIndex::NameIndex() : slots_(1024), shift_(64 - 10) {}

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

SegmentWriter::SegmentWriter(std::string_view source, std::shared_ptr<const LineTable> lines)
    : lines_(lines ? std::move(lines) : std::make_shared<const LineTable>(source)),
      mappings_(source.size()) {}

SegmentWriter::SegmentWriter(std::shared_ptr<const LineTable> lines, size_t capacity)
    : lines_(std::move(lines)), mappings_(capacity) {}

void SegmentWriter::write(std::span<const Mapping> mappings, std::string_view out) {
  for (const Mapping& mapping : mappings) write_mapping(mapping, out);
}

void SegmentWriter::write_mapping(const Mapping& mapping, std::string_view out) {
  const uint32_t column = generated_column(mapping.output_offset, out);
  if (column > 0) continue_previous_mapping();
  const LineTable::Position original =
      lines_->locate(mapping.source_position, previous_original_.line);
  char* to = write_segment(mappings_.reserve(kMaxSegmentSize), column, original);
  if (!mapping.name.empty()) to = write_name(to, names_.intern(mapping.name));
  mappings_.commit(to);
}

SourceMap SegmentWriter::finish(std::string_view out, std::string_view source,
                                std::string source_name) && {
  // The line breaks after the last mapping still end lines of the map.
  if (out.size() > plain_to_) skip_to(out.size(), out);
  auto [names, name_text] = std::move(names_).take();
  return {std::move(source_name), source, std::move(names), std::move(name_text),
          std::move(mappings_)};
}

// Printed code is ASCII nearly throughout, so the column of an offset is mostly its distance
// from the start of its line: only the line breaks and characters beyond ASCII on the way are
// looked at, and each is found once.
uint32_t SegmentWriter::generated_column(size_t offset, std::string_view out) {
  if (offset > plain_to_) skip_to(offset, out);
  return static_cast<uint32_t>(offset - line_start_ - line_surplus_);
}

void SegmentWriter::skip_to(size_t offset, std::string_view out) {
  plain_to_ = scan_output(out, plain_to_, offset, line_surplus_,
                          [this](size_t next_line_start) { end_generated_line(next_line_start); });
}

PartPlacer::PartPlacer(const LineTable& lines, size_t begin, size_t expected_mappings)
    : lines_(&lines), begin_(begin), scanned_to_(begin), line_start_(begin) {
  part_.segments.reserve(expected_mappings);
}

void PartPlacer::scan_to(size_t offset, std::string_view out) {
  scanned_to_ = scan_output(out, scanned_to_, offset, surplus_, [this](size_t next_line_start) {
    ++line_breaks_;
    line_start_ = next_line_start;
    surplus_ = 0;
  });
}

void PartPlacer::place(std::span<const Mapping> mappings, std::string_view out) {
  if (!mappings.empty() && first_position_ == UINT64_MAX) {
    first_position_ = mappings.front().source_position;
  }
  for (const Mapping& mapping : mappings) {
    if (mapping.output_offset > scanned_to_) scan_to(mapping.output_offset, out);
    const auto column = static_cast<uint32_t>(mapping.output_offset - line_start_ - surplus_);
    const LineTable::Position original = lines_->locate(mapping.source_position, previous_line_);
    previous_line_ = original.line;
    const uint32_t name = mapping.name.empty() ? 0 : names_.intern(mapping.name) + 1;
    part_.segments.push_back({std::exchange(line_breaks_, 0), column, original, name});
  }
}

PlacedPart PartPlacer::finish(std::string_view out) && {
  if (out.size() > scanned_to_) scan_to(out.size(), out);
  part_.trailing_line_breaks = line_breaks_;
  part_.size = out.size() - begin_;
  std::tie(part_.names, part_.name_text) = std::move(names_).take();
  return std::move(part_);
}

void SegmentWriter::write_placed(const PlacedPart& part, size_t begin, std::string_view out) {
  // The output before the part, up to the line break that ends it.
  if (begin > plain_to_) skip_to(begin, out);
  write_placed_segments(part, number_names(part));
  // The part ends with a line break, after which the next line begins.
  plain_to_ = line_start_ = begin + part.size;
  line_surplus_ = 0;
}

// A name first used in the part is new where the part first uses it, so numbering the part's names
// in their order numbers them as the segments would one by one.
std::vector<uint32_t> SegmentWriter::number_names(const PlacedPart& part) {
  std::vector<uint32_t> indexes(part.names.size());
  for (size_t i = 0; i < part.names.size(); ++i) indexes[i] = names_.intern(part.names[i]);
  return indexes;
}

void SegmentWriter::write_placed_segments(const PlacedPart& part,
                                          std::span<const uint32_t> indexes) {
  write_placed_segments(part.segments, indexes);
  for (uint32_t i = 0; i < part.trailing_line_breaks; ++i) end_generated_line(0);
}

void SegmentWriter::write_placed_segments(std::span<const PlacedPart::Segment> segments,
                                          std::span<const uint32_t> indexes) {
  // Room is taken for a run of segments at once, each of which may repeat the one before.
  constexpr size_t kRun = 256;
  for (size_t first = 0; first < segments.size(); first += kRun) {
    const size_t count = std::min(kRun, segments.size() - first);
    char* to = mappings_.reserve(2 * count * kMaxSegmentSize);
    for (const PlacedPart::Segment& segment : segments.subspan(first, count)) {
      if (segment.line_breaks > 0) [[unlikely]] {
        mappings_.commit(to);
        for (uint32_t i = 0; i < segment.line_breaks; ++i) end_generated_line(0);
        to = mappings_.reserve(2 * count * kMaxSegmentSize);
      }
      if (segment.column > 0 && has_previous_ && !segment_on_line_) {
        to = write_segment(to, 0, previous_original_);
      }
      to = write_segment(to, segment.column, segment.original);
      if (segment.name != 0) to = write_name(to, indexes[segment.name - 1]);
    }
    mappings_.commit(to);
  }
}

// A part's segments differ from those of a lone part only in the first of them, which is written
// as its difference from the last segment before the part; and a segment's name, from the last
// name before. Both are known once the names of the parts before are numbered, which is quick.
// So the parts are written each into a text of its own, at once, from the state in which the
// parts before them leave the map, and the texts are then joined.
void SegmentWriter::write_placed_parts(std::span<const PlacedAt> parts, std::string_view out) {
  if (parts.empty()) return;
  if (parts[0].begin > plain_to_) skip_to(parts[0].begin, out);
  // Each part must begin a line of its own right where the one before ends.
  bool apart = previous_column_ == 0 && !segment_on_line_;
  for (size_t k = 1; k < parts.size(); ++k) {
    apart &= parts[k].begin == parts[k - 1].begin + parts[k - 1].part.size &&
             parts[k - 1].part.trailing_line_breaks > 0;
  }
  if (!apart) {
    for (const PlacedAt& placed : parts) write_placed(placed.part, placed.begin, out);
    return;
  }

  // A long part is written in pieces, each from a segment that begins a line: the state there is
  // the segment before it, and the last name before it.
  constexpr size_t kPieceSegments = size_t{16} << 10;
  struct Piece {
    size_t part;
    size_t from;
    size_t to;
    // The state of the map before the piece.
    bool has_previous;
    LineTable::Position previous_original;
    uint32_t previous_name;
    // Made on the thread that writes the piece.
    std::optional<SegmentWriter> writer;
    std::exception_ptr failure;
  };
  std::vector<std::vector<uint32_t>> indexes(parts.size());
  std::vector<Piece> pieces;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::span<const PlacedPart::Segment> segments = parts[k].part.segments;
    indexes[k] = number_names(parts[k].part);
    const auto last_name = [&](size_t from, size_t to) {
      for (size_t i = to; i-- > from;) {
        if (segments[i].name != 0) return std::optional(indexes[k][segments[i].name - 1]);
      }
      return std::optional<uint32_t>();
    };
    for (size_t from = 0;;) {
      size_t to = std::min(from + kPieceSegments, segments.size());
      while (to < segments.size() && segments[to].line_breaks == 0) ++to;
      pieces.push_back({k, from, to, has_previous_, previous_original_, previous_name_});
      if (to > from) {
        has_previous_ = true;
        previous_original_ = segments[to - 1].original;
        previous_name_ = last_name(from, to).value_or(previous_name_);
      }
      if (to == segments.size()) break;
      from = to;
    }
  }
  const auto write_piece = [&](size_t p) noexcept {
    Piece& piece = pieces[p];
    const PlacedPart& part = parts[piece.part].part;
    try {
      SegmentWriter& writer = piece.writer.emplace(lines_, 8 * (piece.to - piece.from) + 64);
      writer.has_previous_ = piece.has_previous;
      writer.previous_original_ = piece.previous_original;
      writer.previous_name_ = piece.previous_name;
      if (piece.from > 0) {
        // On the line of the segment before, which the first line break of the piece ends.
        writer.previous_column_ = part.segments[piece.from - 1].column;
        writer.segment_on_line_ = true;
      }
      writer.write_placed_segments(
          std::span(part.segments).subspan(piece.from, piece.to - piece.from), indexes[piece.part]);
      if (piece.to == part.segments.size()) {
        for (uint32_t i = 0; i < part.trailing_line_breaks; ++i) writer.end_generated_line(0);
      }
    } catch (...) {
      piece.failure = std::current_exception();
    }
  };
  // The longest pieces are taken first, so that the last to be taken are short ones.
  std::vector<size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::ranges::stable_sort(order, std::greater{},
                           [&](size_t p) { return pieces[p].to - pieces[p].from; });
  allocator::ParallelLoop(pieces.size(), allocator::available_threads() - 1, [&](size_t p) {
    write_piece(order[p]);
  }).finish();
  for (Piece& piece : pieces) {
    if (piece.failure) std::rethrow_exception(piece.failure);
    mappings_.append(piece.writer->mappings_.view());
  }
  // The last part leaves the line state as it would have been left by writing them in turn.
  const SegmentWriter& last = *pieces.back().writer;
  previous_column_ = last.previous_column_;
  segment_on_line_ = last.segment_on_line_;
  plain_to_ = line_start_ = parts.back().begin + parts.back().part.size;
  line_surplus_ = 0;
}

void SegmentWriter::end_generated_line(size_t next_line_start) {
  line_start_ = next_line_start;
  line_surplus_ = 0;
  continue_previous_mapping();
  mappings_.push(';');
  previous_column_ = 0;
  segment_on_line_ = false;
}

// A mapping ends with its generated line, so a line that does not begin with one of its own
// repeats the last one.
void SegmentWriter::continue_previous_mapping() {
  if (has_previous_ && !segment_on_line_) {
    mappings_.commit(write_segment(mappings_.reserve(kMaxSegmentSize), 0, previous_original_));
  }
}

char* SegmentWriter::write_name(char* to, uint32_t index) {
  to = write_vlq(to, int64_t{index} - previous_name_);
  previous_name_ = index;
  return to;
}

char* SegmentWriter::write_segment(char* to, uint32_t generated_column,
                                   LineTable::Position original) {
  if (segment_on_line_) *to++ = ',';
  to = write_vlq(to, int64_t{generated_column} - previous_column_);
  *to++ = 'A';  // The index of the only source, which never changes.
  to = write_vlq(to, int64_t{original.line} - previous_original_.line);
  to = write_vlq(to, int64_t{original.column} - previous_original_.column);
  previous_column_ = generated_column;
  previous_original_ = original;
  has_previous_ = segment_on_line_ = true;
  return to;
}

// The second thread and the batches that go to it. The printer blocks only when the thread has
// fallen this far behind, which keeps the batches in flight to a few megabytes.
struct SourceMapBuilder::Background {
  static constexpr size_t kMaxQueued = 8;

  // A batch of requests, or else a part that was placed already.
  struct Handed {
    Batch mappings;
    size_t count;
    // What was printed when the batch was handed over.
    std::string_view out;
    std::unique_ptr<std::vector<SegmentWriter::PlacedAt>> parts;
  };

  // On the second thread: segments from each batch until the last.
  void run(std::string_view source) noexcept {
    try {
      writer.emplace(source, std::move(lines));
      for (Handed batch; take(batch);) {
        if (batch.parts) {
          writer->write_placed_parts(*batch.parts, batch.out);
          batch.parts.reset();
        } else {
          writer->write({batch.mappings.get(), batch.count}, batch.out);
        }
        {
          const std::lock_guard lock(mutex);
          if (batch.mappings) spare.push_back(std::move(batch.mappings));
        }
        batch_free.notify_one();
      }
    } catch (...) {
      const std::lock_guard lock(mutex);
      failure = std::current_exception();
    }
    batch_free.notify_one();
  }

  // False once there are no more batches.
  bool take(Handed& batch) {
    std::unique_lock lock(mutex);
    work_ready.wait(lock, [&] { return abandoned || finished || !queued.empty(); });
    if (abandoned || queued.empty()) return false;
    batch = std::move(queued.front());
    queued.pop_front();
    // Parts that follow one another are written together, on several threads.
    for (bool merged = false; batch.parts && !queued.empty() && queued.front().parts;
         merged = true) {
      std::ranges::move(*queued.front().parts, std::back_inserter(*batch.parts));
      batch.out = queued.front().out;
      queued.pop_front();
      if (!merged) batch_free.notify_all();
    }
    return true;
  }

  // Queues the first `count` mappings and leaves an empty batch in their place.
  void push(Batch& mappings, size_t count, std::string_view out) {
    {
      std::unique_lock lock(mutex);
      batch_free.wait(lock, [&] { return failure || queued.size() < kMaxQueued; });
      if (failure) std::rethrow_exception(failure);
      queued.push_back({std::move(mappings), count, out});
      if (!spare.empty()) {
        mappings = std::move(spare.back());
        spare.pop_back();
      }
    }
    work_ready.notify_one();
    if (!mappings) mappings = std::make_unique_for_overwrite<Mapping[]>(kBatchSize);
  }

  void push_parts(std::vector<SegmentWriter::PlacedAt> parts, std::string_view out) {
    auto handed = std::make_unique<std::vector<SegmentWriter::PlacedAt>>(std::move(parts));
    {
      std::unique_lock lock(mutex);
      batch_free.wait(lock, [&] { return failure || queued.size() < kMaxQueued; });
      if (failure) std::rethrow_exception(failure);
      queued.push_back({nullptr, 0, out, std::move(handed)});
    }
    work_ready.notify_one();
  }

  // Waits for the thread to write the last batch.
  SegmentWriter& finish() {
    stop(finished);
    if (failure) std::rethrow_exception(failure);
    return *writer;
  }

  void stop(bool& reason) {
    {
      const std::lock_guard lock(mutex);
      reason = true;
    }
    work_ready.notify_one();
    thread->join();
  }

  std::mutex mutex;
  std::condition_variable work_ready;
  std::condition_variable batch_free;
  std::deque<Handed> queued;
  std::vector<Batch> spare;
  // No batch follows those queued.
  bool finished = false;
  // The printer has given up; the thread stops at once.
  bool abandoned = false;
  std::exception_ptr failure;
  // Shared with the writer.
  std::shared_ptr<const LineTable> lines;
  // Made and used on the thread until it has been joined.
  std::optional<SegmentWriter> writer;
  std::optional<allocator::BackgroundThread> thread;
};

SourceMapBuilder::SourceMapBuilder(std::string_view source, size_t background_from,
                                   std::optional<LineTable> lines)
    : source_(source),
      batch_(std::make_unique_for_overwrite<Mapping[]>(kBatchSize)),
      next_(batch_.get()),
      batch_end_(batch_.get() + kBatchSize) {
  if (lines) lines_ = std::make_shared<const LineTable>(std::move(*lines));
  if (source.size() >= background_from) {
    auto background = std::make_unique<Background>();
    background->lines = lines_;
    try {
      background->thread.emplace([state = background.get(), source] { state->run(source); });
      background_ = std::move(background);
      return;
    } catch (const std::system_error&) {
      // Without a second thread the printer writes the segments itself, as for a small source.
    }
  }
  if (!lines_) lines_ = std::make_shared<const LineTable>(source);
  writer_.emplace(source, lines_);
}

SourceMapBuilder::~SourceMapBuilder() {
  if (background_) background_->stop(background_->abandoned);
}

// The position is out of bounds, or the batch is full.
void SourceMapBuilder::record_after_check(uint32_t source_position, std::string_view name,
                                          std::string_view out) {
  // Checked before the request is kept, so that a bad position fails the call that passed it.
  if (source_position > source_.size()) throw ast::MalformedAst("index out of bounds");
  hand_off(out);
  *next_++ = {out.size(), source_position, name};
}

void SourceMapBuilder::hand_off(std::string_view out) {
  // The parts come before the requests that follow them.
  flush_parts(out);
  const auto count = static_cast<size_t>(next_ - batch_.get());
  const auto capacity = static_cast<size_t>(batch_end_ - batch_.get());
  if (background_) {
    // The batch is handed over, and another takes its place.
    background_->push(batch_, count, out);
  } else if (writer_) {
    writer_->write({batch_.get(), count}, out);
  } else if (placer_) {
    placer_->place({batch_.get(), count}, out);
  }
  next_ = batch_.get();
  batch_end_ = next_ + capacity;
}

SourceMapBuilder::SourceMapBuilder(const SourceMapBuilder& whole, ForPart)
    : source_(whole.source_),
      batch_(std::make_unique_for_overwrite<Mapping[]>(kPartBatchSize)),
      next_(batch_.get()),
      batch_end_(batch_.get() + kPartBatchSize),
      lines_(whole.lines_) {}

void SourceMapBuilder::begin_part(size_t begin, size_t expected_bytes) {
  next_ = batch_.get();
  // Code has about one mapping for every ten bytes of source.
  placer_.emplace(*lines_, begin, expected_bytes / 8);
}

SourceMapBuilder::Placed SourceMapBuilder::take_placed(std::string_view out) && {
  hand_off(out);
  const uint64_t first_position = placer_->first_position();
  return {std::move(*placer_).finish(out), first_position, last_position_, last_output_length_,
          last_name_};
}

void SourceMapBuilder::append_placed(Placed placed, size_t begin, size_t part_begin,
                                     std::string_view out) {
  // The requests before the part come before it.
  if (next_ != batch_.get()) hand_off(out);
  const bool mapped = !placed.part.segments.empty();
  placed_.push_back({std::move(placed.part), begin});
  if (!mapped) return;
  last_position_ = placed.last_position;
  last_output_length_ = placed.last_output_length - part_begin + begin;
  last_name_ = placed.last_name;
}

void SourceMapBuilder::hand_over_parts(std::string_view out) {
  if (background_) flush_parts(out);
}

void SourceMapBuilder::flush_parts(std::string_view out) {
  if (placed_.empty()) return;
  if (background_) {
    background_->push_parts(std::exchange(placed_, {}), out);
  } else {
    writer_->write_placed_parts(std::exchange(placed_, {}), out);
  }
}

SourceMap SourceMapBuilder::finish(std::string_view out, std::string source_name) && {
  hand_off(out);
  SegmentWriter& writer = background_ ? background_->finish() : *writer_;
  return std::move(writer).finish(out, source_, std::move(source_name));
}

}  // namespace zarn::codegen
