// `new` with its callee and arguments, `new.target`, and tagged templates.

#include <algorithm>

#include "parser/parser.h"

namespace zarn::parser {

// Parses `new` by reading a callee that stops before the first argument list, then taking that
// list for itself. `parse_new_callee` extends the callee link by link and hands back type
// arguments through its reference parameter. A dot directly after `new` leads to
// `parse_new_target` instead. Several misuses, such as `new super`, are reported while the node is
// still built.
NodeId Parser::parse_new_expression() {
  using enum TokenKind;
  // `new new new C` nests without passing through the expression entry.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  const Token new_keyword = token;
  if (!bump_token()) return kFailed;
  if (token.is(Dot)) return bump_unchecked() ? parse_new_target(new_keyword) : kFailed;

  // Must be read before the callee consumes the token. It separates `new import(x)`, which is an
  // error, from `new (import(x))`, whose callee starts with '('.
  const bool after_import = token.is(Import);
  NodeId type_arguments;
  NodeId callee = parse_new_callee(type_arguments);
  if (!callee) return kFailed;

  if (ast.kind(callee) == NodeKind::Super) report(Message::NewSuper, ast.span(callee));
  if (after_import && ast.kind(innermost_object(callee)) == NodeKind::ImportExpression) {
    report(Message::NewImport, ast.span(callee));
  }

  // `new C` has no list at all, and `new C()` an empty one: the printer tells them apart.
  ExtraRange arguments{};
  // Takes one list only: in `new a()()` the second pair is left to the caller.
  if (token.is(LParen)) {
    const std::optional<ExtraRange> parsed =
        parse_arguments(Message::ExpectedConstructorArgumentsEnd);
    if (!parsed) return kFailed;
    arguments = *parsed;
  }
  // `new C()` at 0 has a callee ending at 5 and a last token ending at 7, so the span is 0..7.
  const Span span{new_keyword.span.start, std::max(ast.span(callee).end, lexer.prev_token_end)};
  return ast.push(span, payload::NewExpression{
                            .arguments = arguments,
                            .callee = callee,
                            .type_arguments = type_arguments,
                        });
}

// Entered on the token after the dot. A wrong spelling and a forbidden place exclude each other,
// so a name gets at most one of these two errors. `new.foo` still becomes a node, but a token that
// is no identifier name, as in `new.5`, fails.
NodeId Parser::parse_new_target(const Token& new_keyword) {
  const Token name = token;
  // Only the plain spelling names the meta property; an escaped one is still read as it.
  if (lexer.source.slice(name.span) != "target") {
    report(Message::InvalidNewMetaProperty, name.span);
  } else if (!context.has(kAllowNewTarget)) {
    report_context_error(ContextError::NewTarget, {new_keyword.span.start, name.span.end});
  }
  if (!name.has(kIdentifierName)) {
    report_expected(Message::ExpectedMetaPropertyName);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return make_meta_property(new_keyword, name);
}

// Follows the left side of members, tagged templates and `!` down to the first other node. For
// `import(x).a.b` it passes two member expressions and returns the import call.
NodeId Parser::innermost_object(NodeId callee) const {
  for (;;) {
    switch (ast.kind(callee)) {
      case NodeKind::MemberExpression:
        callee = ast.get<payload::MemberExpression>(callee).object;
        break;
      case NodeKind::TaggedTemplateExpression:
        callee = ast.get<payload::TaggedTemplateExpression>(callee).tag;
        break;
      case NodeKind::TsNonNullExpression:
        callee = ast.get<payload::TsNonNullExpression>(callee).expression;
        break;
      default: return callee;
    }
  }
}

// A member expression without calls: the first '(' belongs to the `new`, and so do the type
// arguments before it.
NodeId Parser::parse_new_callee(NodeId& type_arguments) {
  using enum TokenKind;
  NodeId callee;
  if (token.is(LParen)) {
    callee = reporting_cover_names([&] {
      const std::optional<ParenthesizedItems> items = parse_parenthesized_items();
      return items ? finish_parenthesized_expression(*items) : kFailed;
    });
  } else if (token.is(New)) {
    // The inner `new` takes the first argument list: in `new new A(x)(y)` it gets `(x)`, and `(y)`
    // is left for the outer one.
    callee = parse_new_expression();
  } else {
    callee = parse_primary_expression(Precedence::Call);
  }

  bool in_chain = false;
  while (callee) {
    if (typescript && token.is(Lt, LtLt)) {
      const std::optional<NodeId> list = try_parse_call_type_arguments();
      if (!list) return kFailed;
      // An empty optional is a failure, but a null id inside it only ends the callee, with
      // `type_arguments` unset.
      if (!*list) break;
      AfterTypeArguments after{callee, *list};
      const AfterTypeArguments::Outcome outcome =
          parse_after_type_arguments(after, TypeArgumentsMode::NewCallee, in_chain);
      if (outcome == AfterTypeArguments::Failed) return kFailed;
      callee = after.callee;
      // `Built` means the type arguments went into a larger callee, which may have more links.
      // Otherwise they belong to the `new` and the callee ends before its arguments.
      if (outcome == AfterTypeArguments::Built) continue;
      type_arguments = after.type_arguments;
      break;
    }
    // After a line break `!` does not continue the callee; no later branch matches it, so the loop
    // ends.
    if (typescript && token.is(Bang) && !token.has(kLineBreakBefore)) {
      callee = parse_non_null_expression(callee);
    } else if (token.is(NoSubstitutionTemplate, TemplateHead)) {
      callee = parse_tagged_template(callee, {}, in_chain);
    } else if (token.is(QuestionDot)) {
      report(Message::OptionalChainInNew, token.span);
      // Stays set for the remaining links, so a template later in the chain is reported too and
      // the finished callee is wrapped below.
      in_chain = true;
      callee = bump_unchecked() ? parse_optional_chain(callee) : kFailed;
    } else if (token.is(LBracket)) {
      callee = parse_computed_member(callee, false);
    } else if (token.is(Dot)) {
      callee = bump_unchecked() ? parse_named_member(callee, false) : kFailed;
    } else {
      break;
    }
  }
  if (!callee) return kFailed;
  // The wrapper goes on once, around the whole callee, however many `?.` links it has.
  return in_chain ? ast.push(ast.span(callee), payload::ChainExpression{callee}) : callee;
}

// The tag is already parsed and the current token starts the template. The `true` passed on marks
// the template as tagged; `parse_primary_expression` passes `false`. A tag inside an optional
// chain is reported, but the node is still built.
NodeId Parser::parse_tagged_template(NodeId tag, NodeId type_arguments, bool in_optional_chain) {
  if (in_optional_chain) report(Message::TaggedTemplateInOptionalChain, token.span);
  const NodeId quasi = token.is(TokenKind::NoSubstitutionTemplate)
                           ? parse_no_substitution_template(true)
                           : parse_template_literal(true);
  if (!quasi) return kFailed;
  return ast.push(span_from(tag), payload::TaggedTemplateExpression{tag, type_arguments, quasi});
}

}  // namespace zarn::parser
