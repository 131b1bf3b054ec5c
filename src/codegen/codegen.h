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
  // Other threads read the tree while it was printed.
  bool tree_shared = false;
};

// The tree holds a kind of node that cannot be printed yet.
struct UnsupportedNode : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How a long statement list may be shared out among threads, each printing parts of it while the
// calling thread prints the first. The output is the same however it is shared out.
struct ParallelPrinting {
  // A list is shared out when its statements weigh at least twice this much, and none of them
  // weighs half of it; its parts weigh about this much or more. A statement weighs its bytes of
  // source and 16 for each of its nodes, for what printing them costs.
  size_t part_weight = size_t{160} << 10;
  // The threads that print, the calling one among them; 0 for as many as the machine runs at once,
  // up to eight, less one for the thread that writes a map.
  unsigned threads = 0;
};

// Throws UnsupportedNode; ast::MalformedAst for a tree that no parser would make; and LimitError
// when the output outgrows a result or the tree outgrows the stack. A map can be given the line
// table of the source, made beforehand.
CodegenOutput generate_code(const ast::AstView& ast, CodegenOptions options,
                            std::optional<LineTable> source_lines = std::nullopt,
                            ParallelPrinting parallel = {});

}  // namespace zarn::codegen
