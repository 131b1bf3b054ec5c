// Where every regular-expression literal of the walk is handed to the validator of its pattern
// and flags.

#include "semantic/walk.h"

namespace zarn::semantic {

void validate_regex_literal(SemanticBuilder& builder, ast::NodeId) {
  if (!builder.check_options.has(Check::RegularExpression)) return;
  // The validator is not part of the pass yet: every literal is accepted.
}

}  // namespace zarn::semantic
