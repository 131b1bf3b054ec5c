// Calls the entry points as JavaScript would: a call gives a result, or is refused as misuse.

#include <vector>

#include "ast/utf8.h"
#include "pipeline/parse.h"
#include "pipeline/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  using namespace zarn::pipeline;
  const std::string_view input(data, size);
  const SourceArgument source{input,
                              static_cast<uint32_t>(zarn::ast::utf16_length(input).value_or(0))};

  std::vector<std::byte> result;
  const ResultAllocator allocate = [&result](uint32_t length) {
    result.resize(length);
    return std::span(result);
  };
  const auto attempt = [](auto call) {
    try {
      call();
    } catch (const InvalidArgument&) {
    }
  };

  // An Unambiguous source with a source map, with every printer switch or with none.
  const uint32_t options[] = {1, 9, size % 2 ? 0x55u : 0u, 2};
  attempt([&] {
    transform_sync(source, {reinterpret_cast<const char*>(options), sizeof options}, allocate);
  });
  attempt([&] { parse_sync(source, options[1], allocate); });
  attempt([&] { transform_sync({"a", 1}, input, allocate); });
  return 0;
}
