// The packed forms in which options arrive from JavaScript; lib/wire.js has the encoders.
//
// A field holds 0 for "not given", else its value plus one. A word is 0, or has bit 0 set and no
// bit above its last field. The decoders throw InvalidArgument for anything else.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ast/source_kind.h"
#include "codegen/codegen.h"
#include "parser/parse.h"

namespace zarn::pipeline {

struct ParseOptions {
  std::optional<ast::SourceType> source_type{};    // bits 1-3
  std::optional<ast::Lang> lang{};                 // bits 4-6
  std::optional<bool> preserve_parens{};           // bits 7-8
  std::optional<ast::CommentMode> comment_mode{};  // bits 9-10
  std::optional<bool> semantic{};                  // bits 11-12
};

// The TransformOptionsBuffer is empty, or four u32: the version 1, the parse word, the codegen word
// and the switches; a u32 length and a UTF-8 file name may follow.
struct TransformOptions {
  ParseOptions parse;
  codegen::CodegenOptions codegen;
  std::optional<bool> emit_source_map;                   // switches, bits 0-1
  std::optional<ast::CommentMode> codegen_comment_mode;  // switches, bits 2-3
  std::optional<std::string> file_name;
};

ParseOptions decode_parse_options(uint32_t word);

// ascii_only in bits 1-2, minify in bits 3-4, escape_script in bits 5-6; all false by default.
codegen::CodegenOptions decode_codegen_options(uint32_t word);

TransformOptions decode_transform_options(std::string_view bytes);

// By default: a JavaScript module, with its parentheses and comments.
parser::ParseFlags parse_flags(const ParseOptions& options);

// A transform takes what its parse options leave open from the file name and from the printer's
// comment mode.
parser::ParseFlags parse_flags(const TransformOptions& options);

codegen::CodegenOptions codegen_options(const TransformOptions& options);

}  // namespace zarn::pipeline
