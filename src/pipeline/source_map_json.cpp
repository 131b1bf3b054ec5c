#include "pipeline/source_map_json.h"

#include <algorithm>
#include <array>
#include <bit>

#include "allocator/failure.h"
#include "ast/byte_scan.h"
#include "ast/utf8.h"
#include "codegen/json_escape.h"

namespace zarn::pipeline {
namespace {

constexpr std::string_view kMappingsKey = R"({"mappings":)";
constexpr std::string_view kNamesKey = R"(,"names":[)";
constexpr std::string_view kSourcesKey = R"(],"sources":[)";
constexpr std::string_view kContentKey = R"(],"sourcesContent":[)";
constexpr std::string_view kVersion = R"(],"version":3})";

using codegen::json_escape_growth;
using codegen::needs_json_escape;

// For each byte below 0x60, the letter of its two-byte escape, or 0: a table, which the copy of a
// whole source looks up for every escape.
constexpr auto kShortEscapeLetters = [] {
  std::array<char, 0x60> letters{};
  for (int byte = 0; byte < 0x60; ++byte) letters[byte] = codegen::json_escape_letter(byte);
  return letters;
}();

struct StringSize {
  size_t bytes;
  bool ascii;
};

// With its quotes. Counted sixty-four bytes at a time: each escape adds one byte, which each lane
// of `escapes` sums for its bytes and which is emptied before it can overflow, and those of the
// control characters without a two-byte escape add four more. Source code holds few control
// characters but line breaks and tabs, so those are looked at one by one. The same pass tells
// whether the text is ASCII, which spares most texts a check of their encoding.
StringSize string_size(std::string_view text) {
  constexpr size_t kStride = 4 * ast::kBlockSize;
  constexpr size_t kStridesPerSum = 255 / 4;
  size_t size = text.size() + 2;
  ast::ByteBlock any_byte{};
  size_t at = 0;
  while (at + kStride <= text.size()) {
    ast::ByteBlock escapes{};
    for (size_t n = 0; n < kStridesPerSum && at + kStride <= text.size(); ++n, at += kStride) {
      uint64_t controls = 0;
      for (size_t i = 0; i < 4; ++i) {
        const ast::ByteBlock block = ast::load_block(text.data() + at + i * ast::kBlockSize);
        const ast::ByteMatches control = block < 0x20;
        controls |= uint64_t{ast::match_bits(control)} << (i * ast::kBlockSize);
        // A match is all ones, which adds one as it is taken away.
        escapes -= reinterpret_cast<ast::ByteBlock>(control | (block == '"') | (block == '\\'));
        any_byte |= block;
      }
      for (; controls != 0; controls &= controls - 1) {
        const auto byte = static_cast<uint8_t>(text[at + std::countr_zero(controls)]);
        if (kShortEscapeLetters[byte] == 0) [[unlikely]] {
          size += 4;
        }
      }
    }
    for (size_t lane = 0; lane < ast::kBlockSize; ++lane) size += escapes[lane];
  }
  // The rest, such as a whole name, a block at a time; the zeros that fill the last are no part of
  // the text.
  for (; at < text.size(); at += ast::kBlockSize) {
    const size_t count = std::min(ast::kBlockSize, text.size() - at);
    const ast::ByteBlock block = ast::load_partial_block(text.data() + at, count);
    uint32_t escapes = ast::match_bits(needs_json_escape(block)) & ((uint32_t{1} << count) - 1);
    for (; escapes != 0; escapes &= escapes - 1) {
      size += json_escape_growth(text[at + std::countr_zero(escapes)]);
    }
    any_byte |= block;
  }
  return {size, ast::match_bits(ast::non_ascii(any_byte)) == 0};
}

// Adds the size of the string to `size`, and whether it is valid UTF-8 to `valid`.
void measure_string(std::string_view text, size_t& size, bool& valid) {
  const StringSize measured = string_size(text);
  size += measured.bytes;
  valid &= measured.ascii || ast::is_valid_utf8(text);
}

// Writes into a range that was measured beforehand.
class JsonWriter {
 public:
  explicit JsonWriter(std::span<char> to) : to_(to.data()), end_(to.data() + to.size()) {}

  void write(std::string_view text) {
    if (text.size() > static_cast<size_t>(end_ - to_)) fatal("source map JSON outgrew its size");
    ast::copy_short(to_, text.data(), text.size());
    to_ += text.size();
  }

  void write_string(std::string_view text) {
    write("\"");
    size_t at = 0;
    // Sixty-four bytes a step. Their plain runs are moved with whole steps of sixty-four, of which
    // the bytes past the run are written over by what follows, so that an escape costs no search
    // and no move of a length known only at run time. Source code needs an escape every few dozen
    // bytes, and indented with tabs every few. A step reads up to twice its length, and writes up
    // to sixty-four bytes past its escapes, which take at most six bytes each.
    constexpr size_t kStride = 4 * ast::kBlockSize;
    constexpr ptrdiff_t kStepRoom = 7 * kStride;
    for (; at + 2 * kStride <= text.size() && end_ - to_ >= kStepRoom; at += kStride) {
      const char* from = text.data() + at;
      uint64_t escapes = 0;
      for (size_t i = 0; i < 4; ++i) {
        const ast::ByteBlock block = ast::load_block(from + i * ast::kBlockSize);
        escapes |= uint64_t{ast::match_bits(needs_json_escape(block))} << (i * ast::kBlockSize);
      }
      size_t plain = 0;
      for (; escapes != 0; escapes &= escapes - 1) {
        const auto escape = static_cast<size_t>(std::countr_zero(escapes));
        std::memcpy(to_, from + plain, kStride);
        to_ = write_escape(to_ + (escape - plain), from[escape]);
        plain = escape + 1;
      }
      std::memcpy(to_, from + plain, kStride);
      to_ += kStride - plain;
    }
    // The rest, such as a whole name, a plain run at a time.
    while (at < text.size()) {
      const size_t escape = ast::find_byte(text, at, needs_json_escape);
      write(text.substr(at, escape - at));
      if (escape == text.size()) break;
      write_escape(text[escape]);
      at = escape + 1;
    }
    write("\"");
  }

  // `byte` is one that needs an escape; its escape goes to `to`, which has room for six bytes.
  static char* write_escape(char* to, char byte) {
    const char letter = kShortEscapeLetters[static_cast<uint8_t>(byte)];
    if (letter != 0) [[likely]] {
      to[0] = '\\';
      to[1] = letter;
      return to + 2;
    }
    const char digits[] = {
        '\\', 'u', '0', '0', byte < 0x10 ? '0' : '1', "0123456789abcdef"[byte & 0xF]};
    std::memcpy(to, digits, sizeof digits);
    return to + sizeof digits;
  }

  void write_escape(char byte) {
    char escape[6];
    const size_t size = static_cast<size_t>(write_escape(escape, byte) - escape);
    write({escape, size});
  }

  bool is_full() const { return to_ == end_; }

 private:
  char* to_;
  char* end_;
};

}  // namespace

SourceMapJson::SourceMapJson(const codegen::SourceMap& map) : map_(map) {
  // The mappings are base64 digits and separators, which need neither a check nor escapes.
  size_ = kMappingsKey.size() + map.mappings.size() + 2 + kNamesKey.size() + kSourcesKey.size() +
          kContentKey.size() + kVersion.size();
  bool valid = true;
  for (size_t i = 0; i < map.names.size(); ++i) {
    size_ += i > 0;
    measure_string(map.names[i], size_, valid);
  }
  measure_string(map.source_name, size_, valid);
  // The source is the text that was parsed, which was checked before the parse. Its escapes were
  // counted with its lines.
  size_ += map.source_content_escape_growth
               ? map.source_content.size() + 2 + *map.source_content_escape_growth
               : string_size(map.source_content).bytes;
  if (!valid) fatal("source map strings must be valid UTF-8");
}

void SourceMapJson::write(std::span<char> to) const {
  JsonWriter json(to);
  json.write(kMappingsKey);
  json.write("\"");
  json.write(map_.mappings.view());
  json.write("\"");
  json.write(kNamesKey);
  for (size_t i = 0; i < map_.names.size(); ++i) {
    if (i > 0) json.write(",");
    json.write_string(map_.names[i]);
  }
  json.write(kSourcesKey);
  json.write_string(map_.source_name);
  json.write(kContentKey);
  json.write_string(map_.source_content);
  json.write(kVersion);
  if (!json.is_full()) fatal("source map JSON fell short of its size");
}

}  // namespace zarn::pipeline
