/*
 * Unpacks the option words and the transform buffer into option structs, then turns those into the
 * settings of the parser and the printer. Decoding is strict: FieldReader consumes a word from its
 * low end, and `require` throws on a value out of range or on bits left over. Fields that were not
 * given mostly stay empty through decoding, so that parse_flags and codegen_options can tell them
 * from explicit values when they fill in defaults. The order in which fields are taken is the wire
 * layout.
 */
#include "pipeline/options.h"

#include <cstring>

#include "ast/utf8.h"
#include "pipeline/call.h"
#include "pipeline/paths.h"

namespace zarn::pipeline {
namespace {

using ast::CommentMode;

void require(bool valid) {
  if (!valid) throw InvalidArgument("invalid bridge value for `options`");
}

// Takes the fields of a word from its low end.
class FieldReader {
 public:
  explicit FieldReader(uint32_t bits) : bits_(bits) {}

  // For a word that must have its lowest bit set unless it is 0.
  static FieldReader after_marker(uint32_t word) {
    // Both 0 and 1 mean that no field is given, while 2 is refused because its marker bit is
    // clear.
    require(word == 0 || (word & 1));
    return FieldReader(word >> 1);
  }

  // With a width of 2 and two values, a field of 0 gives nullopt, 1 gives false, 2 gives true and
  // 3 throws.
  template <typename Value>
  std::optional<Value> take(int width, size_t value_count) {
    const uint32_t field = bits_ & ((1u << width) - 1);
    bits_ >>= width;
    require(field <= value_count);
    if (field == 0) return std::nullopt;
    return static_cast<Value>(field - 1);
  }

  template <typename Value>
  std::optional<Value> take_tri_state() {
    return take<Value>(2, 2);
  }

  void finish() const { require(bits_ == 0); }

 private:
  uint32_t bits_;
};

// Advances the caller's view past the word. The bytes may be unaligned, hence the memcpy.
uint32_t take_u32(std::string_view& bytes) {
  uint32_t value;
  require(bytes.size() >= sizeof value);
  std::memcpy(&value, bytes.data(), sizeof value);
  bytes.remove_prefix(sizeof value);
  return value;
}

}  // namespace

ParseOptions decode_parse_options(uint32_t word) {
  FieldReader fields = FieldReader::after_marker(word);
  // A braced list evaluates its initializers from left to right, so these lines must stay in the
  // order of the bits.
  const ParseOptions options{
      .source_type = fields.take<ast::SourceType>(3, ast::kSourceTypeMembers.size()),
      .lang = fields.take<ast::Lang>(3, ast::kLangMembers.size()),
      .preserve_parens = fields.take_tri_state<bool>(),
      .comment_mode = fields.take_tri_state<CommentMode>(),
      .semantic = fields.take_tri_state<bool>(),
  };
  fields.finish();
  return options;
}

// For example, 5 loses its marker and leaves 2, which sets ascii_only to true and uses up the
// word.
codegen::CodegenOptions decode_codegen_options(uint32_t word) {
  FieldReader fields = FieldReader::after_marker(word);
  codegen::CodegenOptions options;
  options.ascii_only = fields.take_tri_state<bool>().value_or(false);
  options.minify = fields.take_tri_state<bool>().value_or(false);
  options.escape_script = fields.take_tri_state<bool>().value_or(false);
  fields.finish();
  return options;
}

TransformOptions decode_transform_options(std::string_view bytes) {
  TransformOptions options;
  if (bytes.empty()) return options;

  constexpr uint32_t kVersion = 1;
  require(take_u32(bytes) == kVersion);
  options.parse = decode_parse_options(take_u32(bytes));
  options.codegen = decode_codegen_options(take_u32(bytes));
  // This word carries no marker bit: its first field starts at bit 0, so 2 asks for a source map.
  FieldReader switches(take_u32(bytes));
  options.emit_source_map = switches.take_tri_state<bool>();
  options.codegen_comment_mode = switches.take_tri_state<CommentMode>();
  switches.finish();

  if (!bytes.empty()) {
    const uint32_t name_length = take_u32(bytes);
    // The length is already taken off, so the name must fill the rest exactly. A length of 0 gives
    // an empty name, not a missing one.
    require(name_length == bytes.size());
    options.file_name = bytes;
    require(ast::is_valid_utf8(*options.file_name));
  }
  return options;
}

parser::ParseFlags parse_flags(const ParseOptions& options) {
  return {.preserve_parens = options.preserve_parens.value_or(true),
          .collect_comments = options.comment_mode != CommentMode::None,
          .source_type = options.source_type.value_or(ast::SourceType::Module),
          .lang = options.lang.value_or(ast::Lang::Js)};
}

// Explicit parse options win over the path. Naming the file changes the default: `a.js` gives
// Unambiguous, no name gives Module.
parser::ParseFlags parse_flags(const TransformOptions& options) {
  ParseOptions parse = options.parse;
  if (!parse.comment_mode) parse.comment_mode = options.codegen_comment_mode;
  if (options.file_name) {
    if (!parse.lang) parse.lang = lang_from_path(*options.file_name);
    if (!parse.source_type) parse.source_type = source_type_from_path(*options.file_name);
  }
  return parse_flags(parse);
}

codegen::CodegenOptions codegen_options(const TransformOptions& options) {
  codegen::CodegenOptions codegen = options.codegen;
  if (options.emit_source_map == true) codegen.source_name = options.file_name.value_or("input.js");
  codegen.print_comments = options.codegen_comment_mode != CommentMode::None;
  return codegen;
}

}  // namespace zarn::pipeline
