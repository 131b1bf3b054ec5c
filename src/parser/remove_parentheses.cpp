#include <absl/container/flat_hash_map.h>

#include "parser/parser.h"

namespace zarn::parser {
namespace {

NodeId enclosed_node(const Ast& ast, NodeId id) {
  switch (ast.kind(id)) {
    case NodeKind::ParenthesizedExpression:
      return ast.get<payload::ParenthesizedExpression>(id).expression;
    case NodeKind::TsParenthesizedType: return ast.get<payload::TsParenthesizedType>(id).type;
    default: return {};
  }
}

}  // namespace

void remove_parentheses(Ast& ast) {
  // From the outer edge of each parenthesis to the same edge of what it encloses.
  absl::flat_hash_map<uint32_t, uint32_t> new_starts;
  absl::flat_hash_map<uint32_t, uint32_t> new_ends;

  // Children come first, so the inner pairs of ((a)) are gone when the outer one is reached.
  for (NodeId id{0}; id.index < ast.nodes.size(); ++id.index) {
    const NodeId inner = enclosed_node(ast, id);
    if (!inner) continue;
    if (!ast.comments.empty()) {
      new_starts.emplace(ast.span(id).start, ast.span(inner).start);
      new_ends.emplace(ast.span(id).end, ast.span(inner).end);
    }
    ast.nodes.overwrite(id, inner);
  }

  for (Comment& comment : ast.comments) {
    const auto& moves = comment.trailing ? new_ends : new_starts;
    if (const auto move = moves.find(comment.anchor); move != moves.end()) {
      comment.anchor = move->second;
    }
  }
}

}  // namespace zarn::parser
