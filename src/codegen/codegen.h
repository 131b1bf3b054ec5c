// The printer's interface: from a tree to code and its source map.

#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "ast/ast_view.h"
#include "codegen/source_map.h"
#include "codegen/text_buffer.h"

namespace zarn::codegen {

struct CodegenOptions {
  // Asks for a source map, with this as the name of its source.
  std::optional<std::string> source_name{};
  // Escape what is not ASCII in strings, untagged templates and names.
  bool ascii_only = false;
  // Keep "</script" out of the code, so that it can stand inside an HTML script element.
  bool escape_script = false;
  bool minify = false;
  bool print_comments = false;
};

struct CodegenOutput {
  // Valid UTF-8.
  TextBuffer code;
  // Borrows texts from the tree.
  std::optional<SourceMap> source_map;
};

// Throws ast::MalformedAst for a tree that no parser would make, and LimitError when the output
// outgrows a result or the tree outgrows the stack.
CodegenOutput generate_code(const ast::AstView& ast, CodegenOptions options);

}  // namespace zarn::codegen
