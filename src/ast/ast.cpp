/*
 * Rolls the tree's arrays back and lends them out as an AstView, which also checks the root.
 */
#include "ast/ast.h"

namespace zarn::ast {

void Ast::truncate_ast(uint32_t nodes_len, uint32_t extra_data_len) {
  // A length beyond the end changes nothing here, but aborts for extra_data below.
  nodes.truncate(nodes_len);
  if (extra_data_len > extra_data.size()) {
    fatal("assertion failed: extra_data_len <= self.extra_data.len()");
  }
  extra_data.truncate(extra_data_len);
}

NodeId Ast::ast_root() const {
  try {
    return view().root();
  } catch (const MalformedAst& error) {
    // In an Ast's own arrays a bad root is a broken invariant, not bad input.
    fatal(error.what());
  }
}

AstView Ast::view() const {
  // Counts and pointers are copied, so later pushes do not show in the view.
  return AstView({
      .root = root,
      .node_count = nodes.size(),
      .spans = nodes.spans().data(),
      .kinds = nodes.kinds().data(),
      .payloads = nodes.payloads().data(),
      .extra_words = extra_data.size(),
      .extra_data = extra_data.data(),
      .texts = strings.texts(),
      .comments = comments,
      .source_type = source_type,
      .lang = lang,
  });
}

}  // namespace zarn::ast
