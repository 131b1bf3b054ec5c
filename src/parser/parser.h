// The state of one parse and the routines of the recursive-descent grammar over it.
//
// A grammar routine starts at the construct's first token and returns its node. A soft error is
// reported and parsing goes on. After a hard error the routine returns kFailed, and so does each
// caller, up to the statement loop of the program; there is no recovery.

#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocator/scoped_value.h"
#include "allocator/stack_guard.h"
#include "ast/ast.h"
#include "parser/context.h"
#include "parser/lexer/lexer.h"
#include "parser/parse.h"
#include "parser/scratch_list.h"

namespace zarn::parser {

using namespace zarn::ast;
using allocator::ScopedValue;

inline constexpr NodeId kFailed{};

// The least precedence that an operator needs in order to be part of an expression.
inline constexpr uint32_t kCommaPrecedence = 1;
inline constexpr uint32_t kAssignmentPrecedence = 3;
inline constexpr uint32_t kShiftPrecedence = 13;
inline constexpr uint32_t kUnaryPrecedence = 17;
inline constexpr uint32_t kChainPrecedence = 20;

enum class Message : uint8_t {
#define ZARN_MESSAGE(Name, message, help) Name,
#include "parser/messages.def"
#undef ZARN_MESSAGE
};

enum class ParseDiagnosticKind : uint8_t {
  // The text is malformed: another reading of it is worth trying.
  Syntax,
  // The construct is well-formed but misplaced: another reading would not help.
  Context,
};

struct ParseDiagnostic {
  ParseDiagnosticKind kind;
  Diagnostic diagnostic;
};

enum class IdentifierUse : uint8_t { Name, Reference, Binding, Label, PlainReference, TypeBinding };

// What is known about the source type of an Unambiguous source.
enum class ModuleDecision : uint8_t {
  // The first error that CommonJS would excuse is held back.
  PendingReturn,
  PendingNewTarget,
  // The caller named the source type.
  NotDeferred,
  Undecided,
  IsModule,
};

enum class ContextError : uint8_t { Return, NewTarget };

enum class Lookahead : uint8_t { No, Yes, ScanFailed };

struct StatementListResult {
  bool ok = false;
  ExtraRange directives{};
  ExtraRange statements{};
};

struct ParenthesizedItems {
  ExtraRange items;
  Span span;
  bool trailing_comma;
};

// For a table from each operator token's kind to its value in a payload enumeration.
template <typename Operator, size_t N>
constexpr auto operators_by_token(const std::string_view (&texts)[N]) {
  std::array<Operator, kTokenKindCount> operators{};
  for (size_t kind = 0; kind < kTokenKindCount; ++kind) {
    for (size_t value = 0; value < N; ++value) {
      if (texts[value] == kTokenTexts[kind]) operators[kind] = static_cast<Operator>(value);
    }
  }
  return [operators](const Token& token) { return operators[static_cast<size_t>(token.kind())]; };
}

struct Parser {
  Parser(allocator::Arena& arena, SourceText source, ParseFlags flags);

  // program.cpp

  // Reads the first token and parses the whole source as `source_type`.
  StatementListResult parse_as(SourceType source_type);
  StatementListResult parse_statement_list();
  NodeId parse_prologue_statement();
  bool has_module_syntax(NodeId statement) const;
  void settle_module();
  bool has_pending_context_error() const { return module_decision < ModuleDecision::NotDeferred; }
  ParseResult finish_program(StatementListResult list) &&;

  // diagnostics.cpp

  Diagnostic& push_diagnostic(Span span, MessageTexts texts,
                              ParseDiagnosticKind kind = ParseDiagnosticKind::Syntax);
  [[gnu::cold]] Diagnostic& report(Message message, Span span,
                                   std::initializer_list<std::string_view> arguments = {});
  // At the current token, which the message goes on to quote.
  [[gnu::cold]] Diagnostic& report_expected(Message message);
  [[gnu::cold]] void report_lex_error(LexErrorCode code, Span span);
  void report_context_error(ContextError error, Span span);
  void report_pending_context_error();
  bool only_context_diagnostics_since(size_t count) const;
  // Soft checks of a token that is about to be consumed as an identifier.
  void check_identifier_token(const Token& name, IdentifierUse use);
  void check_await_identifier(const Token& name, IdentifierUse use);

  // Hard errors.
  [[gnu::cold]] NodeId fail(Message message, Span span);
  // With the current token's text as the argument.
  [[gnu::cold]] NodeId fail_unexpected(Message message);
  [[gnu::cold]] NodeId fail_unsupported(std::string_view constructs);
  [[gnu::cold]] NodeId fail_too_deep();
  static void label_opening(Diagnostic& diagnostic, Span bracket);

  // tokens.cpp

  // Advances over a token that is used as an identifier or cannot be a keyword. False after a
  // lexer error, which has been reported.
  [[nodiscard]] bool bump_unchecked() {
    lexer.prev_token_end = token.span.end;
    return lexer.next_token(token) || lex_token_or_report();
  }
  // Advances over a token that may be acting as a keyword.
  [[nodiscard]] bool bump_token() {
    if (token.has(kHasEscape) && token.has(kKeyword)) [[unlikely]] {
      report(Message::EscapedKeyword, token.span);
    }
    return bump_unchecked();
  }
  // Advances over a token of this kind; any other is a hard error.
  [[nodiscard]] bool expect(TokenKind kind, Message otherwise) {
    if (token.is(kind)) return bump_token();
    report_expected(otherwise);
    return false;
  }
  // The same for a bracket that closes the one at `opening`.
  [[nodiscard]] bool expect_closing(TokenKind kind, Message otherwise, Span opening) {
    if (token.is(kind)) return bump_unchecked();
    label_opening(report_expected(otherwise), opening);
    return false;
  }
  bool lex_token_or_report();
  // The token after the current one, of kind None when it cannot be scanned. Changes nothing.
  Token peek_token();
  // Scans the token after `slot` into it, for a caller that restores the lexer afterwards.
  Token lookahead_next_token(Token& slot);
  // For a caller whose peek_token could not scan: fails with the lexer's error.
  [[gnu::cold]] NodeId fail_unscannable();
  Lookahead peek_starts_operand();

  // From `start` to the end of the last token consumed.
  Span span_from(uint32_t start) const { return {start, lexer.prev_token_end}; }
  Span span_from(NodeId first) const { return span_from(ast.span(first).start); }

  // statements.cpp

  NodeId parse_statement();
  NodeId parse_statement_at(StatementPosition position) {
    const ScopedValue scope(context, context.at(position));
    return parse_statement();
  }
  bool at_ts_declaration();
  [[nodiscard]] bool expect_semicolon();
  bool at_statement_end() const {
    return token.is(TokenKind::Semicolon, TokenKind::RBrace, TokenKind::Eof) ||
           token.has(kLineBreakBefore);
  }
  NodeId parse_expression_or_labeled_statement();
  NodeId parse_labeled_statement(NodeId name);
  NodeId finish_expression_statement(NodeId expression);
  bool can_resume_after(NodeId expression) const;
  NodeId finish_directive(NodeId literal);
  NodeId parse_empty_statement();
  NodeId parse_async_statement();
  NodeId parse_await_statement();

  // control_flow.cpp

  NodeId parse_block_statement();
  NodeId parse_statement_head(Message without_open, Message without_close);
  NodeId parse_if_statement();
  NodeId parse_switch_statement();
  NodeId parse_switch_case();
  NodeId parse_while_statement();
  NodeId parse_do_while_statement();
  NodeId parse_with_statement();
  template <Payload Jump>
  NodeId parse_jump_statement();
  NodeId parse_break_statement();
  NodeId parse_continue_statement();
  NodeId parse_return_statement();
  NodeId parse_throw_statement();
  NodeId parse_debugger_statement();
  NodeId parse_try_statement();
  NodeId parse_catch_clause();

  // variables.cpp

  NodeId parse_let_statement();
  NodeId parse_using_statement();
  Lookahead peek_using_declaration();
  void check_await_using_placement(Span await);
  // The current token is the declaration's last keyword.
  NodeId parse_variable_declaration(VariableDeclarationKind kind, uint32_t start);
  std::optional<ExtraRange> parse_variable_declarator_list(VariableDeclarationKind kind);
  NodeId parse_variable_declarator(VariableDeclarationKind kind);
  NodeId parse_binding();

  // operators.cpp

  NodeId parse_expression(uint32_t min_precedence = kCommaPrecedence);
  NodeId parse_assignment_expression() { return parse_expression(kAssignmentPrecedence); }
  // Extends a first operand with its chain and with the operators that follow.
  NodeId continue_expression(NodeId left, uint32_t min_precedence);
  uint32_t operator_precedence() const;
  // The highest precedence of an operator that can take this expression as its left operand.
  uint32_t precedence_cap(NodeId expression) const;
  NodeId parse_binary_rhs(NodeId left);
  NodeId parse_logical_rhs(NodeId left);
  NodeId parse_assignment_rhs(NodeId left);
  NodeId parse_other_operator(NodeId left);
  NodeId parse_conditional_expression(NodeId test);
  NodeId parse_sequence_expression(NodeId first);
  // Without an operand, the prefix form.
  NodeId parse_update_expression(NodeId operand);

  // assignment_targets.cpp

  NodeId without_parentheses(NodeId expression) const;
  bool is_simple_assignment_target(NodeId expression) const;
  // The target without its parentheses, or the hard error `otherwise`.
  NodeId check_simple_assignment_target(NodeId expression, Message otherwise);
  NodeId expression_to_assignment_target(NodeId expression);

  // operands.cpp

  NodeId parse_unary_or_primary_expression(uint32_t min_precedence);
  NodeId parse_unary_expression();
  NodeId parse_async_operand(uint32_t min_precedence);
  NodeId parse_primary_expression(uint32_t min_precedence);
  NodeId parse_super();
  NodeId parse_private_name_operand(uint32_t min_precedence);

  // literals.cpp

  // Consumes a name token as an IdentifierReference, BindingIdentifier and so on.
  template <Payload Name>
  [[gnu::always_inline]] NodeId parse_name() {
    const Token name = token;
    if (!bump_unchecked()) return kFailed;
    return ast.push(name.span, Name{identifier_text(name)});
  }
  // The same for a token that may be a reserved word, or no name at all.
  template <Payload Name>
  NodeId parse_identifier(IdentifierUse use) {
    if (!token.is(TokenKind::Ident)) {
      check_identifier_token(token, use);
      if (!token.has(kIdentifierName)) return kFailed;
    }
    return parse_name<Name>();
  }
  NodeId parse_identifier_reference() {
    return parse_identifier<payload::IdentifierReference>(IdentifierUse::Reference);
  }
  NodeId parse_private_identifier() { return parse_name<payload::PrivateIdentifier>(); }
  StrId identifier_text(const Token& name) {
    const Span text{name.span.start + name.is(TokenKind::PrivateName), name.span.end};
    return name.has(kHasEscape) ? intern_escaped_identifier(text) : StrId::of_source(text);
  }
  [[gnu::cold]] StrId intern_escaped_identifier(Span text);
  StrId decode_string_literal_value(Span text);
  // Consumes one token as a node that holds nothing of its text.
  template <Payload Node>
  NodeId parse_token_as(Node node) {
    const Span span = token.span;
    return bump_token() ? ast.push(span, node) : kFailed;
  }
  NodeId parse_numeric_literal();
  NodeId parse_string_literal();
  NodeId parse_regexp_literal();

  // parenthesized.cpp

  std::optional<ParenthesizedItems> parse_parenthesized_items();
  // Where `async` is given, the items are the arguments of a call to it.
  NodeId parse_parenthesized_or_arrow(uint32_t min_precedence, NodeId async);
  NodeId finish_parenthesized_expression(const ParenthesizedItems& parsed);

  // await_yield.cpp

  NodeId parse_await_operator();
  // The 'await' at `start` has been consumed.
  NodeId parse_await_expression(uint32_t start);
  bool await_is_ambiguous() const;
  NodeId parse_yield_expression();
  NodeId parse_misplaced_await_or_yield(uint32_t min_precedence);

  // chains.cpp

  NodeId parse_call_member_chain(NodeId operand);
  NodeId parse_optional_chain(NodeId object);
  NodeId parse_named_member(NodeId object, bool optional);
  NodeId parse_computed_member(NodeId object, bool optional);
  NodeId parse_call(NodeId callee, bool optional);
  std::optional<ExtraRange> parse_arguments();
  NodeId parse_spread_or_assignment_expression();
  NodeId parse_non_null_expression(NodeId expression);
  bool may_open_type_arguments() const;

  // for_statements.cpp

  // functions.cpp

  // parameters.cpp

  // templates.cpp

  // new_expressions.cpp

  // meta_properties.cpp

  // speculation.cpp

  // object_literals.cpp

  // array_literals.cpp

  // property_keys.cpp

  // cover_grammar.cpp

  // arrow_parameters.cpp

  // classes.cpp

  // decorators.cpp

  // class_members.cpp

  // imports.cpp

  // exports.cpp

  allocator::Arena& arena;
  Lexer lexer;
  Token token;
  Context context;
  const ParseFlags flags;
  const bool typescript;
  Ast ast;

  // Counts one level of recursion for as long as it lives.
  class NestingLevel;
  uint32_t nesting_depth = 0;
  // Never cleared: once the limit is hit, no other reading of the source is tried.
  bool nesting_exceeded = false;
  allocator::StackGuard stack_guard;

  ModuleDecision module_decision;
  Span pending_context_span;
  // A top-level 'await' of the module attempt could also be an identifier.
  bool needs_script_reparse = false;
  // The first 'await' used as an identifier under kRecordAwaitIdentifier.
  std::optional<Span> pending_await_identifier;

  // In the order found.
  std::vector<ParseDiagnostic> diagnostics;
  // Shared by all ScratchLists.
  std::vector<NodeId> item_stack;
  // Holds a text while it is decoded.
  std::string byte_buffer;
  // The offset after the source's last '>'; no type arguments can begin beyond it.
  const size_t type_arguments_limit;

  // State of the speculation machinery (speculation.cpp).

  // State of the cover grammar (cover_grammar.cpp).

  // State of classes, decorators and modules.
};

class [[nodiscard]] Parser::NestingLevel {
 public:
  explicit NestingLevel(Parser& parser) : parser_(parser) { ++parser_.nesting_depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  ~NestingLevel() { --parser_.nesting_depth; }

  bool too_deep() const {
    return parser_.nesting_depth > kMaxNestingDepth || parser_.stack_guard.exhausted();
  }

 private:
  Parser& parser_;
};

// program.cpp

// A parser serves one parse, on the thread that made it.
Parser create_parser(allocator::Arena& arena, SourceText source, ParseFlags flags);
ParseResult parse_program(Parser parser);

// remove_parentheses.cpp

// Overwrites each parenthesis node with what it encloses, and moves the comments attached to the
// parentheses onto that.
void remove_parentheses(Ast& ast);

}  // namespace zarn::parser
