// Feeds generateSync the sections of a parse that have been damaged at random, as JavaScript code
// that edits a flat AST buffer might: subtrees moved, shared or looped, numbers, flags, texts and
// counts changed. Every call prints or is refused as misuse, and what it prints reads back without
// a diagnostic.
//
// The input is a word of seed and a source. The seed chooses the source type and lang, whether
// parentheses are kept, the options of the print and the damage.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "allocator/failure.h"
#include "ast/flat_ast_header.h"
#include "ast/utf8.h"
#include "codegen/codegen.h"
#include "parser/parse.h"
#include "pipeline/generate.h"
#include "pipeline/parse.h"

namespace {

using namespace zarn;

constexpr size_t align(size_t size, size_t to) { return (size + to - 1) / to * to; }

// The flat AST buffer of a parse, or nothing when the source is refused.
std::vector<std::byte> parse(std::string_view source, uint32_t options) {
  std::vector<std::byte> result;
  const pipeline::ResultAllocator allocate = [&result](uint32_t length) {
    result.resize(length);
    return std::span(result);
  };
  try {
    const auto utf16 = ast::utf16_length(source);
    if (!utf16) return {};
    pipeline::parse_sync({source, static_cast<uint32_t>(*utf16)}, options, allocate);
  } catch (const pipeline::InvalidArgument&) {
    return {};
  }
  return result;
}

// The parse options word: a source type and lang as the seed picks them, no comments, and
// parentheses kept or not. Most inputs are JavaScript modules and scripts.
uint32_t parse_options(uint32_t seed) {
  constexpr uint32_t kSourceTypes[] = {0, 0, 1, 2};
  // Js, Ts, Jsx, Tsx and Dts.
  constexpr uint32_t kLangs[] = {0, 0, 0, 1, 1, 2, 3, 4};
  const uint32_t source_type = kSourceTypes[seed >> 8 & 3];
  const uint32_t lang = kLangs[seed >> 10 & 7];
  const uint32_t parens = seed >> 13 & 1;
  return 1 | (source_type + 1) << 1 | (lang + 1) << 4 | (parens + 1) << 7 | 2 << 9;
}

// A codegen options word with each switch unset, false or true.
uint32_t codegen_options(std::mt19937& random) {
  return 1 | random() % 3 << 1 | random() % 3 << 3 | random() % 3 << 5;
}

struct Damage {
  std::vector<std::byte>& bytes;
  std::mt19937& random;
  uint32_t nodes;
  std::vector<uint32_t> interesting;

  void at(size_t first, size_t end) {
    if (end <= first) return;
    const size_t offset = first + random() % (end - first);
    const size_t word = offset & ~size_t{3};
    switch (random() % 4) {
      case 0: bytes[offset] = std::byte(random()); break;
      case 1:
        if (word + 4 <= end) write(word, interesting[random() % interesting.size()]);
        break;
      // Another node in a child's place: a move, a share or a loop.
      case 2:
        if (word + 4 <= end && nodes > 0) write(word, random() % nodes);
        break;
      default: bytes[offset] ^= std::byte(1u << random() % 8);
    }
  }

  void write(size_t offset, uint32_t word) { std::memcpy(&bytes[offset], &word, sizeof word); }
};

// The diagnostics of printed code.
std::string diagnostics_of(std::string_view code, ast::SourceKind kind) {
  allocator::Arena arena;
  const parser::ParseResult result = parser::parse_source(arena, ast::SourceText(arena, code),
                                                          {.preserve_parens = true,
                                                           .collect_comments = false,
                                                           .source_type = kind.source_type,
                                                           .lang = kind.lang});
  std::string problems;
  for (const ast::Diagnostic& diagnostic : result.diagnostics)
    problems += diagnostic.message + "\n";
  return problems;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  if (size < 4) return 0;
  uint32_t seed;
  std::memcpy(&seed, data, sizeof seed);
  const std::string_view source(data + 4, size - 4);
  std::vector<std::byte> flat = parse(source, parse_options(seed));
  if (flat.empty()) return 0;

  ast::FlatAstHeader header;
  std::memcpy(&header, flat.data(), sizeof header);
  const uint32_t nodes = header.node_count;
  const uint32_t extra_words = header.extra_words;
  const uint32_t store_bytes = header.store_bytes;
  const size_t spans = sizeof header;
  const size_t kinds = spans + 8 * size_t{nodes};
  const size_t payloads = kinds + align(nodes, 8);
  const size_t extra = payloads + 16 * size_t{nodes};
  const size_t store = extra + 4 * size_t{extra_words};
  const size_t store_end = store + store_bytes;

  std::mt19937 random(seed);
  Damage damage{flat,
                random,
                nodes,
                {0, 1, nodes - 1, nodes, nodes + 1, extra_words, extra_words + 1, 0xFFFFFFFF,
                 0x7FF80000, static_cast<uint32_t>(source.size())}};
  const size_t damages = seed % 4;
  for (size_t i = 0; i < damages; ++i) {
    // Mostly the payloads and the extra data, where the tree is.
    switch (random() % 4) {
      case 0: damage.at(0, store_end); break;
      case 1: damage.at(extra, store); break;
      default: damage.at(payloads, extra);
    }
  }

  std::string text(source);
  text.append(reinterpret_cast<const char*>(flat.data()) + store, store_bytes);
  const auto section = [&](size_t first, size_t end) {
    // Now and then a section is cut short.
    if (random() % 16 == 0 && end > first) end = first + random() % (end - first);
    return std::string_view(reinterpret_cast<const char*>(flat.data()) + first, end - first);
  };
  const pipeline::AstSections sections{
      .header = section(0, spans),
      .spans = section(spans, kinds),
      .kinds = section(kinds, payloads),
      .payloads = section(payloads, extra),
      .extra_data = section(extra, store),
      .text = std::string_view(text).substr(random() % 16 == 0 && !text.empty()),
  };
  std::string code;
  try {
    code = std::string(pipeline::generate_sync(sections, codegen_options(random)).view());
  } catch (const pipeline::InvalidArgument&) {
    return 0;
  } catch (const LimitError&) {
    return 0;
  }
  std::memcpy(&header, flat.data(), sizeof header);
  const std::optional<ast::SourceKind> kind = ast::unpack_source_kind(header.source_kind);
  if (!kind) fatal("a tree with no source kind printed");
  const std::string problems = diagnostics_of(code, *kind);
  if (!problems.empty()) fatal("printed code does not read back:\n" + code + "\n" + problems);
  return 0;
}
