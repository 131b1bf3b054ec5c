#include "pipeline/source_map_json.h"

#include "allocator/failure.h"
#include "ast/byte_scan.h"
#include "ast/utf8.h"

namespace zarn::pipeline {
namespace {

constexpr std::string_view kMappingsKey = R"({"mappings":)";
constexpr std::string_view kNamesKey = R"(,"names":[)";
constexpr std::string_view kSourcesKey = R"(],"sources":[)";
constexpr std::string_view kContentKey = R"(],"sourcesContent":[)";
constexpr std::string_view kVersion = R"(],"version":3})";

// The bytes that a JSON string cannot hold as they are.
ast::ByteMatches needs_escape(ast::ByteBlock b) { return (b < 0x20) | (b == '"') | (b == '\\'); }

// Calls `visit` with the offset of each byte that needs an escape, in order.
template <typename Visit>
[[gnu::always_inline]] inline void for_each_escaped(std::string_view text, Visit visit) {
  codegen::for_each_match(text, needs_escape, visit);
}

std::string_view escape(char byte) {
  switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return {};
  }
}

// The control characters that have no two-byte escape and so take six bytes.
ast::ByteMatches needs_long_escape(ast::ByteBlock b) {
  return (b < 0x20) & (b != '\b') & (b != '\t') & (b != '\n') & (b != '\f') & (b != '\r');
}

// The bytes that its escape adds to a byte that needs one.
size_t escape_growth(char byte) {
  const size_t short_form = escape(byte).size();
  return (short_form > 0 ? short_form : 6) - 1;
}

// With its quotes. Counted a block at a time, each lane of `growth` summing what the escapes of
// its bytes add; a lane gains at most five a block, so it is emptied before it can overflow.
size_t string_size(std::string_view text) {
  constexpr size_t kBlocksPerSum = 255 / 5;
  size_t size = text.size() + 2;
  size_t at = 0;
  while (at + ast::kBlockSize <= text.size()) {
    ast::ByteBlock growth{};
    for (size_t i = 0; i < kBlocksPerSum && at + ast::kBlockSize <= text.size();
         ++i, at += ast::kBlockSize) {
      const ast::ByteBlock block = ast::load_block(text.data() + at);
      growth += reinterpret_cast<ast::ByteBlock>(needs_escape(block)) & 1;
      growth += reinterpret_cast<ast::ByteBlock>(needs_long_escape(block)) & 4;
    }
    for (size_t lane = 0; lane < ast::kBlockSize; ++lane) size += growth[lane];
  }
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x20 || byte == '"' || byte == '\\') size += escape_growth(text[at]);
  }
  return size;
}

// Writes into a range that was measured beforehand.
class JsonWriter {
 public:
  explicit JsonWriter(std::span<char> to) : to_(to.data()), end_(to.data() + to.size()) {}

  void write(std::string_view text) {
    if (text.size() > static_cast<size_t>(end_ - to_)) fatal("source map JSON outgrew its size");
    if (!text.empty()) std::memcpy(to_, text.data(), text.size());
    to_ += text.size();
  }

  void write_string(std::string_view text) {
    write("\"");
    size_t plain = 0;
    for_each_escaped(text, [&](size_t at) {
      write(text.substr(plain, at - plain));
      const char byte = text[at];
      const std::string_view short_form = escape(byte);
      if (!short_form.empty()) {
        write(short_form);
      } else {
        const char digits[] = {
            '\\', 'u', '0', '0', byte < 0x10 ? '0' : '1', "0123456789abcdef"[byte & 0xF]};
        write({digits, sizeof digits});
      }
      plain = at + 1;
    });
    write(text.substr(plain));
    write("\"");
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
    size_ += (i > 0) + string_size(map.names[i]);
    valid &= ast::is_valid_utf8(map.names[i]);
  }
  size_ += string_size(map.source_name) + string_size(map.source_content);
  valid &= ast::is_valid_utf8(map.source_name) && ast::is_valid_utf8(map.source_content);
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
