/*
 * Checks how option words and transform buffers are decoded, by turning the decoded structs into
 * short text and comparing it with expected strings. The two describe overloads write a word for
 * each setting that is on, so one row shows a whole result; buffer packs 32-bit words and a
 * trailing file name into the bytes that decode_transform_options takes. Each decoder also gets
 * inputs that it must refuse with InvalidArgument. The last test expects LimitError from
 * allocate_result.
 */
#include "pipeline/options.h"

#include "pipeline/call.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::pipeline;

std::string describe(parser::ParseFlags flags) {
  return std::string(text_of(flags.source_type)) + ' ' + text_of(flags.lang) +
         (flags.preserve_parens ? " parens" : "") + (flags.collect_comments ? " comments" : "");
}

std::string describe(const codegen::CodegenOptions& options) {
  return std::string(options.ascii_only ? " ascii" : "") + (options.minify ? " minify" : "") +
         (options.escape_script ? " script" : "") + (options.print_comments ? " print" : "") +
         (options.source_name ? " map:" + *options.source_name : "");
}

// The words keep the host's byte order, four bytes each, and the name follows without a
// terminator, so its length has to be given as the fifth word.
std::string buffer(std::initializer_list<uint32_t> words, std::string_view name = "") {
  return std::string(reinterpret_cast<const char*>(words.begin()), 4 * words.size()).append(name);
}

TEST(Options, ParseWords) {
  const std::pair<uint32_t, std::string_view> cases[] = {
      {0, "module js parens comments"},
      {1, "module js parens comments"},
      {1 | 2 << 1 | 5 << 4, "script dts parens comments"},
      {1 | 4 << 1 | 1 << 7 | 1 << 9, "unambiguous js comments"},
      {1 | 2 << 7 | 2 << 9 | 2 << 11, "module js parens"},
  };
  for (const auto& [word, expected] : cases) {
    EXPECT_EQ(describe(parse_flags(decode_parse_options(word))), expected) << word;
  }
  EXPECT_EQ(decode_parse_options(1 | 2 << 11).semantic, true);
  // In order: bit 0 missing, source type 5, language 6, the value 3 in each of the two-bit fields
  // at bits 7, 9 and 11, then the unassigned bits 13 and 31. For example, 0x61 is 1 | 6 << 4, one
  // past the 5 that means dts.
  for (const uint32_t word : {0x2u, 0xBu, 0x61u, 0x181u, 0x601u, 0x1801u, 0x2001u, 0x80000001u}) {
    EXPECT_THROW(decode_parse_options(word), InvalidArgument) << word;
  }
}

TEST(Options, CodegenWords) {
  EXPECT_EQ(describe(decode_codegen_options(0)), "");
  EXPECT_EQ(describe(decode_codegen_options(0x05)), " ascii");
  EXPECT_EQ(describe(decode_codegen_options(0x53)), " minify script");
  for (const uint32_t word : {0x04u, 0x07u, 0x19u, 0x61u, 0x7Fu, 0x81u}) {
    EXPECT_THROW(decode_codegen_options(word), InvalidArgument) << word;
  }
}

TEST(Options, TransformBuffers) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"", "module js parens comments | print"},
      {buffer({1, 0, 0x11, 2}), "module js parens comments | minify print map:input.js"},
      {buffer({1, 0, 0, 2, 0}), "unambiguous js parens comments | print map:"},
      {buffer({1, 0, 0, 2, 6}, "é.mts"), "module ts parens comments | print map:é.mts"},
      {buffer({1, 0, 0, 1, 6}, "a.d.ts"), "unambiguous dts parens comments | print"},
      {buffer({1, 1 | 1 << 4, 0, 0, 5}, "a.cts"), "commonjs js parens comments | print"},
      {buffer({1, 1 | 2 << 1, 0, 0, 5}, "a.mts"), "script ts parens comments | print"},
      // The parser inherits the printer's comment mode, but not the other way round.
      {buffer({1, 0, 0, 2 << 2}), "module js parens |"},
      {buffer({1, 1 | 1 << 9, 0, 2 << 2}), "module js parens comments |"},
      {buffer({1, 1 | 2 << 9, 0, 0}), "module js parens | print"},
  };
  for (const auto& [bytes, expected] : cases) {
    const TransformOptions options = decode_transform_options(bytes);
    EXPECT_EQ(describe(parse_flags(options)) + " |" + describe(codegen_options(options)), expected);
  }

  std::vector<std::string> rejected = {
      buffer({2, 0, 0, 0}),
      buffer({1, 2, 0, 0}),
      buffer({1, 0, 0x81, 0}),
      buffer({1, 0, 0, 16}),
      buffer({1, 0, 0, 3}),
      buffer({1, 0, 0, 12}),
      buffer({1, 0, 0, 0, 3}, "abcd"),
      buffer({1, 0, 0, 0, 5}, "abcd"),
      buffer({1, 0, 0, 0, 1}, "\x80"),
  };
  // A header of four words may stand without a name length, so 16 bytes decode; the other cuts of
  // the five-word header end inside a word or too early.
  for (size_t length = 1; length < 20; ++length) {
    if (length != 16) rejected.push_back(buffer({1, 0, 0, 0, 0}).substr(0, length));
  }
  for (const std::string& bytes : rejected) {
    // The index of the row labels a failure, since the bytes are not printable; it needs the loop
    // variable to be a reference into the vector.
    EXPECT_THROW(decode_transform_options(bytes), InvalidArgument) << &bytes - rejected.data();
  }
}

TEST(Result, ASizeThatNoHeaderCanHoldIsRefused) {
  EXPECT_THROW(allocate_result(nullptr, uint64_t{1} << 32), LimitError);
}

}  // namespace
}  // namespace zarn::testing
