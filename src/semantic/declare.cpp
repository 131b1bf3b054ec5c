#include "semantic/declare.h"

namespace zarn::semantic {

DeclarationPlan plan_declaration(const SemanticBuilder&, ast::StrId) { return {}; }
DeclarationId declare_symbol(SemanticBuilder&, ast::StrId, ast::NodeId) { return {}; }
DeclarationId declare_scoped_symbol(SemanticBuilder&, ast::StrId, ast::NodeId) { return {}; }
DeclarationId insert_symbol(SemanticTables&, const ast::Ast&, const DeclarationRequest&, bool) {
  return {};
}
DeclarationId insert_symbol_in_scope(SemanticTables&, const ast::Ast&, MemberTableId, ScopeId,
                                     ScopeId, const DeclarationRequest&, SymbolId) {
  return {};
}
void insert_member_entry(SemanticTables&, MemberTableId, Name, SymbolId, uint8_t, SymbolFlags) {}
void record_declaration_meaning(SemanticTables&, const ast::Ast&, const DeclarationRequest&,
                                SymbolId) {}
void index_symbol_by_scope_name(SemanticTables&, SymbolId) {}
void union_symbols(SymbolUnionFind&, SymbolId, SymbolId) {}
SymbolId find_symbol_root(const SymbolUnionFind&, SymbolId symbol) { return symbol; }
SymbolFlags merge_symbol_flags(SymbolFlags a, SymbolFlags b) { return a | b; }
SymbolId lookup_member_symbol(const SemanticTables&, MemberTableId, Name) { return {}; }
SymbolId resolve_scope_name(const SemanticTables&, SymbolId given, ScopeId, Name) { return given; }
bool is_in_ambient_context(const SemanticBuilder&) { return false; }

}  // namespace zarn::semantic
