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
#include "parser/cover_names.h"
#include "parser/lexer/lexer.h"
#include "parser/parse.h"
#include "parser/scratch_list.h"
#include "parser/speculation.h"
#include "parser/type_state.h"

namespace zarn::parser {

using allocator::ScopedValue;
// The names of the tree that the grammar routines use unqualified.
using ast::Accessibility;
using ast::AssignmentOperator;
using ast::Ast;
using ast::BinaryOperator;
using ast::Comment;
using ast::Diagnostic;
using ast::ExtraRange;
using ast::FormalParameterKind;
using ast::ImportExportKind;
using ast::ImportPhase;
using ast::kAssignmentOperatorTexts;
using ast::kBinaryOperatorTexts;
using ast::kLogicalOperatorTexts;
using ast::kNodeKindCount;
using ast::kNoImportPhase;
using ast::kUnaryOperatorTexts;
using ast::kUpdateOperatorTexts;
using ast::Lang;
using ast::LogicalOperator;
using ast::MethodKind;
using ast::NodeId;
using ast::NodeKind;
using ast::Payload;
using ast::PropertyKind;
using ast::SourceText;
using ast::SourceType;
using ast::Span;
using ast::StrId;
using ast::UnaryOperator;
using ast::UpdateOperator;
using ast::VariableDeclarationKind;
namespace payload = ast::payload;

inline constexpr NodeId kFailed{};

enum class Message : uint16_t {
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

// TypeBinding names what a type declares: type parameters, `infer` and mapped-type keys.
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

// The list of an array or object literal, from its opening bracket to its closing one.
struct BracketedList {
  ExtraRange items;
  Span span;
};

struct ParenthesizedItems {
  ExtraRange items;
  Span span;
  bool trailing_comma;
};

// The TypeScript tail written right after an item of a parenthesized list, as in `(a?: T = 1)`,
// for the parameter that the item becomes.
struct ArrowItemAnnotation {
  // The item's position in the list.
  uint32_t item;
  NodeId annotation;
  NodeId initializer;
  bool optional;
  // Where the tail ends.
  uint32_t end;
};

// Who parses on after a callee's type arguments; each may take other tokens after the list.
enum class TypeArgumentsMode : uint8_t { Chain, NewCallee, Decorator };

// A callee and the type arguments after it, and what parse_after_type_arguments made of them.
struct AfterTypeArguments {
  enum Outcome : uint8_t {
    // `callee` is the node made, and the chain goes on from it.
    Built,
    // Nothing was made: the type arguments apply to `callee` as it is.
    NotBuilt,
    Failed,
  };
  NodeId callee;
  NodeId type_arguments;
};

// What try_parse_generic_arrow_function found.
enum class GenericArrow : uint8_t { NotArrow, Arrow, Failed };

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
  [[gnu::cold]] NodeId fail_too_deep();
  // "Expected a type" at the current token; always kFailed.
  [[gnu::cold]] NodeId report_expected_type();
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
  // The token two places ahead, of kind None when either cannot be scanned. Changes nothing.
  Token peek_second_token();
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
  NodeId parse_const_statement();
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
  // Where the rules for initializers come from.
  enum class DeclaratorContext : uint8_t {
    // A statement: what each kind must initialize.
    Plain,
    // `declare`, or a declaration file: nothing.
    Ambient,
    // A `for` head, whose loop decides.
    ForHead,
  };
  // The current token is the declaration's last keyword.
  NodeId parse_variable_declaration(VariableDeclarationKind kind, uint32_t start,
                                    bool declare = false);
  // The same after the keywords, at the first declarator.
  NodeId parse_variable_declaration_rest(VariableDeclarationKind kind, uint32_t start,
                                         bool declare = false);
  std::optional<ExtraRange> parse_variable_declarator_list(VariableDeclarationKind kind,
                                                           DeclaratorContext where);
  NodeId parse_variable_declarator(VariableDeclarationKind kind, DeclaratorContext where);
  // What a declarator or a catch clause binds: a name or a pattern.
  NodeId parse_binding();

  // operators.cpp

  // The expression entry. It leaves the cover candidates of what it parsed for the caller to
  // convert or report.
  NodeId parse_expression(Precedence min_precedence = Precedence::Comma);
  // An element, property value, item or argument: the literal in it may still become a pattern.
  NodeId parse_assignment_element() { return parse_expression(Precedence::Assignment); }
  // An assignment expression after which no conversion can follow: it reports the cover
  // candidates it leaves.
  NodeId parse_assignment_expression();
  // Extends a first operand with its chain and with the operators that follow.
  NodeId continue_expression(NodeId left, Precedence min_precedence);
  Precedence operator_precedence() const;
  // The highest precedence of an operator that can take this expression as its left operand.
  Precedence precedence_cap(NodeId expression) const;
  NodeId parse_binary_rhs(NodeId left);
  NodeId parse_logical_rhs(NodeId left);
  NodeId parse_assignment_rhs(NodeId left);
  NodeId parse_other_operator(NodeId left);
  // `expression as T` and `expression satisfies T`, at the keyword.
  NodeId parse_as_or_satisfies(NodeId left);
  NodeId without_as_expressions(NodeId expression) const;
  NodeId parse_conditional_expression(NodeId test);
  NodeId parse_sequence_expression(NodeId first);
  // Without an operand, the prefix form.
  NodeId parse_update_expression(NodeId operand);

  // assignment_targets.cpp

  NodeId without_parentheses(NodeId expression) const;
  // Down through parentheses and TypeScript assertions to what they wrap.
  NodeId without_parentheses_and_assertions(NodeId expression) const;
  // A member that is no link of an optional chain.
  bool passes_chain_rule(NodeId member) const;
  bool is_simple_assignment_target(NodeId expression) const;
  // The target without its parentheses, or the hard error `otherwise`.
  NodeId check_simple_assignment_target(NodeId expression, Message otherwise);
  NodeId expression_to_assignment_target(NodeId expression);

  // operands.cpp

  NodeId parse_unary_or_primary_expression(Precedence min_precedence);
  NodeId parse_unary_expression();
  NodeId parse_async_operand(Precedence min_precedence);
  NodeId parse_primary_expression(Precedence min_precedence);
  NodeId parse_super();
  NodeId parse_private_name_operand(Precedence min_precedence);

  // type_assertions.cpp

  // At the `<` of `<Type>expression`, where it begins no generic arrow.
  NodeId parse_type_assertion();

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

  // The `async` before a parenthesized list, which makes it a call or an async arrow's head.
  struct AsyncHead {
    NodeId identifier;
    bool escaped = false;
  };
  // At '(' in operand position; with `async`, the list follows that identifier.
  NodeId parse_parenthesized_operand(Precedence min_precedence, std::optional<AsyncHead> async);
  std::optional<ParenthesizedItems> parse_parenthesized_items();
  // The same, also collecting the TypeScript tails written after items.
  std::optional<ParenthesizedItems> parse_parenthesized_items_ts(
      std::vector<ArrowItemAnnotation>& annotations);
  // With `annotations`, the TypeScript form.
  std::optional<ParenthesizedItems> parse_parenthesized_list(
      std::vector<ArrowItemAnnotation>* annotations);
  NodeId parse_parenthesized_item_ts(uint32_t index, std::vector<ArrowItemAnnotation>& annotations);
  NodeId finish_parenthesized_expression(const ParenthesizedItems& parsed);
  // JavaScript: a parenthesized expression or an arrow function.
  NodeId parse_parenthesized_or_arrow(uint32_t start);
  // Also the `async(...)` call, and in TypeScript the items' tails and a return type.
  NodeId parse_parenthesized_or_arrow_ts(bool arrow_allowed, std::optional<AsyncHead> async,
                                         uint32_t start);
  // A call of a function named `async`, whose arguments held `await_identifier`.
  NodeId finish_async_call(const AsyncHead& async, const ParenthesizedItems& arguments,
                           std::optional<Span> await_identifier);
  // Nothing when the ':' does not begin the arrow's return type.
  std::optional<NodeId> try_parse_arrow_with_return_type(
      const ParenthesizedItems& items, std::span<const ArrowItemAnnotation> annotations,
      const std::optional<AsyncHead>& async, std::optional<Span> await_identifier, uint32_t start,
      size_t diagnostics_before);
  // At '<' in TypeScript; on NotArrow nothing has been consumed.
  std::pair<GenericArrow, NodeId> try_parse_generic_arrow_function(bool is_async, uint32_t start);
  // Whether the tokens after a '<' may be the type parameters of an arrow.
  Lookahead peek_generic_arrow_head();
  // `a => ...` and `async a => ...`.
  NodeId parse_arrow_from_identifier(NodeId identifier, bool is_async, uint32_t start);
  // At `=>`; `type_parameters` and `return_type` may be absent.
  NodeId parse_arrow_function_body(uint32_t start, NodeId parameters, bool is_async,
                                   NodeId type_parameters = {}, NodeId return_type = {});
  // The soft reports that an async arrow's head owes once it is known to be one.
  void report_async_arrow_head(const std::optional<AsyncHead>& async,
                               std::optional<Span> await_identifier);

  // await_yield.cpp

  NodeId parse_await_operator();
  // The 'await' at `start` has been consumed.
  NodeId parse_await_expression(uint32_t start);
  bool await_is_ambiguous() const;
  NodeId parse_yield_expression();
  NodeId parse_misplaced_await_or_yield(Precedence min_precedence);

  // chains.cpp

  // Which links a member and call chain may take.
  enum class ChainRules : uint8_t {
    Expression,
    // No computed member outside an optional chain: in `@a [b]` the bracket begins the decorated
    // member's key.
    Decorator,
  };
  NodeId parse_call_member_chain(NodeId operand, ChainRules rules = ChainRules::Expression);
  NodeId parse_optional_chain(NodeId object);
  NodeId parse_named_member(NodeId object, bool optional);
  NodeId parse_computed_member(NodeId object, bool optional);
  NodeId parse_call(NodeId callee, bool optional);
  // `unclosed` is the message for a missing ')'.
  std::optional<ExtraRange> parse_arguments(Message unclosed = Message::ExpectedArgumentsEnd);
  NodeId parse_spread_or_assignment_expression();
  NodeId parse_non_null_expression(NodeId expression);
  // On the token after the type arguments; `in_chain` is set when an optional chain begins.
  AfterTypeArguments::Outcome parse_after_type_arguments(AfterTypeArguments& after,
                                                         TypeArgumentsMode mode, bool& in_chain);
  NodeId push_instantiation_expression(NodeId expression, NodeId type_arguments);
  // At the token that accesses a member of an instantiation expression, as in `f<T>.x`.
  void report_instantiation_member_access();

  // for_statements.cpp

  NodeId parse_for_statement();
  // After the '(' of the loop that began at `start`.
  NodeId parse_for_head(uint32_t start, bool is_await);
  // At the first declarator; `keyword` is where the declaration began.
  NodeId parse_for_declaration_head(uint32_t start, bool is_await, VariableDeclarationKind kind,
                                    Span keyword);
  NodeId parse_for_expression_head(uint32_t start, bool is_await);
  // Where the head ended; `init` is absent for an empty head.
  NodeId parse_for_classic(uint32_t start, NodeId init, bool is_await);
  NodeId parse_for_in_rest(uint32_t start, NodeId left, bool is_await);
  NodeId parse_for_of_rest(uint32_t start, NodeId left, bool is_await);

  // functions.cpp

  // What the caller knows of a function before its `function` keyword.
  struct FunctionOptions {
    bool is_async = false;
    // A function expression, whose name is optional.
    bool is_expression = false;
    // TypeScript `declare function`.
    bool is_declare = false;
    // `export default function`: a declaration whose name is optional.
    bool is_export_default = false;
  };
  // At `function`. A Function, or in TypeScript a TsFunction where no body follows. The span starts
  // at `start` when something written before `function` belongs to it (`async`, `declare`, ...).
  NodeId parse_function(FunctionOptions options, std::optional<uint32_t> start = std::nullopt);
  // At `function`, after the `async` token of an operand, which has been consumed.
  NodeId parse_async_function_expression(const Token& async);
  // At the '{' of a function, method or arrow body. The caller sets the yield and await flags.
  NodeId parse_function_body();
  // One item of a body: a directive while `in_prologue`, else a statement.
  NodeId parse_directives_and_statements(bool in_prologue);

  // parameters.cpp

  struct FormalParametersResult {
    // Absent without a TypeScript `this` parameter, which is in no list.
    NodeId this_parameter;
    // The FormalParameters node; kFailed after a hard error.
    NodeId parameters;
  };
  // At '('. `is_constructor` for the list of a class constructor, which admits parameter
  // properties and no `this` parameter.
  FormalParametersResult parse_formal_parameters(FormalParameterKind kind,
                                                 bool is_constructor = false);
  NodeId parse_this_parameter(FormalParameterKind kind, bool is_constructor);
  // One parameter that is not a rest, from `start`, where its decorators began.
  NodeId parse_formal_parameter(FormalParameterKind kind, bool is_constructor, uint32_t start,
                                ExtraRange decorators);
  // At '...'.
  NodeId parse_rest_parameter(FormalParameterKind kind, ExtraRange decorators);
  // After the ',' behind a rest parameter: reports it, and tells whether the list ends here.
  bool report_rest_parameter_position(Span rest_and_comma);
  // What may follow a parameter's binding target: TypeScript's `?` and `: Type`, and `= value`.
  struct ParameterTail {
    bool ok = true;
    NodeId annotation;
    NodeId initializer;
    bool optional = false;
  };
  // `default_from_cover` is the default that a parenthesized target brought with it.
  ParameterTail parse_parameter_tail(NodeId default_from_cover = {});
  // Where a default may follow: `= value`, parsed with 'in' allowed.
  NodeId parse_parameter_initializer();
  // At '[' or '{': an ArrayPattern or ObjectPattern; any other token is a hard error.
  NodeId parse_binding_pattern();
  struct ParenthesizedParameter {
    // kFailed after a hard error.
    NodeId target;
    NodeId default_value;
  };
  // At '(': a target written in parentheses, `(a)` or `(a = 1)`, which is reported.
  ParenthesizedParameter parse_parenthesized_parameter();
  // A name, a pattern, or a target written in parentheses.
  ParenthesizedParameter parse_binding_target();

  // templates.cpp

  // At a TemplateHead; a tagged template may hold invalid escapes, which leave no cooked text.
  NodeId parse_template_literal(bool tagged);
  // At a NoSubstitutionTemplate.
  NodeId parse_no_substitution_template(bool tagged);
  // The TemplateElement of one piece of a template, with its raw and cooked texts.
  NodeId cook_template_element(const Token& piece, bool tail, bool tagged);

  // new_expressions.cpp

  // At `new`: a NewExpression, or the MetaProperty `new.target`.
  NodeId parse_new_expression();
  // At the template that follows `tag`; `type_arguments` may be absent.
  NodeId parse_tagged_template(NodeId tag, NodeId type_arguments, bool in_optional_chain);
  // After `new.`.
  NodeId parse_new_target(const Token& new_keyword);
  // Sets `type_arguments` when the callee has them.
  NodeId parse_new_callee(NodeId& type_arguments);
  // What the members, tags and non-null assertions of a callee apply to, as the `import(m)` of
  // `new import(m).a`.
  NodeId innermost_object(NodeId callee) const;

  // meta_properties.cpp

  // At `import` in operand position: an ImportExpression, or a MetaProperty such as
  // `import.meta`.
  NodeId parse_import_in_expression();
  // At the '(' of `import(`, `import.source(`, `import.defer(` or `import.sync(`.
  NodeId parse_import_call(uint32_t start, ImportPhase phase, bool sync);
  // After `import.` and a word that names none of its forms.
  NodeId parse_import_meta_property(const Token& import);
  // Both tokens have been consumed.
  NodeId make_meta_property(const Token& meta, const Token& property);

  // speculation.cpp

  ParserCheckpoint take_checkpoint() const;
  // Puts the parser back where the checkpoint was taken. Each checkpoint is restored at most once,
  // an inner speculation's before an outer one's.
  void restore_checkpoint(const ParserCheckpoint& checkpoint);
  // Sums up the cover-grammar state that a restore must bring back.
  uint64_t cover_state_digest() const;
  // At the token that decides the attempt, in the current context.
  SpeculationKey speculation_key(bool is_async, uint32_t position) const;
  bool lookup_failed_speculation(const SpeculationKey& key) const {
    return memo_lookups && arrow_memo.contains(key);
  }
  void record_failed_speculation(const SpeculationKey& key) { arrow_memo.insert(key); }

  // type_argument_speculation.cpp

  // At the `<` that may open type arguments, in the current context.
  TypeArgumentKey type_argument_key() const;
  bool lookup_failed_type_arguments(const TypeArgumentKey& key, uint8_t mask) const {
    return memo_lookups && type_argument_memo.contains(key, mask);
  }
  void record_failed_type_arguments(const TypeArgumentKey& key, uint8_t bits) {
    type_argument_memo.insert(key, bits);
  }
  // At `<` or `<<`: whether a `>` closes the list it may open, judged by the tokens alone.
  // Consumes nothing; caches what it found for every `<` on the way.
  bool prescan_type_argument_list();
  // At `<` or `<<` after a callee: the TsTypeParameterInstantiation, kept only where the token
  // after it lets it stand; absent, with nothing consumed, where the `<` is an operator; nothing
  // after a lexer error, which has been reported.
  std::optional<NodeId> try_parse_call_type_arguments();
  struct OpenTypeArgumentList;
  // At the `<` after the name of a type reference that began at `start`, inside an attempt:
  // opens its list, unless the memo knows it to fail here.
  bool start_speculative_type_arguments(std::vector<OpenTypeArgumentList>& lists, uint32_t start,
                                        NodeId name);
  // One argument of such a list: a whole type, or the bare entity name that may open the next
  // list (`complete` clear).
  struct TypeArgumentType {
    NodeId type;
    bool complete = true;
  };
  TypeArgumentType parse_type_argument_type();

  // object_literals.cpp

  // From the '{'; the caller makes an ObjectExpression of the list or converts it to a pattern.
  std::optional<BracketedList> parse_object_literal();
  NodeId parse_object_literal_expression();
  NodeId parse_object_property();
  NodeId parse_object_method(uint32_t start, NodeId key, PropertyKind kind, bool computed,
                             bool is_async, bool generator);
  NodeId parse_shorthand_property(const Token& first, NodeId key);

  // array_literals.cpp

  // From the '['; the caller makes an ArrayExpression of the list or converts it to a pattern.
  std::optional<BracketedList> parse_array_literal();
  NodeId parse_array_literal_expression();

  // property_keys.cpp

  // The key of an object-literal property, or without `is_property` of an object type's member.
  NodeId parse_property_key(bool is_property = true);
  NodeId parse_computed_property_key(bool is_property = true);

  // cover_grammar.cpp

  void record_cover_candidate(NodeId property, Span span) {
    cover_names.record_candidate(property, span);
  }
  void consume_cover_candidate(NodeId property) { cover_names.consume_candidate(property); }
  void record_rest_trailing_comma(NodeId spread, Span comma) {
    cover_names.record_rest_trailing_comma(spread, comma);
  }
  std::optional<Span> remove_cover_entry_journaled(NodeId spread) {
    return cover_names.remove_rest_trailing_comma(spread);
  }
  void mark_parenthesized_target(NodeId target) { cover_names.mark_parenthesized_target(target); }
  // Takes back the cover changes made since the journal had this length.
  void undo_cover_journal(size_t journal_length) { cover_names.undo(journal_length); }
  // Reports the candidates added since there were `saved_count`, unless a pattern took them.
  void report_cover_initialized_names(size_t saved_count);
  // Runs `parse` and then reports the candidates it left, whatever its outcome.
  template <typename Parse>
  NodeId reporting_cover_names(Parse parse) {
    const size_t saved_count = cover_names.candidate_count();
    const NodeId node = parse();
    if (cover_names.candidate_count() > saved_count) report_cover_initialized_names(saved_count);
    return node;
  }
  // After a top-level statement, which no speculation reaches across.
  void finish_cover_names();
  void report_parenthesized_binding_pattern(Span span);
  NodeId expression_to_pattern_element(NodeId expression, PatternMode mode);
  NodeId array_literal_to_pattern(ExtraRange elements, Span span, PatternMode mode);
  NodeId object_literal_to_pattern(ExtraRange properties, Span span, PatternMode mode);
  // A literal just parsed by parse_array_literal or parse_object_literal, as a pattern.
  NodeId literal_to_pattern(NodeKind literal, const BracketedList& list, PatternMode mode) {
    return literal == NodeKind::ArrayExpression
               ? array_literal_to_pattern(list.items, list.span, mode)
               : object_literal_to_pattern(list.items, list.span, mode);
  }
  NodeId expression_to_binding_target(NodeId expression, PatternMode mode);
  NodeId pattern_to_binding_pattern(NodeId pattern);
  NodeId default_pattern_element(NodeId assignment, PatternMode mode);
  NodeId parenthesized_pattern_element(NodeId parenthesized, PatternMode mode);
  NodeId assertion_pattern_element(NodeId assertion);
  NodeId rest_pattern_element(NodeId spread, PatternMode mode, bool in_object, bool last);

  // jsx.cpp

  // How the token after an element's or fragment's last '>' is read.
  enum class JsxContext : uint8_t {
    // An operand: by the ordinary scanner.
    Expression,
    // A child: not at all; the children's scanner goes on right after the '>'.
    Child,
    // An attribute's value: by the tag scanner, for the rest of the enclosing tag.
    AttributeValue,
  };
  // The children of an element or fragment, up to the '/' of `</`, which is the current token,
  // or up to the end of the source.
  struct JsxChildren {
    ExtraRange children;
    // Where the `</` begins; the size of the source at its end.
    uint32_t closing_start;
  };
  // At '<' in operand position.
  NodeId parse_jsx_expression();
  // The same where only a primary expression may stand.
  NodeId parse_jsx_primary_expression();
  // At '<', which the ordinary scanner or the attribute-value scan has read.
  NodeId parse_jsx(JsxContext where);
  // With the token after the '<' at `start` read by the tag scanner.
  NodeId parse_jsx_after_lt(uint32_t start, JsxContext where);
  NodeId parse_jsx_element(uint32_t start, JsxContext where);
  NodeId parse_jsx_element_rest(uint32_t start, JsxContext where, NodeId opening, NodeId name);
  NodeId parse_jsx_fragment(uint32_t start, JsxContext where);
  NodeId parse_jsx_type_arguments();
  NodeId parse_jsx_element_name();
  NodeId parse_jsx_identifier();
  NodeId parse_jsx_namespaced_name(NodeId prefix, Message without_name);
  bool jsx_names_match(NodeId opening, NodeId closing) const;
  // The attributes up to the '/' or '>' that ends the opening tag.
  std::optional<ExtraRange> parse_jsx_attributes();
  NodeId parse_jsx_attribute();
  NodeId parse_jsx_attribute_value();
  NodeId parse_jsx_attribute_container();
  NodeId parse_jsx_spread_attribute();
  NodeId parse_jsx_embedded_expression(Message unclosed);
  void report_jsx_text_brackets(Span text);
  std::optional<JsxChildren> parse_jsx_children();
  NodeId parse_jsx_child_container();
  // The scans of JSX tokens into the current token. False after a lexer error, which has been
  // reported.
  [[nodiscard]] bool scan_jsx_tag_token();
  void scan_jsx_child_token();
  [[nodiscard]] bool finish_jsx_tag(JsxContext where);

  // arrow_parameters.cpp

  // A parameter written as an expression: its binding target and its default value, if any.
  struct ParameterPattern {
    NodeId target;
    NodeId default_value;
  };
  std::optional<ParameterPattern> expression_to_parameter_pattern(NodeId expression);
  // `annotation` is the TypeScript tail written after the expression, if any.
  NodeId expression_to_formal_parameter(NodeId expression, const ArrowItemAnnotation* annotation);
  // An arrow's head: the items of its parenthesized list and their tails, in item order.
  NodeId items_to_formal_parameters(const ParenthesizedItems& parsed,
                                    std::span<const ArrowItemAnnotation> annotations);
  NodeId rest_item_to_formal_parameter(NodeId spread, bool trailing_comma,
                                       const ArrowItemAnnotation* annotation);

  // classes.cpp

  // What the caller knows of a class before its `class` keyword.
  struct ClassOptions {
    // A class expression, whose name is optional.
    bool is_expression = false;
    // `export default class`: a declaration whose name is optional.
    bool is_export_default = false;
    bool is_declare = false;
    bool is_abstract = false;
  };
  // At `class`, or in TypeScript at a `declare` or `abstract` before it. The span starts at `start`
  // when something written before the class belongs to it, such as its decorators.
  NodeId parse_class(ClassOptions options, std::optional<uint32_t> start = std::nullopt,
                     ExtraRange decorators = {});
  NodeId parse_class_after_prefixes(ClassOptions options, uint32_t start, ExtraRange decorators);
  // Whether `class` follows on the same line.
  Lookahead peek_class_keyword();
  // At a `declare` after decorators, where the lookahead for a class could not scan a token.
  [[gnu::cold]] NodeId fail_unscannable_after_declare();
  struct Superclass {
    NodeId expression;
    // TypeScript's `extends B<T>`; absent otherwise.
    NodeId type_arguments;
  };
  // After `extends`.
  std::optional<Superclass> parse_superclass();
  NodeId parse_superclass_operand();
  NodeId parse_class_body();

  // decorators.cpp

  // A run of decorators, and where its first '@' stands (the current token's start when none).
  struct DecoratorRun {
    bool ok = false;
    uint32_t start = 0;
    ExtraRange decorators{};
  };
  NodeId parse_decorator();
  // The decorators while the token is '@'; an empty run at the current end of `extra_data`
  // where it is not.
  DecoratorRun parse_decorator_list(uint32_t start);
  DecoratorRun collect_decorators() { return parse_decorator_list(token.span.start); }
  // A statement that begins with '@': a decorated class, or a decorated export of one.
  NodeId parse_decorated_statement();
  // After `export` (and `default` when `is_default`), with the decorators written before
  // `export`; builds the whole export statement.
  NodeId parse_decorated_declaration(uint32_t export_start, bool is_default,
                                     ExtraRange before_export);
  NodeId parse_decorated_class_expression();

  // class_members.cpp

  // What has been read of a class member so far.
  struct ClassMember;
  // At a member: not at ';', '}' or the end of input.
  NodeId parse_class_member();
  // False after a lexer error, which has been reported.
  bool parse_member_modifiers(ClassMember& member);
  // At the '[' that peek_index_signature found to begin an index signature.
  NodeId parse_class_index_signature(const ClassMember& member);
  NodeId parse_class_element_key(ClassMember& member);
  NodeId parse_class_method(ClassMember& member);
  // At the method's parameters, or in TypeScript at its type parameters.
  NodeId parse_method_value(const ClassMember& member);
  NodeId parse_class_field(ClassMember& member);
  NodeId parse_static_block(ClassMember& member);

  // imports.cpp

  // One `a`, `a as b` or TypeScript `type a as b` of an import or export list.
  struct ModuleSpecifier {
    // The first name; the same node as `last` when no `as` was written.
    NodeId first{};
    NodeId last{};
    // The tokens that began the two names.
    Token first_token{};
    Token last_token{};
    bool has_as = false;
    bool type_only = false;
  };

  NodeId parse_import_statement();
  // `import`, or the modifier before it, began at `start` and has been consumed.
  NodeId parse_import_declaration(uint32_t start);
  // What a `source` or `defer` phase, or a TypeScript `type`, written after `import` says.
  struct ImportPrefix {
    ImportPhase phase = kNoImportPhase;
    ImportExportKind kind = ImportExportKind::Value;
  };
  // After `import`: the prefix, consumed. Nothing after a hard error.
  std::optional<ImportPrefix> parse_import_prefix();
  // Whether the `source`, `defer` or TypeScript `type` at the token begins the import clause.
  Lookahead peek_import_prefix();
  // A default, namespace or import-equals name.
  NodeId parse_import_binding();
  NodeId parse_namespace_import();
  [[nodiscard]] bool parse_named_imports(ScratchList& specifiers);
  // The current token is the name being bound.
  NodeId parse_import_equals(uint32_t start, ImportExportKind kind);
  // After the `=` of an import-equals declaration: `A` or `A.B.C`.
  NodeId parse_import_equals_entity_name();
  std::optional<ModuleSpecifier> parse_import_export_specifier();
  // An identifier name, keywords included, or a string.
  NodeId parse_module_export_name();
  // The span of an IdentifierName or StringLiteral whose text is `text`.
  std::optional<Span> module_export_name_equals(NodeId name, std::string_view text) const;
  // After an error in the clause, no attributes and the token left where the error was found;
  // nothing only after a lexer error.
  std::optional<ExtraRange> parse_import_attributes();
  // Shared by imports and exports: `from` has been consumed.
  NodeId parse_module_specifier();

  // exports.cpp

  NodeId parse_export_statement();
  // After a statement that had `export` written more than once, the second at `start`.
  void take_repeated_exports(NodeId statement, uint32_t start);
  // What follows `export` at `start`, the repeated `export`s included.
  NodeId parse_export_body(uint32_t start);
  NodeId parse_exported_declaration(uint32_t start);
  NodeId parse_export_default(uint32_t start);
  NodeId parse_export_all(uint32_t start, ImportExportKind kind);
  NodeId parse_export_specifiers(uint32_t start, ImportExportKind kind);
  // TypeScript `export import` and `export public import`, at `import` or at the modifier.
  NodeId parse_exported_import(uint32_t start);
  // `export` and a declaration that is not a TypeScript one.
  NodeId push_export_named_declaration(uint32_t start, NodeId declaration);
  // Whether `import` follows on the same line.
  Lookahead peek_next_is_import();
  [[gnu::cold]] NodeId report_expected_export_declaration();
  void move_span_start(NodeId node, uint32_t start);
  // `export` at `start` and a TypeScript declaration, whose kind tells whether only a type is
  // exported.
  NodeId export_typescript_declaration(uint32_t start, NodeId declaration);
  // TypeScript `export = value` and `export as namespace Name`, at the token after `export`.
  NodeId parse_export_assignment(uint32_t start);
  NodeId parse_namespace_export_declaration(uint32_t start);

  // ts_declarations.cpp

  // Whether the current token begins a TypeScript declaration: one of the words that may do so,
  // and what follows it. Changes nothing.
  Lookahead peek_ts_declaration();
  // After peek_ts_declaration could not scan a token: scanning up to it reports its error.
  [[gnu::cold]] NodeId fail_unscannable_declaration();
  // After peek_ts_declaration said yes, or at `const` before `enum`. The declaration is the
  // statement; `declare` makes it and all inside it ambient.
  NodeId parse_ts_declaration_statement();
  // What the words before a TypeScript declaration said.
  struct TsDeclarationModifiers {
    bool declare = false;
    bool abstract = false;
    bool is_const = false;
  };
  // After the modifiers of a declaration that began at `start`.
  NodeId parse_ts_declaration(uint32_t start, TsDeclarationModifiers modifiers);
  // At `type`.
  NodeId parse_type_alias(uint32_t start, bool declare);
  // The aliased type after the `=`.
  NodeId parse_type_alias_type();
  // At `var`, `let` or `const`: advances past it and tells which. Nothing after a lexer error.
  std::optional<VariableDeclarationKind> bump_variable_kind();
  // At `class`, after an `abstract` that began at `start` or followed `declare`.
  NodeId parse_abstract_class(uint32_t start, bool declare);

  // interfaces.cpp

  // At `interface`, which began at `start` or after its `declare`.
  NodeId parse_interface_declaration(uint32_t start, bool declare);
  // Which clause a heritage list is: the `extends` of an interface or the `implements` of a class.
  enum class HeritageClause : uint8_t { Extends, Implements };
  // After `extends` or `implements`: the TsInterfaceHeritage or TsClassImplements nodes.
  std::optional<ExtraRange> parse_heritage_list(HeritageClause clause);
  // One `A`, `A.B` or `A.B<T>`.
  NodeId parse_heritage_type(HeritageClause clause);

  // enums.cpp

  // At `enum`; `const` and `declare` may have come before it, from `start`.
  NodeId parse_enum_declaration(uint32_t start, bool is_const, bool declare);
  NodeId parse_enum_member();
  NodeId parse_enum_member_name(bool computed);

  // namespaces.cpp

  // At `namespace` or `module`, which began at `start` or after its `declare`.
  NodeId parse_ts_module_declaration(uint32_t start, ast::TsModuleKeyword keyword, bool declare);
  // The name of a namespace: `A` or `A.B.C`.
  NodeId parse_namespace_name();
  // At the `with` after the name of an ambient module.
  NodeId parse_module_declaration_attributes();
  // Reports the first attribute that is not `'resolution-mode': 'kind'`.
  void check_module_declaration_attributes(ExtraRange members);
  // At `global`.
  NodeId parse_global_declaration(uint32_t start, bool declare);
  // At the '{' of a namespace, module or global body.
  NodeId parse_ts_module_block();

  // The TypeScript type grammar. Each routine starts at the first token of its construct and
  // returns the node it built, or kFailed after a hard error.

  // type_parameters.cpp

  // Consumes the first character of the current token (`<<`, `>>`, `>=` ...) as a token `first`
  // of its own; the rest is scanned again as the next token. False after a lexer error.
  [[nodiscard]] bool split_angle_token(TokenKind first);
  // At the '>' that closes a type list: the end of the character that closed it.
  std::optional<uint32_t> expect_type_list_close(TypeList list, TypeListClose close);
  // At '<' or '<<'. `name_check` is how the parameter names are checked.
  NodeId parse_type_parameters(TypeList list, TypeListClose close, IdentifierUse name_check);
  NodeId parse_type_parameter(IdentifierUse name_check);
  // At ':': the annotation of a binding, parameter, property or index signature.
  NodeId parse_type_annotation();
  // At ':': the return type of a function, method, signature or arrow.
  NodeId parse_return_type();
  // A return type, which may be a type predicate such as `x is T` or `asserts x`.
  NodeId parse_type_predicate_or_type();
  // After the parameter of a predicate that began at `start`: the `is T` part if one follows.
  NodeId finish_type_predicate(uint32_t start, NodeId parameter, bool asserts);
  // At `asserts`: whether it begins a predicate rather than naming a type.
  Lookahead peek_asserts_predicate();
  NodeId parse_asserts_predicate();

  // types.cpp

  // A whole type, function and constructor types included.
  NodeId parse_type();
  // The same at an identifier, which needs none of the dispatch.
  NodeId parse_type_from_identifier();
  // Where kNoConditionalTypes is set: a whole type, which may be a conditional type.
  NodeId parse_type_allowing_conditional();
  // A whole type in a position whose brackets end the restriction of kNoConditionalTypes.
  NodeId parse_type_conditional_allowed();
  // One type without postfix forms and operators.
  NodeId parse_primary_type();
  // The primary types that begin with a punctuator or a literal.
  NodeId parse_structured_type();
  // After a primary type: its postfix forms, then '&', '|' and a conditional `extends`.
  NodeId parse_type_postfix_and_operators(NodeId type);
  // A member of a union or intersection: a primary type and its postfix forms.
  NodeId parse_type_operand();
  NodeId parse_type_postfix(NodeId type);
  NodeId parse_array_or_indexed_access_type(NodeId object);
  NodeId parse_jsdoc_postfix_type(NodeId type, JsDocType variant);
  NodeId push_jsdoc_type_node(NodeId type, JsDocType variant, Span span);
  NodeId parse_jsdoc_prefix_type();
  // At a leading '|' or '&'.
  NodeId parse_leading_operator_type();
  // After the first member at `start`: the members joined by `op`, '|' or '&'.
  NodeId parse_union_type_rest(uint32_t start, NodeId first);
  NodeId parse_intersection_type_rest(uint32_t start, NodeId first);
  // A union member, with the intersection it may begin.
  NodeId parse_union_member();
  NodeId parse_conditional_type(NodeId check_type);
  NodeId parse_type_operator();
  NodeId parse_infer_type();
  NodeId parse_rest_type();
  NodeId parse_parenthesized_type();
  // A type argument, tuple element, index or conditional branch: a type whose first token is
  // checked by expect_type_start.
  NodeId parse_guarded_type();
  // Whether a type may be parsed at the current token. A reserved word is reported and taken as a
  // type name, except where an attempt at type arguments is better given up.
  bool expect_type_start();
  Lookahead peek_is_jsdoc_nullable_postfix();
  // Whether the token may continue the type before it with a postfix form or an operator.
  bool at_type_continuation() const;

  // type_references.cpp

  NodeId parse_entity_name();
  // At '.': the qualified names with `left`, which began at `start`, as their leftmost part.
  NodeId parse_qualified_name(NodeId left, uint32_t start);
  // At the '.' after the first name of a type reference.
  NodeId parse_qualified_type_reference(uint32_t start, NodeId left);
  // After the name of a type reference: its type arguments, if any, and the reference.
  NodeId finish_type_reference(uint32_t start, NodeId name);
  // At '<' or '<<' after the name.
  NodeId parse_type_reference_with_arguments(uint32_t start, NodeId name);
  // At '<' or '<<': a TsTypeParameterInstantiation.
  NodeId parse_type_arguments(TypeListClose close);
  // After `intrinsic` in a type alias, when something other than the alias's end follows it.
  NodeId recover_intrinsic_type_reference(const Token& intrinsic, NodeId keyword);
  // Inside an attempt at call type arguments: the arguments of a type reference, taken back
  // when they do not close.
  NodeId parse_type_arguments_speculative(uint32_t start, NodeId name);
  // Inside such an attempt: the type arguments of a query, import type or heritage name; kFailed
  // when there are none.
  NodeId try_parse_type_arguments();

  // type_members.cpp

  // At '{' in a type: a mapped type or an object type literal.
  NodeId parse_object_or_mapped_type();
  // After the '{': whether a mapped type follows.
  bool peek_mapped_type();
  struct TypeMembers {
    ExtraRange members;
    // The end of the closing '}'.
    uint32_t end;
  };
  // After the '{' of an object type literal or interface body, up to and with the '}'. With
  // `type_level_names` the names of type parameters are checked as type-level names.
  std::optional<TypeMembers> parse_object_type_members(bool type_level_names);
  NodeId parse_type_member(bool type_level_names);
  // At `(`, `<` or, for a construct signature, `new`.
  NodeId parse_signature_parts(bool type_level_names, bool is_construct);
  // After the '{' that began at `start`.
  NodeId parse_mapped_type(uint32_t start);
  // At a possible `readonly` or `?` modifier, with its optional sign.
  std::optional<ast::TsMappedModifier> parse_mapped_type_modifier(TokenKind modifier);
  // At '[': whether an index signature begins here rather than a computed key.
  bool peek_index_signature();
  // At '['; the member began at `start`.
  NodeId parse_index_signature(uint32_t start, bool readonly, bool is_static);
  NodeId parse_index_signature_parameter();

  // function_types.cpp

  // At '(', '<', '<<', `new` or `abstract`: whether a function or constructor type begins here.
  // ScanFailed when a token could not be scanned; fail_lookahead_scan reports it.
  Lookahead peek_function_type();
  // After a '(' and a '[' or '{': whether the pattern there is a parameter's.
  Lookahead peek_destructured_parameter();
  // The expression of a computed key inside a function-type lookahead. A key read before in the
  // same context is passed over and stands as an empty IdentifierReference, which the look drops.
  NodeId parse_identifier_expression_memoized();
  // Skips a binding name or pattern, for a caller that takes everything back: No when one was
  // skipped, Yes when a default value was reached inside it, ScanFailed when the tokens are none.
  Lookahead skip_binding_pattern_lookahead();
  // The token after `slot`, for a lookahead that restores the lexer; of kind None when it cannot
  // be scanned, and then the lexer's error is kept for fail_lookahead_scan.
  Token scan_ahead(Token& slot);
  [[gnu::cold]] NodeId fail_lookahead_scan();
  NodeId parse_function_or_constructor_type();
  NodeId parse_tuple_type();
  NodeId parse_tuple_element(bool after_rest);
  NodeId parse_named_tuple_member();
  NodeId parse_named_tuple_member_type(NodeId label);
  // A tuple element's type, and `T?` as an optional element.
  NodeId parse_tuple_element_type();

  // literal_types.cpp

  NodeId parse_literal_type();
  NodeId parse_keyword_type();
  // At a keyword type's word: whether a '.' follows, which makes it the start of a type name.
  Lookahead peek_next_is_dot();
  NodeId parse_this_type();
  NodeId parse_type_query();
  NodeId parse_import_type();
  NodeId parse_template_literal_type();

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

  // State of the speculation machinery (speculation.cpp).

  // Where arrow heads failed. The memo survives restores: what failed once fails again in the
  // same state.
  SpeculationMemo arrow_memo;
  // Where type argument lists failed. It survives restores as arrow_memo does.
  TypeArgumentMemo type_argument_memo;
  // The `<`s that the token scan found closed by a `>`, or gave up on, and those it found not
  // closed. They depend on the tokens alone, so they survive restores.
  absl::flat_hash_set<uint32_t> closing_angle_positions;
  absl::flat_hash_set<uint32_t> unclosed_angle_positions;
  // Off, every attempt is made again where it failed before; for the test that this changes
  // nothing.
  bool memo_lookups = kMemoLookups;
  // Scratch stack of the tails of parenthesized items, shared by nested lists.
  std::vector<ArrowItemAnnotation> annotation_stack;

  // State of the cover grammar (cover_grammar.cpp).
  CoverNameScope cover_names;

  // State of the type grammar (types.cpp).
  TypeGrammarState type_state;

  // State of classes, decorators and modules.

  // The tokens of the local names of the export list being parsed, for the checks that apply
  // only when no `from` follows.
  std::vector<Token> export_name_tokens;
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
