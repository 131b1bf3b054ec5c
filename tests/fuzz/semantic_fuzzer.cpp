// Parses and transforms any bytes with the semantic pass, in one language and source type chosen
// by the input's length: the pass ends on every tree the parser gives, failed parses included, and
// the transform resolves every reference of an error-free one.

#include <vector>

#include "ast/utf8.h"
#include "pipeline/parse.h"
#include "pipeline/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  using namespace zarn::pipeline;
  const std::string_view input(data, size);
  const auto length = zarn::ast::utf16_length(input);
  if (!length) return 0;
  // Every language in every source type, with the semantic switch on.
  static constexpr uint32_t kWords[] = {4115, 4117, 4119, 4147, 4149, 4151, 4131, 4133,
                                        4135, 4163, 4165, 4167, 4179, 4181, 4183};
  std::vector<std::byte> result;
  const ResultAllocator allocate = [&result](uint32_t bytes) {
    result.resize(bytes);
    return std::span(result);
  };
  const uint32_t word = kWords[size % std::size(kWords)];
  const SourceArgument source{input, static_cast<uint32_t>(*length)};
  parse_sync(source, word, allocate);
  const uint32_t options[] = {1, word, 0, 0};
  transform_sync(source, {reinterpret_cast<const char*>(options), sizeof options}, allocate);
  return 0;
}
