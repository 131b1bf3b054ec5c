#include "pipeline/source_map_json.h"

#include "allocator/failure.h"
#include "ast/byte_scan.h"
#include "ast/utf8.h"

namespace zarn::pipeline {
namespace {

using codegen::TextBuffer;

void write_escape(TextBuffer& json, char byte) {
  switch (byte) {
    case '"': return json.append("\\\"");
    case '\\': return json.append("\\\\");
    case '\b': return json.append("\\b");
    case '\t': return json.append("\\t");
    case '\n': return json.append("\\n");
    case '\f': return json.append("\\f");
    case '\r': return json.append("\\r");
    default:
      json.append(byte < 0x10 ? "\\u000" : "\\u001");
      json.push("0123456789abcdef"[byte & 0xF]);
  }
}

void write_string(TextBuffer& json, std::string_view text) {
  json.push('"');
  for (size_t at = 0;;) {
    const size_t stop = ast::find_byte(
        text, at, [](ast::ByteBlock b) { return (b < 0x20) | (b == '"') | (b == '\\'); });
    json.append(text.substr(at, stop - at));
    if (stop == text.size()) break;
    write_escape(json, text[stop]);
    at = stop + 1;
  }
  json.push('"');
}

}  // namespace

TextBuffer source_map_json(const codegen::SourceMap& map) {
  TextBuffer json(map.mappings.size() + map.source_content.size() * 3 / 2);
  json.append(R"({"mappings":)");
  write_string(json, map.mappings.view());
  json.append(R"(,"names":[)");
  for (size_t i = 0; i < map.names.size(); ++i) {
    if (i > 0) json.push(',');
    write_string(json, map.names[i]);
  }
  json.append(R"(],"sources":[)");
  write_string(json, map.source_name);
  json.append(R"(],"sourcesContent":[)");
  write_string(json, map.source_content);
  json.append(R"(],"version":3})");
  if (!ast::is_valid_utf8(json.view())) fatal("source map strings must be valid UTF-8");
  return json;
}

}  // namespace zarn::pipeline
