#include "semantic/declare.h"

namespace zarn::semantic {

RedeclarationCheck redeclaration_check_for(const SemanticBuilder&, const DeclarationPlan&,
                                           ast::StrId, ast::NodeId) {
  return {};
}
void check_redeclaration(SemanticBuilder&, const RedeclarationCheck&) {}
bool declaration_conflicts(const SemanticTables&, ScopeId, SymbolFlags, SymbolId) { return false; }
CandidateInfo conflict_candidate_info(const SemanticTables&, const ConflictCandidate& c) {
  return {c.flags, c.node};
}
bool class_function_conflict(const SemanticTables&, const ConflictCandidate&, SymbolFlags,
                             SymbolFlags) {
  return false;
}
bool has_non_ambient_class_declaration(const SemanticTables&, const ConflictCandidate&) {
  return false;
}
ast::NodeId first_declaration_node(const SemanticTables&, SymbolId) { return {}; }

}  // namespace zarn::semantic
