// JSX: elements, fragments, their names and attributes, and the children between their tags.
//
// Three scanners take turns here, and each step says which one reads the next token: the tag
// scanner between '<' and '>', the children's scanner between tags, and the ordinary scanner
// inside braces. Nothing is read after a '>' that the children follow, nor after a child's '}',
// so that the children's scanner starts right behind them. Text is kept as written.

#include "parser/parser.h"

namespace zarn::parser {

using enum TokenKind;

NodeId Parser::parse_jsx_expression() {
  const ScopedValue scope(context, context.with(kAllowArrowReturnType));
  return parse_jsx(JsxContext::Expression);
}

// TypeScript reads `<` here as a type assertion unless the element is parenthesized.
NodeId Parser::parse_jsx_primary_expression() {
  const NodeId element = parse_jsx_expression();
  if (element && flags.lang == Lang::Tsx) report(Message::UnparenthesizedJsx, ast.span(element));
  return element;
}

NodeId Parser::parse_jsx(JsxContext where) {
  const uint32_t start = token.span.start;
  if (!scan_jsx_tag_token()) return kFailed;
  return parse_jsx_after_lt(start, where);
}

// Elements nest through their children and their attribute values.
NodeId Parser::parse_jsx_after_lt(uint32_t start, JsxContext where) {
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  return token.is(Gt) ? parse_jsx_fragment(start, where) : parse_jsx_element(start, where);
}

NodeId Parser::parse_jsx_element(uint32_t start, JsxContext where) {
  const NodeId name = parse_jsx_element_name();
  if (!name) return kFailed;
  NodeId type_arguments;
  if (typescript && token.is(Lt, LtLt)) {
    type_arguments = parse_jsx_type_arguments();
    if (!type_arguments) return kFailed;
  }
  const std::optional<ExtraRange> attributes = parse_jsx_attributes();
  if (!attributes) return kFailed;

  const bool self_closing = token.is(Slash);
  if (self_closing && !scan_jsx_tag_token()) return kFailed;
  if (!token.is(Gt)) {
    report_expected(Message::ExpectedJsxOpeningElementEnd);
    return kFailed;
  }
  const Span span{start, token.span.end};
  // A '>' that children follow is not scanned past.
  if (self_closing && !finish_jsx_tag(where)) return kFailed;
  const NodeId opening =
      ast.push(span, payload::JsxOpeningElement{name, type_arguments, self_closing, *attributes});
  if (self_closing) return ast.push(span, payload::JsxElement{{0, 0}, opening, {}});
  return parse_jsx_element_rest(start, where, opening, name);
}

// After the opening tag: the children, the closing tag and the element.
NodeId Parser::parse_jsx_element_rest(uint32_t start, JsxContext where, NodeId opening,
                                      NodeId name) {
  const std::optional<JsxChildren> children = parse_jsx_children();
  if (!children) return kFailed;
  if (!token.is(Slash)) {
    report_expected(Message::ExpectedJsxClosingTag);
    return kFailed;
  }
  if (!scan_jsx_tag_token()) return kFailed;
  const NodeId closing_name = parse_jsx_element_name();
  if (!closing_name) return kFailed;
  if (!token.is(Gt)) {
    report_expected(Message::ExpectedJsxClosingElementEnd);
    return kFailed;
  }
  const uint32_t end = token.span.end;
  if (!finish_jsx_tag(where)) return kFailed;

  if (!jsx_names_match(name, closing_name)) {
    const std::string_view source = lexer.source.view();
    const Span opened = ast.span(name);
    const Span closed = ast.span(closing_name);
    report(Message::MismatchedJsxClosingTag, closed,
           {source.substr(opened.start, opened.size()), source.substr(closed.start, closed.size())})
        .labels.push_back({"opening tag", opened});
  }
  const NodeId closing =
      ast.push({children->closing_start, end}, payload::JsxClosingElement{closing_name});
  return ast.push({start, end}, payload::JsxElement{children->children, opening, closing});
}

// The '>' of `<>` is the current token; the children begin right after it.
NodeId Parser::parse_jsx_fragment(uint32_t start, JsxContext where) {
  const NodeId opening = ast.push({start, token.span.end}, payload::JsxOpeningFragment{});
  const std::optional<JsxChildren> children = parse_jsx_children();
  if (!children) return kFailed;
  if (!token.is(Slash)) {
    report_expected(Message::ExpectedJsxClosingFragmentSlash);
    return kFailed;
  }
  if (!scan_jsx_tag_token()) return kFailed;
  if (!token.is(Gt)) {
    report_expected(Message::ExpectedJsxClosingFragmentEnd);
    return kFailed;
  }
  const uint32_t end = token.span.end;
  if (!finish_jsx_tag(where)) return kFailed;
  const NodeId closing = ast.push({children->closing_start, end}, payload::JsxClosingFragment{});
  return ast.push({start, end}, payload::JsxFragment{children->children, opening, closing});
}

// At the '<' or '<<' after an element's name in TSX. Inside an attempt at call type arguments a
// list that does not close fails the element quietly, and the attempt is taken back.
NodeId Parser::parse_jsx_type_arguments() {
  const NodeId type_arguments = type_state.type_argument_depth > 0
                                    ? try_parse_type_arguments()
                                    : parse_type_arguments(TypeListClose::Report);
  if (!type_arguments) return kFailed;
  // The ordinary scanner read the token after the list's '>', which belongs to the tag.
  lexer.rewind_to(token.span.start);
  const LexErrorCode error = lexer.scan_jsx_tag_token(token);
  if (failed(error)) {
    report_lex_error(error, lexer.error_span());
    return kFailed;
  }
  return type_arguments;
}

// Names

NodeId Parser::parse_jsx_element_name() {
  if (!token.is(JsxName)) {
    report_expected(Message::ExpectedJsxElementName);
    return kFailed;
  }
  NodeId name = parse_jsx_identifier();
  if (!name) return kFailed;
  // A namespaced name has no members.
  if (token.is(Colon)) return parse_jsx_namespaced_name(name, Message::ExpectedJsxNamespacedName);
  while (token.is(Dot)) {
    if (!scan_jsx_tag_token()) return kFailed;
    if (!token.is(JsxName)) {
      report_expected(Message::ExpectedJsxMemberName);
      return kFailed;
    }
    const NodeId property = parse_jsx_identifier();
    if (!property) return kFailed;
    name = ast.push({ast.span(name).start, ast.span(property).end},
                    payload::JsxMemberExpression{name, property});
  }
  return name;
}

// A name token is its own text: the tag scanner takes no escapes in names.
NodeId Parser::parse_jsx_identifier() {
  const Span name = token.span;
  if (!scan_jsx_tag_token()) return kFailed;
  return ast.push(name, payload::JsxIdentifier{StrId::of_source(name)});
}

// At the ':' after `prefix`.
NodeId Parser::parse_jsx_namespaced_name(NodeId prefix, Message without_name) {
  if (!scan_jsx_tag_token()) return kFailed;
  if (!token.is(JsxName)) {
    report_expected(without_name);
    return kFailed;
  }
  const NodeId name = parse_jsx_identifier();
  if (!name) return kFailed;
  return ast.push({ast.span(prefix).start, ast.span(name).end},
                  payload::JsxNamespacedName{prefix, name});
}

// The same spelling, or the same names with other blanks or comments between them, as in `<a.b>`
// closed by `</a . b>`. Member names are compared in a loop, as they were built.
bool Parser::jsx_names_match(NodeId opening, NodeId closing) const {
  const SourceText& source = lexer.source;
  if (source.slice(ast.span(opening)) == source.slice(ast.span(closing))) return true;
  const auto same_text = [&](NodeId a, NodeId b) {
    return ast.strings.string_pool_get(ast.get<payload::JsxIdentifier>(a).name) ==
           ast.strings.string_pool_get(ast.get<payload::JsxIdentifier>(b).name);
  };
  for (;;) {
    if (ast.kind(opening) != ast.kind(closing)) return false;
    switch (ast.kind(opening)) {
      case NodeKind::JsxIdentifier: return same_text(opening, closing);
      case NodeKind::JsxNamespacedName: {
        const auto a = ast.get<payload::JsxNamespacedName>(opening);
        const auto b = ast.get<payload::JsxNamespacedName>(closing);
        return same_text(a.prefix, b.prefix) && same_text(a.name, b.name);
      }
      default: {
        const auto a = ast.get<payload::JsxMemberExpression>(opening);
        const auto b = ast.get<payload::JsxMemberExpression>(closing);
        if (!same_text(a.property, b.property)) return false;
        opening = a.object;
        closing = b.object;
      }
    }
  }
}

// Attributes

std::optional<ExtraRange> Parser::parse_jsx_attributes() {
  ScratchList attributes(item_stack);
  while (token.is(LBrace, JsxName)) {
    const NodeId attribute =
        token.is(LBrace) ? parse_jsx_spread_attribute() : parse_jsx_attribute();
    if (!attributes.push_parsed(attribute)) return std::nullopt;
  }
  return attributes.flush_scratch_to_extra(ast);
}

NodeId Parser::parse_jsx_attribute() {
  NodeId name = parse_jsx_identifier();
  if (!name) return kFailed;
  if (token.is(Colon)) {
    name = parse_jsx_namespaced_name(name, Message::ExpectedJsxNamespacedAttribute);
    if (!name) return kFailed;
  }
  NodeId value;
  if (token.is(Eq)) {
    value = parse_jsx_attribute_value();
    if (!value) return kFailed;
  }
  const uint32_t end = ast.span(value ? value : name).end;
  return ast.push({ast.span(name).start, end}, payload::JsxAttribute{name, value});
}

// At the '=' of an attribute.
NodeId Parser::parse_jsx_attribute_value() {
  lexer.prev_token_end = token.span.end;
  if (const LexErrorCode error = lexer.scan_jsx_attribute_value(token); failed(error)) {
    report_lex_error(error, lexer.error_span());
    return kFailed;
  }
  switch (token.kind()) {
    case Str: {
      const Token string = token;
      if (!scan_jsx_tag_token()) return kFailed;
      const Span text{string.span.start + 1, string.span.end - 1};
      const StrId value =
          string.has(kHasEscape) ? decode_string_literal_value(text) : StrId::of_source(text);
      return ast.push(string.span, payload::StringLiteral{value, StrId::of_source(string.span)});
    }
    case LBrace: return parse_jsx_attribute_container();
    case Lt: return parse_jsx(JsxContext::AttributeValue);
    default: report_expected(Message::ExpectedJsxAttributeValue); return kFailed;
  }
}

NodeId Parser::parse_jsx_attribute_container() {
  const Span brace = token.span;
  if (!bump_unchecked()) return kFailed;
  if (token.is(RBrace)) {
    const Span closing = token.span;
    if (!scan_jsx_tag_token()) return kFailed;
    const NodeId empty = ast.push({brace.end, closing.start}, payload::JsxEmptyExpression{});
    const Span span{brace.start, closing.end};
    const NodeId container = ast.push(span, payload::JsxExpressionContainer{empty});
    report(Message::EmptyJsxAttributeValue, span);
    return container;
  }
  const NodeId expression = parse_jsx_embedded_expression(Message::ExpectedJsxExpressionEnd);
  if (!expression) return kFailed;
  const Span span{brace.start, token.span.end};
  if (!scan_jsx_tag_token()) return kFailed;
  return ast.push(span, payload::JsxExpressionContainer{expression});
}

NodeId Parser::parse_jsx_spread_attribute() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  if (!token.is(Ellipsis)) {
    report_expected(Message::ExpectedJsxSpreadEllipsis);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  const NodeId expression = parse_jsx_embedded_expression(Message::ExpectedJsxSpreadAttributeEnd);
  if (!expression) return kFailed;
  const Span span{start, token.span.end};
  if (!scan_jsx_tag_token()) return kFailed;
  return ast.push(span, payload::JsxSpreadAttribute{expression});
}

// The expression inside braces, a sequence included, up to the '}', which is left current.
NodeId Parser::parse_jsx_embedded_expression(Message unclosed) {
  NodeId expression;
  {
    const ScopedValue scope(context, context.with(kAllowIn));
    expression = reporting_cover_names([&] { return parse_expression(); });
  }
  if (!expression) return kFailed;
  if (!token.is(RBrace)) {
    report_expected(unclosed);
    return kFailed;
  }
  return expression;
}

// Children

// At the '>' that ends the opening tag. A long run of children is a loop; only elements inside
// them recurse.
std::optional<Parser::JsxChildren> Parser::parse_jsx_children() {
  ScratchList children(item_stack);
  for (;;) {
    scan_jsx_child_token();
    switch (token.kind()) {
      case JsxText:
        report_jsx_text_brackets(token.span);
        children.push(ast.push(token.span, payload::JsxText{StrId::of_source(token.span)}));
        break;
      case Lt: {
        const uint32_t start = token.span.start;
        if (!scan_jsx_tag_token()) return std::nullopt;
        if (token.is(Slash)) return JsxChildren{children.flush_scratch_to_extra(ast), start};
        if (!children.push_parsed(parse_jsx_after_lt(start, JsxContext::Child))) {
          return std::nullopt;
        }
        break;
      }
      case LBrace:
        if (!children.push_parsed(parse_jsx_child_container())) return std::nullopt;
        break;
      default:
        // The end of the source: the caller reports the missing closing tag.
        return JsxChildren{children.flush_scratch_to_extra(ast), lexer.source.size()};
    }
  }
}

// JSX text may not hold a bare '>' or '}', which would read as the end of a tag or of an
// expression that is not there; the text is kept as written.
void Parser::report_jsx_text_brackets(Span text) {
  const std::string_view source = lexer.source.view();
  for (uint32_t at = text.start; at < text.end; ++at) {
    if (source[at] == '>') report(Message::JsxTextGreaterThan, {at, at + 1});
    if (source[at] == '}') report(Message::JsxTextRightBrace, {at, at + 1});
  }
}

// The '}' is left current and not scanned past: the next child begins right after it.
NodeId Parser::parse_jsx_child_container() {
  const Span brace = token.span;
  if (!bump_unchecked()) return kFailed;
  if (token.is(RBrace)) {
    const NodeId empty = ast.push({brace.end, token.span.start}, payload::JsxEmptyExpression{});
    return ast.push({brace.start, token.span.end}, payload::JsxExpressionContainer{empty});
  }
  const bool spread = token.is(Ellipsis);
  if (spread && !bump_unchecked()) return kFailed;
  const NodeId expression = parse_jsx_embedded_expression(
      spread ? Message::ExpectedJsxSpreadChildEnd : Message::ExpectedJsxExpressionEnd);
  if (!expression) return kFailed;
  const Span span{brace.start, token.span.end};
  return spread ? ast.push(span, payload::JsxSpreadChild{expression})
                : ast.push(span, payload::JsxExpressionContainer{expression});
}

// Tokens

bool Parser::scan_jsx_tag_token() {
  lexer.prev_token_end = token.span.end;
  const LexErrorCode error = lexer.scan_jsx_tag_token(token);
  if (failed(error)) report_lex_error(error, lexer.error_span());
  return !failed(error);
}

void Parser::scan_jsx_child_token() {
  lexer.prev_token_end = token.span.end;
  lexer.scan_jsx_child_token(token);
}

bool Parser::finish_jsx_tag(JsxContext where) {
  switch (where) {
    case JsxContext::Expression: return bump_unchecked();
    case JsxContext::Child: return true;
    case JsxContext::AttributeValue: return scan_jsx_tag_token();
  }
  return true;
}

}  // namespace zarn::parser
