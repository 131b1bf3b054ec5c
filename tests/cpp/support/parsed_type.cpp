/*
 * Runs one entry of the type grammar on a fresh parser and puts the outcome into one string.
 */
#include "support/parsed_type.h"

#include "parser/parser.h"

namespace zarn::testing {

std::string parsed_type(std::string_view source, TypeEntry entry, DumpOptions options,
                        parser::ParseFlags flags) {
  using namespace zarn::parser;
  allocator::Arena arena;
  Parser parser(arena, SourceText(arena, source), flags);
  std::string text;
  NodeId node;
  // The parse methods start from a current token, so the first one is scanned here. If that fails,
  // `node` stays absent and the result ends in "fail", after any diagnostics.
  if (parser.bump_token()) {
    switch (entry) {
      case TypeEntry::Type: node = parser.parse_type(); break;
      case TypeEntry::ReturnType: node = parser.parse_type_predicate_or_type(); break;
      case TypeEntry::TypeParameters:
        node = parser.parse_type_parameters(TypeList::Parameters, TypeListClose::Report,
                                            IdentifierUse::Binding);
        break;
      case TypeEntry::TypeArguments:
        node = parser.parse_type_arguments(TypeListClose::Report);
        break;
    }
  }
  for (const ParseDiagnostic& entry : parser.diagnostics) {
    const ast::Diagnostic& diagnostic = entry.diagnostic;
    text += std::to_string(diagnostic.span.start) + '-' + std::to_string(diagnostic.span.end) +
            ' ' + diagnostic.message + '\n';
  }
  text += node ? dump_node(parser.ast.view(), node, options) : "fail";
  // The parser stops with the first token it did not use as current: `A B` read as a type leaves
  // B, giving " rest@2".
  if (node && !parser.token.is(TokenKind::Eof)) {
    text += " rest@" + std::to_string(parser.token.span.start);
  }
  return text;
}

}  // namespace zarn::testing
