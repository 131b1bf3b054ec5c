#include "semantic/diagnostics.h"

namespace zarn::semantic {

void push_semantic_diagnostic(SemanticBuilder&, ast::Span, std::string_view, DiagnosticExtras) {}
void push_semantic_diagnostic_owned(SemanticBuilder&, ast::Span, std::string, DiagnosticExtras) {}
std::vector<ast::DiagnosticLabel> make_diagnostic_labels(std::initializer_list<LabelEntry>) {
  return {};
}
std::string lossy_utf8(std::string_view bytes) { return std::string(bytes); }
std::string format_with_name(std::string_view format, std::string_view) {
  return std::string(format);
}
std::string_view node_name_text(const ast::Ast&, ast::NodeId) { return {}; }
std::string_view redeclaration_kind_word(SymbolFlags) { return "variable"; }
void report_redeclaration(SemanticBuilder&, std::string_view, ast::NodeId, ast::NodeId,
                          SymbolFlags) {}
void report_export_not_defined(SemanticBuilder&, std::string_view, ast::NodeId) {}

}  // namespace zarn::semantic
