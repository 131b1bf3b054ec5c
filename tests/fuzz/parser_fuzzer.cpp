// Parses any UTF-8: the tree is well-formed, and what is printed from it parses back to it. The
// last byte of the input chooses the options.

#include "ast/utf8.h"
#include "support/parsed.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  using namespace zarn;
  if (size == 0) return 0;
  const std::string_view source(data, size - 1);
  if (!ast::is_valid_utf8(source)) return 0;

  const auto choice = static_cast<uint8_t>(data[size - 1]);
  const parser::ParseFlags flags{.preserve_parens = (choice & 4) != 0,
                                 .source_type = static_cast<ast::SourceType>(choice & 3),
                                 .lang = static_cast<ast::Lang>(choice / 32 % 5)};
  // The three highest values of the top bits repeat languages, with comments printed.
  testing::check_round_trip(source, flags,
                            {.ascii_only = (choice & 8) != 0,
                             .minify = (choice & 16) != 0,
                             .print_comments = choice / 32 >= 5});
  return 0;
}
