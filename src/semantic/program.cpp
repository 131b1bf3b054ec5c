// The semantic pass over a whole program, in the order that parseSync and transformSync share:
// the Program's directives, its statements, its hashbang, then the checks of the end of the walk.

#include <string_view>

#include "semantic/binder/binder.h"
#include "semantic/binder/resolve.h"
#include "semantic/walk.h"

namespace zarn::semantic {

void run_semantic_walk(SemanticBuilder& builder) {
  const ast::Ast& ast = builder.ast;
  const ast::NodeId root = ast.ast_root();
  const auto program = ast.get<ast::payload::Program>(root);
  enter_node(builder, root);
  visit_statement_list(builder, program.directives, program.statements);
  if (program.hashbang) {
    enter_node(builder, program.hashbang);
    leave_node(builder);
  }
  if (builder.check_options.any()) finish_semantic_builder(builder);
  leave_node(builder);
}

namespace {

std::vector<ast::Diagnostic> run_semantic_pass(const ast::Ast& ast, allocator::Arena& arena,
                                               bool resolve) {
  SemanticBuilder builder(ast, arena, kAllChecks);
  try {
    run_semantic_walk(builder);
  } catch (const LimitError& limit) {
    if (std::string_view(limit.what()) != kNestingTooDeep) throw;
    // The path still holds the nodes that the walk had entered.
    const ast::NodeId deepest =
        builder.node_path.empty() ? ast.ast_root() : builder.node_path.back();
    builder.diagnostics.push_back({.message = kNestingTooDeep, .span = ast.span(deepest)});
    // The tables of a walk cut short are incomplete: nothing to bind.
    return std::move(builder.diagnostics);
  }
  run_binder(builder);
  // Nothing reads the resolution's products: only its limits and invariants can show.
  if (resolve) run_reference_resolution(builder);
  return std::move(builder.diagnostics);
}

}  // namespace

std::vector<ast::Diagnostic> semantic_diagnostics(const ast::Ast& ast, allocator::Arena& arena) {
  return run_semantic_pass(ast, arena, false);
}

std::vector<ast::Diagnostic> semantic_diagnostics_with_resolution(const ast::Ast& ast,
                                                                  allocator::Arena& arena) {
  return run_semantic_pass(ast, arena, true);
}

}  // namespace zarn::semantic
