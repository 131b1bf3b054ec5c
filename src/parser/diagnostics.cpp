/*
 * Turns what the parser finds wrong into entries of `diagnostics`, in the order of the reports,
 * and checks whether a token may serve as an identifier in the current context. Texts come from a
 * table built out of messages.def, and push_diagnostic appends the entry that the other helpers
 * then fill in or extend. Helpers that return a NodeId give kFailed, so a caller can report and
 * give up in one return. A context error may instead wait in module_decision and
 * pending_context_span until report_pending_context_error emits it.
 */
#include <algorithm>

#include "parser/parser.h"

namespace zarn::parser {
namespace {

MessageTexts texts_of(Message message) {
  static constexpr MessageTexts kTexts[] = {
#define ZARN_MESSAGE(Name, message, help) {message, help},
#include "parser/messages.def"
#undef ZARN_MESSAGE
  };
  // The enumerator's value is the index, so Message must keep the order of messages.def.
  return kTexts[static_cast<size_t>(message)];
}

MessageTexts texts_of(ContextError error) {
  return texts_of(error == ContextError::Return ? Message::ReturnOutsideFunction
                                                : Message::NewTargetOutsideFunction);
}

std::string_view noun_of(IdentifierUse use) {
  switch (use) {
    case IdentifierUse::Name: return "an identifier name";
    case IdentifierUse::Binding:
    case IdentifierUse::TypeBinding: return "a binding identifier";
    case IdentifierUse::Label: return "a label";
    default: return "an identifier";
  }
}

}  // namespace

// The reference points into the `diagnostics` vector, so finish with it before the next diagnostic
// is pushed.
Diagnostic& Parser::push_diagnostic(Span span, MessageTexts texts, ParseDiagnosticKind kind) {
  diagnostics.push_back({kind, {.message = std::string(texts.message), .span = span}});
  Diagnostic& diagnostic = diagnostics.back().diagnostic;
  if (!texts.help.empty()) diagnostic.help = texts.help;
  return diagnostic;
}

Diagnostic& Parser::report(Message message, Span span,
                           std::initializer_list<std::string_view> arguments) {
  Diagnostic& diagnostic = push_diagnostic(span, texts_of(message));
  // The search resumes after the inserted text, so braces inside an argument are not taken for a
  // placeholder. With "x {} y {}" and the arguments "{}" and "b", the second search starts at 4,
  // finds 7 and yields "x {} y b". The text needs a placeholder for each argument, because replace
  // throws when find returns npos.
  size_t at = 0;
  for (const std::string_view argument : arguments) {
    at = diagnostic.message.find("{}", at);
    diagnostic.message.replace(at, 2, argument);
    at += argument.size();
  }
  return diagnostic;
}

Diagnostic& Parser::report_expected(Message message) {
  Diagnostic& diagnostic = report(message, token.span);
  diagnostic.message.append(", but found '")
      .append(token_text_for_message(lexer.source.view(), token))
      .append("'");
  return diagnostic;
}

void Parser::label_opening(Diagnostic& diagnostic, Span bracket) {
  diagnostic.labels.push_back({"Opened here", bracket});
}

void Parser::report_lex_error(LexErrorCode code, Span span) {
  push_diagnostic(span, {lex_error_message(code), lex_error_help(code)});
}

NodeId Parser::fail(Message message, Span span) {
  report(message, span);
  return kFailed;
}

NodeId Parser::fail_unexpected(Message message) {
  report(message, token.span, {token_text_for_message(lexer.source.view(), token)});
  return kFailed;
}

NodeId Parser::report_expected_type() {
  // Past the nesting limit, every enclosing type fails for that reason alone.
  if (!nesting_exceeded) report_expected(Message::ExpectedType);
  return kFailed;
}

NodeId Parser::fail_too_deep() {
  // The flag is set by the first call, so the enclosing levels that fail in turn add no further
  // report.
  if (!std::exchange(nesting_exceeded, true)) report(Message::NestingTooDeep, token.span);
  return kFailed;
}

void Parser::report_context_error(ContextError error, Span span) {
  const bool is_return = error == ContextError::Return;
  if (!context.has(kHoldBackContextErrors)) {
    push_diagnostic(span, texts_of(error),
                    is_return ? ParseDiagnosticKind::Syntax : ParseDiagnosticKind::Context);
  } else if (module_decision == ModuleDecision::Undecided) {
    module_decision = is_return ? ModuleDecision::PendingReturn : ModuleDecision::PendingNewTarget;
    pending_context_span = span;
  } else if (!has_pending_context_error()) {
    push_diagnostic(span, texts_of(error), ParseDiagnosticKind::Context);
  }
}

// The pending state is left as it was, so a second call would push the same diagnostic again.
void Parser::report_pending_context_error() {
  if (!has_pending_context_error()) return;
  const bool is_return = module_decision == ModuleDecision::PendingReturn;
  push_diagnostic(pending_context_span,
                  texts_of(is_return ? ContextError::Return : ContextError::NewTarget),
                  ParseDiagnosticKind::Context);
}

// `count` is an earlier size of `diagnostics` and must not exceed the present one. With nothing
// added since, the answer is true.
bool Parser::only_context_diagnostics_since(size_t count) const {
  return std::all_of(diagnostics.begin() + count, diagnostics.end(),
                     [](const auto& entry) { return entry.kind == ParseDiagnosticKind::Context; });
}

void Parser::check_identifier_token(const Token& name, IdentifierUse use) {
  if (!name.has(kIdentifierName)) {
    report_expected(Message::ExpectedIdentifier).span = name.span;
    return;
  }
  if (use == IdentifierUse::Name) return;
  if (name.has(kReservedWord)) {
    report(Message::ReservedWord, name.span, {token_kind_text(name.kind()), noun_of(use)});
  }
  // A plain reference has had its reserved-word check by now, but skips the context checks for
  // `await` and `yield` below.
  if (use == IdentifierUse::PlainReference) return;

  if (name.is(TokenKind::Await)) {
    check_await_identifier(name, use);
  } else if (name.is(TokenKind::Yield) && use != IdentifierUse::TypeBinding &&
             context.has(kInGenerator) && !context.has(kInParameterList)) {
    report(Message::YieldAsIdentifier, name.span, {noun_of(use)});
  }
}

void Parser::check_await_identifier(const Token& name, IdentifierUse use) {
  bool reserved = ast.source_type == SourceType::Module && !context.has(kInTsModuleBlock);
  if (use == IdentifierUse::TypeBinding) {
    reserved &= !name.has(kHasEscape);
  } else if (!context.has(kInParameterList)) {
    reserved |= context.has(kInAsync);
    // An `await` that is not reserved so far is remembered instead of reported, and later ones do
    // not replace the first.
    if (!reserved && context.has(kRecordAwaitIdentifier) && !pending_await_identifier) {
      pending_await_identifier = name.span;
    }
  }
  if (reserved && !context.has(kAmbient)) {
    report(Message::AwaitAsIdentifier, name.span, {noun_of(use)});
  }
}

}  // namespace zarn::parser
