// Function, constructor and tuple types, and the lookahead that tells a function type's
// parameter list from a parenthesized type.

#include "parser/parser.h"

namespace zarn::parser {

Lookahead Parser::peek_function_type() { return Lookahead::No; }

Lookahead Parser::skip_binding_pattern_lookahead() { return Lookahead::ScanFailed; }

NodeId Parser::parse_function_or_constructor_type() { return kFailed; }

NodeId Parser::parse_tuple_type() { return kFailed; }

NodeId Parser::parse_tuple_element(bool) { return kFailed; }

NodeId Parser::parse_named_tuple_member() { return kFailed; }

NodeId Parser::parse_named_tuple_member_type(NodeId) { return kFailed; }

NodeId Parser::parse_tuple_element_type_reference() { return kFailed; }

}  // namespace zarn::parser
