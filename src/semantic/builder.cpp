#include "semantic/builder.h"

namespace zarn::semantic {

SemanticTables::SemanticTables(allocator::Arena& arena)
    : arena(arena), symbols(arena), references(arena), declarations(arena), node_links(arena) {}

SemanticBuilder::SemanticBuilder(const ast::Ast& ast, allocator::Arena& arena,
                                 CheckOptions check_options)
    : tables(arena), scopes(arena), ast(ast), check_options(check_options) {}

void ensure_scope_maps(SemanticTables&, uint32_t) {}
void finish_semantic_builder(SemanticBuilder&) {}
bool is_use_strict(std::string_view text) { return text == "use strict"; }
ScopeId push_scope(SemanticBuilder&, ast::NodeId, ScopeKind, bool, bool) { return {}; }
ScopeId push_view_scope(SemanticBuilder&, ast::NodeId, ScopeKind) { return {}; }
void pop_scopes_owned_by(SemanticBuilder&, ast::NodeId) {}
void pop_scope(SemanticBuilder&) {}
void save_binding_context(SemanticTables&) {}
void restore_binding_context(SemanticTables&) {}

}  // namespace zarn::semantic
