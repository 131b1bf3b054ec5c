// Function declarations and expressions, and the bodies that functions, methods and arrows share.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Inside any function-like body, whatever the source-type decision has still to learn from the
// top level no longer applies, and `new.target` is allowed.
constexpr uint32_t kTopLevelOnly =
    kAwaitProvesModule | kHoldBackContextErrors | kRecordAwaitIdentifier;

// Clears both flags before setting its own, so a plain function inside an async generator inherits
// neither.
Context with_own_yield_and_await(Context context, bool generator, bool is_async) {
  context = context.without(kInGenerator | kInAsync);
  if (generator) context = context.with(kInGenerator);
  if (is_async) context = context.with(kInAsync);
  return context;
}

}  // namespace

// `start_at` lets a caller include a word already consumed, such as `async`, in the span. Without
// it the span begins at `function`.
NodeId Parser::parse_function(FunctionOptions options, std::optional<uint32_t> start_at) {
  const uint32_t start = start_at.value_or(token.span.start);
  if (!token.is(TokenKind::Function)) {
    report_expected(Message::ExpectedFunctionKeyword);
    return kFailed;
  }
  if (!bump_token()) return kFailed;
  const bool generator = token.is(TokenKind::Star);
  if (generator && !bump_unchecked()) return kFailed;

  // After `export default` the function counts as a declaration even if the options call it an
  // expression, though its name may be left out.
  const bool is_expression = options.is_expression && !options.is_export_default;
  const Context outer = context;
  const Context own = with_own_yield_and_await(outer, generator, options.is_async);
  uint32_t parameters_end = 0;
  payload::Function function{
      .is_expression = is_expression, .generator = generator, .is_async = options.is_async};
  bool has_body = true;
  {
    // Sets the context to itself so that the assignments below are undone on every way out of the
    // block.
    const ScopedValue scope(context, context);
    // An expression's name is bound inside it, so its own yield and await rules apply.
    if (is_expression) context = own.without(kRecordAwaitIdentifier);
    if (token.has(kIdentifierName)) {
      function.name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
      if (!function.name) return kFailed;
    } else if (!options.is_expression && !options.is_export_default) {
      report(Message::FunctionWithoutName, token.span);
    }

    // Type parameters are read under the outer yield and await rules; the function's own rules are
    // applied only afterwards, for its parameters and body.
    context = outer.without(kTopLevelOnly).with(kAllowNewTarget);
    if (typescript && token.is(TokenKind::Lt)) {
      function.type_parameters = parse_type_parameters(TypeList::Parameters, TypeListClose::Report,
                                                       IdentifierUse::Binding);
      if (!function.type_parameters) return kFailed;
    }
    context = with_own_yield_and_await(context, generator, options.is_async);
    const FormalParametersResult parameters =
        parse_formal_parameters(FormalParameterKind::Function);
    if (!parameters.parameters) return kFailed;
    function.this_parameter = parameters.this_parameter;
    function.parameters = parameters.parameters;
    // Taken before the return type, because the generator report below covers the text only up to
    // the end of the parameters.
    parameters_end = lexer.prev_token_end;
    if (typescript && token.is(TokenKind::Colon)) {
      function.return_type = parse_return_type();
      if (!function.return_type) return kFailed;
    }

    const bool ambient = !is_expression && (options.is_declare || context.has(kAmbient));
    if (ambient && token.is(TokenKind::LBrace)) {
      report(Message::AmbientImplementation, token.span);
      // The body is parsed so that the parser gets past it, but it is not attached, and the
      // function ends up as a bodiless node.
      if (!parse_function_body()) return kFailed;
      has_body = false;
    } else if (typescript && !is_expression && !token.is(TokenKind::LBrace)) {
      // A signature such as `function f(): void;` ends like a statement: at a semicolon, a line
      // break, a closing brace or the end of the input.
      has_body = false;
      if (token.is(TokenKind::Semicolon)) {
        if (!bump_unchecked()) return kFailed;
      } else if (!token.is(TokenKind::Eof, TokenKind::RBrace) && !token.has(kLineBreakBefore)) {
        report_expected(Message::ExpectedSemicolon);
        return kFailed;
      }
    } else {
      function.body = parse_function_body();
      if (!function.body) return kFailed;
    }
  }

  // Must follow the block above, as the restored context tells where the declaration itself
  // stands. `if (x) async function f() {}` is reported here.
  if (!is_expression && !context.in_statement_list()) {
    if (options.is_async) report(Message::AsyncFunctionInSingleStatement, span_from(start));
    if (generator) report(Message::GeneratorInSingleStatement, {start, parameters_end});
  }
  if (has_body) return ast.push(span_from(start), function);
  return ast.push(span_from(start), payload::TsFunction{.name = function.name,
                                                        .type_parameters = function.type_parameters,
                                                        .generator = generator,
                                                        .is_async = options.is_async,
                                                        .declare = options.is_declare,
                                                        .this_parameter = function.this_parameter,
                                                        .parameters = function.parameters,
                                                        .return_type = function.return_type});
}

NodeId Parser::parse_async_function_expression(const Token& async) {
  if (async.has(kHasEscape)) report(Message::EscapedKeyword, async.span);
  const NodeId function =
      parse_function({.is_async = true, .is_expression = true}, async.span.start);
  // Holds because parse_function() drops a body only for functions that are not expressions, and
  // this call always asks for one.
  if (function && ast.kind(function) != NodeKind::Function) {
    fatal("internal error: entered unreachable code: function expressions always have a body");
  }
  return function;
}

NodeId Parser::parse_function_body() {
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  const uint32_t start = token.span.start;
  if (!token.is(TokenKind::LBrace)) {
    report_expected(Message::ExpectedFunctionBodyStart);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;

  ScratchList items(item_stack);
  size_t directive_count = 0;
  {
    // A body starts afresh whatever surrounds it: in `for (var f = function () { a in b };;)` the
    // `in` is allowed again although the head forbids it.
    const ScopedValue scope(
        context,
        context.with(kAllowIn | kAllowReturn | kAllowArrowReturnType).at(StatementPosition::List));
    bool in_prologue = true;
    while (!token.is(TokenKind::RBrace, TokenKind::Eof)) {
      const NodeId item = parse_directives_and_statements(in_prologue);
      if (!items.push_parsed(item)) return kFailed;
      if (in_prologue && ast.kind(item) == NodeKind::Directive) {
        // The count grows only while directives lead the list, so it also marks where the
        // statements begin. `"a"; "b"; f();` gives 2 and splits three items into two directives
        // and one statement.
        directive_count = items.items().size();
      } else {
        in_prologue = false;
      }
    }
  }
  const ExtraRange directives = ast.push_extra_data_list(items.items().first(directive_count));
  const ExtraRange statements = ast.push_extra_data_list(items.items().subspan(directive_count));
  if (!token.is(TokenKind::RBrace)) {
    report_expected(Message::ExpectedFunctionBodyEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(start), payload::FunctionBody{directives, statements});
}

// A string that is the whole statement is a directive; `"a".length;` and `"a" + b;` are not.
NodeId Parser::parse_directives_and_statements(bool in_prologue) {
  if (in_prologue && token.is(TokenKind::Str)) return parse_prologue_statement();
  // Undoes any change a statement makes to the context before the next item is parsed.
  const ScopedValue scope(context, context);
  return parse_statement();
}

}  // namespace zarn::parser
