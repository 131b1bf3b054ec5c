#include "pipeline/generate.h"

#include <cstring>
#include <string>

#include "allocator/arena.h"
#include "ast/tree_validation.h"
#include "codegen/codegen.h"
#include "pipeline/call.h"
#include "pipeline/options.h"

namespace zarn::pipeline {
namespace {

constexpr size_t kHeaderWords = 9;

[[noreturn, gnu::cold]] void reject(std::string_view problem) {
  throw InvalidArgument("invalid bridge value for `ast`: " + std::string(problem));
}

struct Header {
  uint32_t node_count;
  uint32_t extra_words;
  uint32_t store_bytes;
  uint32_t source_bytes;
  uint32_t root;
  ast::SourceType source_type;
  ast::Lang lang;
};

Header read_header(std::string_view bytes) {
  if (bytes.size() < kHeaderWords * sizeof(uint32_t)) reject("the header is shorter than 36 bytes");
  uint32_t words[kHeaderWords];
  std::memcpy(words, bytes.data(), sizeof words);
  const uint32_t kind = words[8];
  const uint32_t source_type = kind & 3;
  const uint32_t lang = kind >> 2;
  if (source_type > static_cast<uint32_t>(ast::SourceType::CommonJs) ||
      lang > static_cast<uint32_t>(ast::Lang::Dts)) {
    reject("header word 8 holds no source type and lang");
  }
  return {words[0],
          words[1],
          words[2],
          words[3],
          words[7],
          ast::SourceType{uint8_t(source_type)},
          ast::Lang{uint8_t(lang)}};
}

// A copy in the arena: aligned, and safe from a SharedArrayBuffer that changes while it is read.
const void* copy_section(allocator::Arena& arena, std::string_view section, uint64_t size,
                         std::string_view name) {
  if (section.size() < size)
    reject("the " + std::string(name) + " section is shorter than the header says");
  if (size == 0) return nullptr;
  void* copy = arena.allocate(size, alignof(uint64_t));
  std::memcpy(copy, section.data(), size);
  return copy;
}

ast::AstView view_sections(allocator::Arena& arena, const AstSections& sections) {
  const Header header = read_header(sections.header);
  const uint64_t nodes = header.node_count;
  const uint64_t text_size = uint64_t{header.source_bytes} + header.store_bytes;
  const auto* text =
      static_cast<const char*>(copy_section(arena, sections.text, text_size, "text"));
  const std::string_view texts(text, text_size);
  return ast::AstView({
      .root = ast::NodeId{header.root},
      .node_count = header.node_count,
      .spans = copy_section(arena, sections.spans, nodes * sizeof(ast::Span), "spans"),
      .kinds = copy_section(arena, sections.kinds, nodes, "kinds"),
      .payloads =
          copy_section(arena, sections.payloads, nodes * sizeof(ast::NodePayload), "payloads"),
      .extra_words = header.extra_words,
      .extra_data = copy_section(arena, sections.extra_data,
                                 uint64_t{header.extra_words} * sizeof(uint32_t), "extra data"),
      .texts = {texts.substr(0, header.source_bytes), texts.substr(header.source_bytes)},
      .comments = {},
      .source_type = header.source_type,
      .lang = header.lang,
  });
}

}  // namespace

codegen::TextBuffer generate_sync(const AstSections& sections, uint32_t options_word) {
  codegen::CodegenOptions options = decode_codegen_options(options_word);
  options.print_comments = false;
  allocator::Arena arena;
  const ast::AstView view = view_sections(arena, sections);
  try {
    ast::validate_tree(view);
    return codegen::generate_code(view, std::move(options)).code;
  } catch (const ast::MalformedAst& malformed) {
    reject(malformed.what());
  }
}

}  // namespace zarn::pipeline
