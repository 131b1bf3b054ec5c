#include "pipeline/generate.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "allocator/arena.h"
#include "ast/flat_ast_header.h"
#include "ast/tree_validation.h"
#include "codegen/codegen.h"
#include "parser/parse.h"
#include "pipeline/call.h"
#include "pipeline/options.h"

namespace zarn::pipeline {
namespace {

// The words up to the root and the source kind; the last one, the leading ASCII run, is not
// needed to print and may be left out.
constexpr size_t kHeaderBytesRead = offsetof(ast::FlatAstHeader, ascii_prefix_bytes);
static_assert(kHeaderBytesRead == 36, "the message below names the length");

// What the printer says when the native stack runs out.
constexpr std::string_view kNestingTooDeep = "Maximum nesting depth exceeded";

[[noreturn, gnu::cold]] void reject(std::string_view problem) {
  throw InvalidArgument("invalid bridge value for `ast`: " + std::string(problem));
}

ast::FlatAstHeader read_header(std::string_view bytes) {
  if (bytes.size() < kHeaderBytesRead) reject("the header is shorter than 36 bytes");
  ast::FlatAstHeader header{};
  std::memcpy(&header, bytes.data(), kHeaderBytesRead);
  return header;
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
  const ast::FlatAstHeader header = read_header(sections.header);
  const std::optional<ast::SourceKind> kind = ast::unpack_source_kind(header.source_kind);
  if (!kind) reject("header word 8 holds no source type and lang");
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
      .source_type = kind->source_type,
      .lang = kind->lang,
  });
}

}  // namespace

codegen::TextBuffer generate_sync(const AstSections& sections, uint32_t options_word) {
  codegen::CodegenOptions options = decode_codegen_options(options_word);
  options.print_comments = false;
  allocator::Arena arena;
  const ast::AstView view = view_sections(arena, sections);
  try {
    // Printed code deeper than a parse reads back would be of no use.
    ast::validate_tree(view, parser::kMaxNestingDepth);
    return codegen::generate_code(view, std::move(options)).code;
  } catch (const ast::MalformedAst& malformed) {
    reject(malformed.what());
  } catch (const LimitError& limit) {
    // The stack of the calling thread can end before the depth that the tree may have.
    if (std::string_view(limit.what()) != kNestingTooDeep) throw;
    reject("the tree nests too deeply for the stack of this thread");
  }
}

}  // namespace zarn::pipeline
