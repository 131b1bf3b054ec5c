#include "support/parsed.h"

#include <cmath>

#include "support/ast_check.h"
#include "support/tree_compare.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

bool is_string(const AstView& view, NodeId node) {
  return node && view.kind(node) == NodeKind::StringLiteral;
}

// Minifying writes some things as others of the same value: 1e400 as 1/0, a string with both kinds
// of quotes as a template, a, (b, c) as a, b, c, {a: a} as {a}, a string that is a name as the
// name, <a></a> as <a/>, a union or intersection in another of its kind as one, and a union or
// intersection of one member as that member.
bool minifying_may_reshape(const Ast& ast) {
  const AstView view = ast.view();
  for (NodeId node{0}; node.index < ast.nodes.size(); ++node.index) {
    switch (view.kind(node)) {
      case NodeKind::BindingProperty: {
        const auto property = view.get<payload::BindingProperty>(node);
        const NodeKind value = view.kind(property.value);
        if (!property.shorthand && view.kind(property.key) == NodeKind::IdentifierName &&
            (value == NodeKind::BindingIdentifier || value == NodeKind::IdentifierReference) &&
            view.ast_string_text(property.key) == view.ast_string_text(property.value)) {
          return true;
        }
        break;
      }
      case NodeKind::ImportSpecifier:
        if (is_string(view, view.get<payload::ImportSpecifier>(node).imported)) return true;
        break;
      case NodeKind::ExportSpecifier: {
        const auto specifier = view.get<payload::ExportSpecifier>(node);
        if (is_string(view, specifier.local) || is_string(view, specifier.exported)) return true;
        break;
      }
      case NodeKind::ExportAllDeclaration:
        if (is_string(view, view.get<payload::ExportAllDeclaration>(node).exported)) return true;
        break;
      case NodeKind::ImportAttribute:
        if (is_string(view, view.get<payload::ImportAttribute>(node).key)) return true;
        break;
      case NodeKind::JsxElement: {
        const auto element = view.get<payload::JsxElement>(node);
        if (element.children.empty() && element.closing) return true;
        break;
      }
      case NodeKind::TsUnionType:
      case NodeKind::TsIntersectionType: {
        const ExtraRange types = view.kind(node) == NodeKind::TsUnionType
                                     ? view.get<payload::TsUnionType>(node).types
                                     : view.get<payload::TsIntersectionType>(node).types;
        if (types.size() == 1) return true;
        for (const NodeId type : view.list(types)) {
          if (view.kind(type) == view.kind(node)) return true;
        }
        break;
      }
      default: break;
    }
    if (view.kind(node) == NodeKind::NumericLiteral) {
      if (std::isinf(view.get<payload::NumericLiteral>(node).value)) return true;
    } else if (view.kind(node) == NodeKind::StringLiteral) {
      const std::string_view text = view.ast_string_text(node);
      if (text.find('"') != text.npos && text.find('\'') != text.npos) return true;
    } else if (view.kind(node) == NodeKind::SequenceExpression) {
      for (const NodeId item : view.list(view.get<payload::SequenceExpression>(node).expressions)) {
        if (view.kind(item) == NodeKind::SequenceExpression) return true;
      }
    }
  }
  return false;
}

}  // namespace

Parsed::Parsed(std::string_view source, parser::ParseFlags flags)
    : result_(parser::parse_source(arena_, SourceText(arena_, source), flags)) {
  check_parse_result(result_);
}

std::string Parsed::problems() const {
  std::string text;
  for (const Diagnostic& diagnostic : diagnostics()) {
    if (!text.empty()) text += '\n';
    text += std::to_string(diagnostic.span.start) + '-' + std::to_string(diagnostic.span.end) +
            ' ' + diagnostic.message;
  }
  return text;
}

std::string Parsed::print(codegen::CodegenOptions options) const {
  return std::string(codegen::generate_code(ast().view(), std::move(options)).code.view());
}

bool check_round_trip(std::string_view source, parser::ParseFlags flags,
                      codegen::CodegenOptions options) {
  const Parsed original(source, flags);
  if (!original.diagnostics().empty()) return false;
  const std::string printed = original.print(options);

  const std::string failure = std::string(source) + "\nwas printed as\n" + printed + "\n";
  flags.source_type = original.ast().source_type;
  const Parsed expected(source, without_parens(flags));
  if (options.minify && minifying_may_reshape(expected.ast())) return true;
  const Parsed reparsed(printed, without_parens(flags));
  require(reparsed.diagnostics().empty(), failure + reparsed.problems());
  // Comments may move to another token on the way, and a comment after a closing parenthesis
  // that is gone belongs to what it enclosed, so idempotence is asked of the code alone.
  if (options.minify && !options.print_comments) {
    // Minifying what was minified changes nothing more.
    const std::string again = Parsed(printed, flags).print(options);
    require(again == printed, failure + "and then as\n" + again);
  }

  const std::string difference = tree_difference(reparsed.ast().view(), expected.ast().view());
  require(difference.empty(), failure + difference);
  return true;
}

}  // namespace zarn::testing
