#include "support/parsed.h"

#include <cmath>

#include "support/ast_check.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// Minifying writes some things as others of the same value: 1e400 as 1/0, a string with both kinds
// of quotes as a template, and a, (b, c) as a, b, c.
bool minifying_may_reshape(const Ast& ast) {
  const AstView view = ast.view();
  for (NodeId node{0}; node.index < ast.nodes.size(); ++node.index) {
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

  const Parsed expected(source, without_parens(flags));
  if (options.minify && minifying_may_reshape(expected.ast())) return true;
  flags.source_type = original.ast().source_type;
  const Parsed reparsed(printed, without_parens(flags));
  require(reparsed.diagnostics().empty() && reparsed.tree() == expected.tree(),
          std::string(source) + "\nwas printed as\n" + printed + "\n" + reparsed.problems());
  return true;
}

}  // namespace zarn::testing
