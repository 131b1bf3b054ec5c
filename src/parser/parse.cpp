// The parser's entry for the rest of the system.

#include "parser/parse.h"

#include "parser/parser.h"

namespace zarn::parser {

ParseResult parse_source(allocator::Arena& arena, ast::SourceText source, ParseFlags flags) {
  return parse_program(create_parser(arena, source, flags));
}

}  // namespace zarn::parser
