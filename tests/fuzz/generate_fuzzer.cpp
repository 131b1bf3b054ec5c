// Feeds generateSync the sections of a parse that have been damaged at random, as JavaScript code
// that edits a flat AST buffer might: every call prints, or is refused as misuse.

#include <cstring>
#include <random>
#include <vector>

#include "allocator/failure.h"
#include "ast/flat_ast_header.h"
#include "ast/utf8.h"
#include "codegen/codegen.h"
#include "pipeline/generate.h"
#include "pipeline/parse.h"

namespace {

using namespace zarn;

constexpr size_t align(size_t size, size_t to) { return (size + to - 1) / to * to; }

// The flat AST buffer of a parse, or nothing when the source is refused.
std::vector<std::byte> parse(std::string_view source) {
  std::vector<std::byte> result;
  const pipeline::ResultAllocator allocate = [&result](uint32_t length) {
    result.resize(length);
    return std::span(result);
  };
  try {
    const auto utf16 = ast::utf16_length(source);
    if (!utf16) return {};
    // A module without comments, keeping its parentheses.
    pipeline::parse_sync({source, static_cast<uint32_t>(*utf16)}, 1 | 1 << 1 | 2 << 9, allocate);
  } catch (const pipeline::InvalidArgument&) {
    return {};
  }
  return result;
}

void damage(std::vector<std::byte>& bytes, size_t first, size_t end, std::mt19937& random,
            const uint32_t* interesting, size_t interesting_count) {
  if (end <= first) return;
  const size_t at = first + random() % (end - first);
  switch (random() % 3) {
    case 0: bytes[at] = std::byte(random()); break;
    case 1:
      if (at + 4 <= end) {
        const uint32_t word = interesting[random() % interesting_count];
        std::memcpy(&bytes[at & ~size_t{3}], &word, sizeof word);
      }
      break;
    default: bytes[at] ^= std::byte(1u << random() % 8);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  if (size < 4) return 0;
  uint32_t seed;
  std::memcpy(&seed, data, sizeof seed);
  const std::string_view source(data + 4, size - 4);
  std::vector<std::byte> flat = parse(source);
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
  const uint32_t interesting[] = {0,
                                  1,
                                  nodes - 1,
                                  nodes,
                                  nodes + 1,
                                  extra_words,
                                  extra_words + 1,
                                  0xFFFFFFFF,
                                  0x7FF80000,
                                  static_cast<uint32_t>(source.size())};
  const size_t damages = seed % 4;
  for (size_t i = 0; i < damages; ++i) {
    damage(flat, random() % 2 ? 0 : spans, store_end, random, interesting, std::size(interesting));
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
  try {
    pipeline::generate_sync(sections, seed & 0x40 ? 0x53 : 0);
  } catch (const pipeline::InvalidArgument&) {
  } catch (const codegen::UnsupportedNode&) {
  } catch (const LimitError&) {
  }
  return 0;
}
