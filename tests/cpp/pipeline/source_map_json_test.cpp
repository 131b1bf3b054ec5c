#include "pipeline/source_map_json.h"

#include <random>

#include "codegen/line_table.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

// A JSON string the plain way, byte by byte.
std::string plain_json(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\b': json += "\\b"; break;
      case '\t': json += "\\t"; break;
      case '\n': json += "\\n"; break;
      case '\f': json += "\\f"; break;
      case '\r': json += "\\r"; break;
      default:
        if (static_cast<uint8_t>(c) >= 0x20) {
          json += c;
        } else {
          json += "\\u00";
          json += "0123456789abcdef"[c >> 4];
          json += "0123456789abcdef"[c & 0xF];
        }
    }
  }
  return json + '"';
}

// At most `size` bytes of the text, ending at a character boundary.
std::string prefix(const std::string& text, size_t size) {
  size = std::min(size, text.size());
  while (size > 0 && size < text.size() && (static_cast<uint8_t>(text[size]) & 0xC0) == 0x80) {
    --size;
  }
  return text.substr(0, size);
}

std::string written(const codegen::SourceMap& map) {
  const pipeline::SourceMapJson json(map);
  std::string text(json.size(), '\0');
  json.write(text);
  return text;
}

// The strings are measured (a source's escapes also by its line table) and written sixty-four
// bytes at a time, with whole steps written past the runs between escapes: texts of lengths around
// those steps, from no escapes to nothing but escapes, long ones among them, come out as the plain
// encoder writes them.
TEST(SourceMapJson, WritesEachStringAsThePlainEncoderDoes) {
  std::mt19937 random(7);
  constexpr std::string_view kEscaped = "\t\n\r\"\\\x01\x1f\b";
  for (const size_t length : {0, 1, 63, 64, 65, 127, 128, 129, 447, 448, 449, 1000, 5000}) {
    for (unsigned density = 0; density <= 4; ++density) {
      std::string text;
      while (text.size() < length) {
        if (random() % 4 < density) {
          text += kEscaped[random() % kEscaped.size()];
        } else {
          text += random() % 8 == 0 ? "é" : "a";
        }
      }
      const std::string name = prefix(text, length / 3);
      codegen::SourceMap map;
      map.source_name = prefix(text, length % 37);
      map.source_content = text;
      map.names = {name, "n"};
      // The line table counts the escapes of a source for the map's copy of it.
      EXPECT_EQ(codegen::LineTable(text).json_escape_growth(),
                plain_json(text).size() - text.size() - 2)
          << length << " " << density;
      EXPECT_EQ(written(map), R"({"mappings":"","names":[)" + plain_json(name) +
                                  R"(,"n"],"sources":[)" + plain_json(map.source_name) +
                                  R"(],"sourcesContent":[)" + plain_json(text) +
                                  R"(],"version":3})")
          << length << " " << density;
    }
  }
}

}  // namespace
}  // namespace zarn::testing
