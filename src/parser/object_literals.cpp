// Object literals, parsed as expressions even where they turn out to be patterns. A shorthand
// property with an initializer is kept as a cover candidate until a pattern takes it.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Whether `async`, `get` or `set` before this token is a modifier rather than the key.
bool starts_modified_key(const Token& next) {
  // In `{ get: 1 }`, `{ get }` and `{ get() {} }` the next token is ':', '}' or '(', none of which
  // is listed, so `get` is the key itself.
  return next.is(TokenKind::LBracket, TokenKind::Star, TokenKind::Str) ||
         next.has(kNumericLiteral | kIdentifierName);
}

// The parameter counts that accessors require. Wrong ones are a soft error: the accessor is still
// built.
void check_accessor_parameters(Parser& parser, PropertyKind kind, NodeId parameters) {
  const auto list = parser.ast.get<payload::FormalParameters>(parameters);
  const Span span = parser.ast.span(parameters);
  const bool has_rest = static_cast<bool>(list.rest);
  // A rest element is held apart from the list, so `get x(...a)` has an empty list and needs the
  // second test.
  if (kind == PropertyKind::Get && (!list.parameters.empty() || has_rest)) {
    parser.report(Message::GetterWithParameters, span);
  } else if (kind == PropertyKind::Set && (list.parameters.size() != 1 || has_rest)) {
    // `set x(...a)` gets the rest message. `set x()` and `set x(a, b)` get the arity message, and
    // so does `set x(a, ...b)`, whose list has the right size but which also has a rest.
    parser.report(
        has_rest && list.parameters.empty() ? Message::SetterRestParameter : Message::SetterArity,
        span);
  }
}

}  // namespace

NodeId Parser::parse_object_literal_expression() {
  const std::optional<BracketedList> list = parse_object_literal();
  return list ? ast.push(list->span, payload::ObjectExpression{list->items}) : kFailed;
}

// Returns the items and the span with both braces, without building a node. An empty optional
// means that an error ended the parse.
std::optional<BracketedList> Parser::parse_object_literal() {
  const Span opening = token.span;
  if (!bump_unchecked()) return std::nullopt;
  const ScopedValue scope(context, context.bracketed());
  // The items gather on a stack reached through `cover_names` and move to the tree's extra data
  // only once the closing brace is reached.
  ScratchList properties(cover_names.element_stack);
  // End of the last property read, used for the error on a missing brace. It starts at the end of
  // the '{', so a lone `{` at 0 is reported as 0..1, and `{a, ` as 0..2, without the comma.
  uint32_t properties_end = opening.end;
  while (!token.is(TokenKind::RBrace)) {
    if (token.is(TokenKind::Eof)) {
      label_opening(report(Message::UnterminatedObject, {opening.start, properties_end}),
                    {opening.start, opening.start + 1});
      return std::nullopt;
    }

    const NodeId property = token.is(TokenKind::Ellipsis) ? parse_spread_or_assignment_expression()
                                                          : parse_object_property();
    if (!properties.push_parsed(property)) return std::nullopt;
    properties_end = lexer.prev_token_end;

    if (token.is(TokenKind::Comma)) {
      const Span comma = token.span;
      if (!bump_unchecked()) return std::nullopt;
      // Only a pattern cares: no rest element may be followed by a comma.
      if (token.is(TokenKind::RBrace) && ast.kind(property) == NodeKind::SpreadElement) {
        // Recorded rather than reported, because `{...a,}` is valid as an object and wrong only as
        // a pattern.
        record_rest_trailing_comma(property, comma);
      }
    } else if (!token.is(TokenKind::RBrace)) {
      report_expected(Message::ExpectedCommaOrBrace);
      return std::nullopt;
    }
  }
  const ExtraRange items = properties.flush_scratch_to_extra(ast);
  if (!bump_unchecked()) return std::nullopt;
  return BracketedList{items, span_from(opening.start)};
}

// Reads optional modifiers, then the key, and lets the next token choose the form: '(' or type
// parameters make a method, ':' a value, and the rest goes to the shorthand. `first` is kept
// throughout because the shorthand has to check the original token.
NodeId Parser::parse_object_property() {
  using enum TokenKind;
  const Token first = token;
  const uint32_t start = first.span.start;
  PropertyKind kind = PropertyKind::Init;
  bool is_async = false;
  bool generator = false;
  NodeId key;

  if (first.is(Async, Get, Set)) {
    if (!bump_unchecked()) return kFailed;
    // A line break matters only after `async`. `get` and `set` still modify a key on the next
    // line.
    const bool modifies =
        starts_modified_key(token) && !(first.is(Async) && token.has(kLineBreakBefore));
    if (modifies) {
      // Checked only once the word is known to be a modifier, since an escaped `get` used as a
      // plain key is no error.
      if (first.has(kHasEscape)) report(Message::EscapedKeyword, first.span);
      is_async = first.is(Async);
      if (!is_async) kind = first.is(Get) ? PropertyKind::Get : PropertyKind::Set;
      // Also accepts the star after `get` or `set`; `parse_object_method` then rejects it with a
      // message of its own.
      generator = token.is(Star);
      if (generator && !bump_unchecked()) return kFailed;
    } else {
      // The word has already been consumed, so the key comes from the saved token, and the set
      // `key` keeps `parse_property_key` from running below.
      key = ast.push(first.span, payload::IdentifierName{identifier_text(first)});
    }
  } else if (first.is(Star)) {
    if (!bump_unchecked()) return kFailed;
    generator = true;
  }
  const bool modified = is_async || generator || kind != PropertyKind::Init;

  bool computed = false;
  if (!key) {
    computed = token.is(LBracket);
    key = parse_property_key();
    if (!key) return kFailed;
  }

  // `<<` counts as well, because type parameters can begin with two '<' that the lexer joins into
  // one token.
  if (token.is(LParen) || (typescript && token.is(Lt, LtLt))) {
    return parse_object_method(start, key, kind, computed, is_async, generator);
  }
  // After a modifier only a method may follow, so `{ async x }` fails here instead of becoming a
  // shorthand `x`.
  if (modified) {
    report_expected(Message::ExpectedMethodParameters);
    return kFailed;
  }
  if (token.is(Colon)) {
    if (!bump_unchecked()) return kFailed;
    const NodeId value = parse_assignment_element();
    if (!value) return kFailed;
    return ast.push(
        span_from(start),
        payload::ObjectProperty{
            .key = key, .value = value, .kind = PropertyKind::Init, .computed = computed});
  }
  return parse_shorthand_property(first, key);
}

// `name`, or `name = value`, which only a pattern may hold.
NodeId Parser::parse_shorthand_property(const Token& first, NodeId key) {
  // Keys such as `'a'` or `1` name no variable, so `{ 'a' }` fails.
  if (ast.kind(key) != NodeKind::IdentifierName) {
    return fail(Message::ShorthandNotIdentifier, ast.span(key));
  }
  // As a key, a keyword is fine, as in `{ if: 1 }`. Here the key is also a reference, so tokens
  // other than plain identifiers need the check.
  if (!first.is(TokenKind::Ident)) check_identifier_token(first, IdentifierUse::Reference);
  const Span name_span = ast.span(key);
  // Key and value are separate nodes that share one span and one name.
  NodeId value =
      ast.push(name_span, payload::IdentifierReference{ast.get<payload::IdentifierName>(key).name});

  const bool initialized = token.is(TokenKind::Eq);
  if (initialized) {
    if (!bump_unchecked()) return kFailed;
    const NodeId initializer = parse_assignment_expression();
    // The name was built as a reference and has to become a target before it can be the left side
    // of the assignment. A failed initializer skips the conversion and ends in the same return.
    const NodeId target = initializer ? expression_to_assignment_target(value) : kFailed;
    if (!target) return kFailed;
    value = ast.push(span_from(name_span.start), payload::AssignmentExpression{
                                                     .target = target,
                                                     .value = initializer,
                                                     .op = AssignmentOperator::Assign,
                                                 });
  }
  const NodeId property = ast.push(span_from(name_span.start), payload::ObjectProperty{
                                                                   .key = key,
                                                                   .value = value,
                                                                   .kind = PropertyKind::Init,
                                                                   .shorthand = true,
                                                               });
  // Recorded after the push because the candidate is stored by node id. For `{a = 1}` at 0 its
  // span is 1..6. A shorthand without an initializer is valid either way and is not recorded.
  if (initialized) record_cover_candidate(property, ast.span(property));
  return property;
}

// The current token is the '(' of the parameters, or in TypeScript the '<' of type parameters.
NodeId Parser::parse_object_method(uint32_t start, NodeId key, PropertyKind kind, bool computed,
                                   bool is_async, bool generator) {
  // `get *x()` and `set *x(v)` stop here, before any parameter is read. The error runs from the
  // start of the property through the current token.
  if (generator && kind != PropertyKind::Init) {
    return fail(kind == PropertyKind::Get ? Message::GeneratorGetter : Message::GeneratorSetter,
                {start, token.span.end});
  }
  // The function starts at its '(' or '<' and the property at its first token: in `{ m() {} }` the
  // function is 3..8 and the property 2..8.
  const uint32_t function_start = token.span.start;
  payload::Function function{.is_expression = true, .generator = generator, .is_async = is_async};
  {
    // A method is a function of its own: what only the top level has stops here, and its yield
    // and await follow its own modifiers.
    Context own = context
                      .without(kAwaitProvesModule | kHoldBackContextErrors |
                               kRecordAwaitIdentifier | kInGenerator | kInAsync)
                      .with(kAllowNewTarget);
    if (generator) own = own.with(kInGenerator);
    if (is_async) own = own.with(kInAsync);
    // Covers type parameters, parameters, return type and body alike, so `await` in a parameter
    // also follows the method's own modifiers. The outer context is back before the nodes are
    // pushed.
    const ScopedValue scope(context, own);

    if (token.is(TokenKind::Lt, TokenKind::LtLt)) {
      function.type_parameters = parse_type_parameters(TypeList::Parameters, TypeListClose::Report,
                                                       IdentifierUse::Binding);
      if (!function.type_parameters) return kFailed;
    }
    const FormalParametersResult parameters = parse_formal_parameters(FormalParameterKind::Method);
    if (!parameters.parameters) return kFailed;
    function.this_parameter = parameters.this_parameter;
    function.parameters = parameters.parameters;

    // Needs the finished parameter node. A wrong count does not stop the parse, so the return type
    // and body are still read.
    check_accessor_parameters(*this, kind, parameters.parameters);
    if (typescript && token.is(TokenKind::Colon)) {
      function.return_type = parse_return_type();
      if (!function.return_type) return kFailed;
    }
    function.body = parse_function_body();
    if (!function.body) return kFailed;
  }
  const NodeId value = ast.push(span_from(function_start), function);
  // `method` is false for getters and setters, which `kind` already tells apart from plain
  // properties.
  return ast.push(span_from(start), payload::ObjectProperty{
                                        .key = key,
                                        .value = value,
                                        .kind = kind,
                                        .method = kind == PropertyKind::Init,
                                        .computed = computed,
                                    });
}

}  // namespace zarn::parser
