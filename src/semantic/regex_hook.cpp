// Where every regular-expression literal of the walk is handed to the validator of its pattern
// and flags. A literal that fails gets one diagnostic, whichever rule it broke.

#include "regex/regex.h"
#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {

void validate_regex_literal(SemanticBuilder& builder, ast::NodeId node) {
  if (!builder.check_options.has(Check::RegularExpression)) return;
  const auto literal = builder.ast.get<ast::payload::RegExpLiteral>(node);
  if (regex::regex_literal_is_valid(builder.text(literal.pattern), builder.text(literal.flags))) {
    return;
  }
  push_semantic_diagnostic(builder, builder.ast.span(node), "Invalid regular expression literal");
}

}  // namespace zarn::semantic
