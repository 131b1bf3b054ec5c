// The parser's interface: from a source text to an Ast and its diagnostics.

#pragma once

#include <vector>

#include "allocator/arena.h"
#include "ast/ast.h"
#include "ast/diagnostic.h"
#include "ast/source_text.h"

namespace zarn::parser {

struct ParseFlags {
  bool preserve_parens = true;
  bool collect_comments = true;
  ast::SourceType source_type = ast::SourceType::Module;
  ast::Lang lang = ast::Lang::Js;
};

struct ParseResult {
  // Always has a Program root and a decided source type. After an error that stopped the parse,
  // the Program is empty.
  ast::Ast ast;
  // Sorted by start; equal starts in the order found.
  std::vector<ast::Diagnostic> diagnostics;
};

// How many statements and expressions may lie inside each other: few enough that, in either
// build, the parser and the printer fit the deepest tree in the stack of a Node.js Worker. Chains
// that are built in a loop (a + b + c, a.b.c, f()(), a, b) count as one level however long they
// are; whatever walks the tree must follow them in a loop too.
#ifdef ZARN_SANITIZE
inline constexpr uint32_t kMaxNestingDepth = 1500;
#else
inline constexpr uint32_t kMaxNestingDepth = 4000;
#endif

// `source` is valid UTF-8. Problems in it become diagnostics; only LimitError and std::bad_alloc
// are thrown.
ParseResult parse_source(allocator::Arena& arena, ast::SourceText source, ParseFlags flags);

}  // namespace zarn::parser
