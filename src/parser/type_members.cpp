// Object type literals and their members, mapped types, and index signatures.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_object_or_mapped_type() { return kFailed; }

}  // namespace zarn::parser
