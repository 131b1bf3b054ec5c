// How the semantic pass reports early errors: appended to the builder's list in the order found,
// every one an error. Names inside messages are shown as lossy UTF-8.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "ast/diagnostic.h"
#include "semantic/builder.h"

namespace zarn::semantic {

// What a diagnostic carries besides its message and span.
struct DiagnosticExtras {
  std::vector<ast::DiagnosticLabel> labels{};
  std::optional<std::string> help{};
};

void push_semantic_diagnostic(SemanticBuilder& builder, ast::Span span, std::string_view message,
                              DiagnosticExtras extras = {});
void push_semantic_diagnostic_owned(SemanticBuilder& builder, ast::Span span, std::string message,
                                    DiagnosticExtras extras = {});

struct LabelEntry {
  std::string_view text;
  ast::Span span;
};

// One label per entry, in order.
std::vector<ast::DiagnosticLabel> make_diagnostic_labels(std::initializer_list<LabelEntry> entries);

// The bytes with every ill-formed UTF-8 sequence replaced by U+FFFD, one per maximal subpart: a
// lone surrogate encoded in three bytes gives three.
std::string lossy_utf8(std::string_view bytes);

// `format` with its one "{}" replaced by the name as lossy UTF-8.
std::string format_with_name(std::string_view format, std::string_view name);

// The text of a StringLiteral (its value), IdentifierReference or IdentifierName; empty for every
// other kind.
std::string_view node_name_text(const ast::Ast& ast, ast::NodeId node);

// "function", "class", "enum", ... for the first declaration's flags, as the redeclaration
// message names it.
std::string_view redeclaration_kind_word(SymbolFlags first_flags);

// "Identifier '{}' has already been declared", with a label at each of the two declarations.
void report_redeclaration(SemanticBuilder& builder, std::string_view name, ast::NodeId redeclared,
                          ast::NodeId first, SymbolFlags first_flags);

// "Export '{}' is not defined" at the specifier.
void report_export_not_defined(SemanticBuilder& builder, std::string_view name,
                               ast::NodeId specifier);

}  // namespace zarn::semantic
