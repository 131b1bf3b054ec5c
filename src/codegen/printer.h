// The state of one generate_code call and the routines that print with it.
//
// The printer only appends. It looks back at the last bytes to keep tokens apart, and otherwise
// remembers marks: output positions at which the next token needs care.

#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "allocator/failure.h"
#include "allocator/scoped_value.h"
#include "allocator/stack_guard.h"
#include "ast/byte_scan.h"
#include "ast/js_number.h"
#include "ast/precedence.h"
#include "ast/statement_category.h"
#include "ast/unicode.h"
#include "ast/utf8.h"
#include "codegen/codegen.h"
#include "codegen/source_map_builder.h"

namespace zarn::codegen {

namespace payload = ast::payload;
using allocator::ScopedValue;
using ast::Accessibility;
using ast::AstView;
using ast::BinaryOperator;
using ast::ByteBlock;
using ast::Comment;
using ast::CommentKind;
using ast::decode_char_at;
using ast::decode_utf8_char_at;
using ast::decode_wtf8_at;
using ast::DecodedChar;
using ast::ExtraRange;
using ast::find_byte;
using ast::find_line_terminator;
using ast::find_non_ascii;
using ast::ImportExportKind;
using ast::in_range;
using ast::is_ascii;
using ast::is_ascii_identifier_part;
using ast::is_ascii_letter;
using ast::is_decimal_digit;
using ast::is_identifier_part;
using ast::is_identifier_start;
using ast::is_surrogate;
using ast::is_valid_utf8;
using ast::kMaxJsNumberLength;
using ast::kNoSourceText;
using ast::kReplacementChar;
using ast::LogicalOperator;
using ast::MalformedAst;
using ast::MethodKind;
using ast::NodeId;
using ast::NodeKind;
using ast::NodeList;
using ast::NodePayload;
using ast::PropertyKind;
using ast::Span;
using ast::statement_category;
using ast::StatementCategory;
using ast::text_of;
using ast::write_js_number;

using ast::Precedence;

// Whether an expression of precedence `own` is written in parentheses where `required` is asked.
constexpr bool needs_parentheses(Precedence own, Precedence required) { return own < required; }

// What surrounds an expression, beyond its level.
using ExpressionFlags = uint8_t;
// A call here would take the arguments of the `new`.
inline constexpr ExpressionFlags kInNewCallee = 1;
// A '|', '&' or '<' follows, which a trailing `as` type would swallow.
inline constexpr ExpressionFlags kTypeOperatorFollows = 2;
// A token follows that would turn trailing type arguments into comparisons.
inline constexpr ExpressionFlags kAngleOrSignFollows = 4;
// The enclosing `new` has dropped its empty argument list, so an inner one may too.
inline constexpr ExpressionFlags kBareNewCallee = 8;

// The role of an operator token, which decides what it could fuse with.
enum class OperatorTokenClass : uint8_t {
  PrefixOrInfix,
  PostfixUpdate,
  NonNull,
  // The angle brackets around type arguments, type parameters and type assertions.
  TypeOpen,
  TypeClose,
};

using ast::TypePrecedence;

// Where a type stands, for the forms that the grammar reads differently there.
enum class TypeContext : uint8_t {
  None,
  // The `extends` clause of a conditional type or the constraint of an `infer` type, where a
  // conditional type cannot stand bare and an `infer` type keeps the `extends` that follows it.
  ConditionalExtends,
  // The return type of a function type that stands bare in such a clause: a conditional type may
  // stand there again, so an `infer` type would lose the `extends` that follows it.
  ReturnInExtends,
};

// A binary or logical operator that waits for its left operand to be printed.
struct BinaryFrame {
  std::string_view text;
  NodeId right;
  Precedence right_level;
  ExpressionFlags right_flags;
  bool parenthesized;
  bool no_in_on_entry;
};

// A link of a member or call chain that waits for what it applies to.
struct ChainFrame {
  NodeId node;
  bool parenthesized;
  // The link is a computed member access, `a[b]`.
  bool computed_member = false;
};

// An expression together with what its position asks of it.
struct Operand {
  NodeId node;
  Precedence level;
  ExpressionFlags flags;
};

// Whether the text begins with "script" in any case.
bool starts_with_script_word(std::string_view text);

// The offset of the '/' of the first "</script", or the size of the text.
size_t find_script_close(std::string_view text);

// Whether the text could be written as an identifier name: no escapes needed, no lone surrogate.
bool is_identifier_name(std::string_view text);

// What follows `export default`, which decides how the statement ends.
enum class ExportDefaultKind : uint8_t {
  Expression = 1,
  FunctionDeclaration,
  ClassDeclaration,
  TsFunctionSignature,
  Interface,
};
ExportDefaultKind export_default_kind(const AstView& ast, NodeId target);

// Whether an arrow's parameter list could be written without its parentheses: `x => x`.
bool has_single_simple_parameter(const AstView& ast, NodeId parameters);

// Whether the expression begins with a token that can begin a type, as the parser decides after
// the '?' that follows a type: if not, the '?' belongs to the type.
bool starts_with_type_token(const AstView& ast, NodeId expression);

// Whether the type ends in a `typeof` query that is printed without parentheses, after which a
// '<<' is read as an operator rather than as the start of type arguments.
bool ends_in_bare_type_query(const AstView& ast, NodeId type, bool minify);

// What an assignment writes to, which decides where it needs parentheses.
enum class AssignmentTargetClass : uint8_t { Simple = 1, ArrayPattern, ObjectPattern };
AssignmentTargetClass assignment_target_class(const AstView& ast, NodeId target);

struct Printer {
  static constexpr size_t kNoMark = SIZE_MAX;

  Printer(const AstView& ast, CodegenOptions options);

  // printer.cpp

  void print_program();
  CodegenOutput finish() &&;
  void check_stack() {
    if (stack_guard.exhausted()) limit_exceeded("Maximum nesting depth exceeded");
  }

  bool at(size_t mark) const { return out.size() == mark; }
  [[gnu::always_inline]] void write_bytes(std::string_view bytes) { out.append(bytes); }
  void write_bytes_if(bool condition, std::string_view bytes) {
    if (condition) write_bytes(bytes);
  }
  // Text from the source, in which "</script" can be escaped with a backslash.
  void write_raw_text(std::string_view text);
  void write_space_unless_minify() { write_bytes_if(!options.minify, " "); }
  void write_newline_unless_minify() { write_bytes_if(!options.minify, "\n"); }
  void write_comma() {
    write_bytes(",");
    write_space_unless_minify();
  }
  void write_indent();

  // Whether a word would run into what precedes it.
  bool word_needs_space() const {
    static constexpr auto kJoinsWord = [] {
      std::array<bool, 256> joins{};
      for (char32_t c = 0; c < 256; ++c) {
        joins[c] = is_ascii_identifier_part(c) || c == '\\' || c >= 0x80;
      }
      return joins;
    }();
    return kJoinsWord[out.last_byte()] | at(forced_space_at);
  }
  void write_space_if_needed() { write_bytes_if(word_needs_space(), " "); }
  void print_word(std::string_view word) {
    if (options.ascii_only) [[unlikely]] {
      return print_ascii_escaped_word(word);
    }
    out.append_spaced(word_needs_space(), word);
  }
  // The same for the text of a node, which most often lies in the source: then a whole block can
  // be moved, whatever the length of the name.
  void print_node_word(std::string_view word) {
    if (options.ascii_only) [[unlikely]] {
      return print_ascii_escaped_word(word);
    }
    const bool spaced = word_needs_space();
    if (word.size() <= TextBuffer::kWordBlock && block_readable_in_source(word)) {
      return out.append_spaced_block(spaced, word);
    }
    out.append_spaced(spaced, word);
  }
  // A text that most often lies in the source, such as a run of a string.
  [[gnu::always_inline]] void write_source_text(std::string_view text) {
    if (text.size() <= TextBuffer::kWordBlock && block_readable_in_source(text)) {
      return out.append_block(text);
    }
    write_bytes(text);
  }
  // Whether the text lies in the source with a whole block of the source from its start.
  bool block_readable_in_source(std::string_view text) const {
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    return at >= block_source_begin && at - block_source_begin <= block_source_span;
  }
  // The keyword with which a node begins.
  [[gnu::always_inline]] void print_keyword(NodeId node, std::string_view keyword) {
    write_space_if_needed();
    map_start(node);
    write_bytes(keyword);
  }

  // A parent is stored after its whole subtree, so the next element of a list lies far from the
  // one being printed, and its first read would wait for memory. Asked for a few elements ahead,
  // its span, kind and payload arrive while the elements before it are printed.
  static constexpr uint32_t kPrefetchDistance = 2;
  void prefetch_node(NodeId node) const {
    const AstView::Sections& sections = ast.sections();
    if (node.index >= sections.node_count) return;
    const size_t index = node.index;
    __builtin_prefetch(static_cast<const char*>(sections.spans) + index * sizeof(Span));
    __builtin_prefetch(static_cast<const char*>(sections.kinds) + index);
    __builtin_prefetch(static_cast<const char*>(sections.payloads) + index * sizeof(NodePayload));
  }
  void prefetch_element(NodeList list, uint32_t index) const {
    if (index < list.size()) prefetch_node(list[index]);
  }

  // Each maps what is written next to a place in the source.
  void mark_source_position(uint32_t position, std::string_view name = {}) {
    if (source_map) source_map->add_mapping(position, name, out.view());
  }
  void map_start(NodeId node, std::string_view name = {}) {
    if (source_map) mark_source_position(ast.span(node).start, name);
  }
  // The token of `length` bytes with which the node ends.
  void map_last_token(NodeId node, uint32_t length = 1) {
    if (source_map) mark_source_position(std::max(ast.span(node).end, length) - length);
  }

  // statements.cpp

  void print_statement(NodeId statement, bool is_first = false);
  void print_statement_list(NodeList statements);
  void print_statements(NodeList statements, bool first_is_first);
  void print_indented_statement(NodeId statement);
  void write_statement_terminator();
  void flush_semicolon() {
    write_bytes_if(pending_semicolon, ";");
    pending_semicolon = false;
  }
  void print_directive(NodeId directive);
  void print_expression_statement(NodeId statement, bool is_first);
  void print_empty_statement();
  void print_block_statement(NodeId block);
  void print_spaced_block(NodeId block);
  void print_body(NodeId body);
  [[gnu::cold]] void print_body_after_legal_comments(NodeId body);
  void print_statement_head(std::string_view keyword, NodeId expression);
  void print_jump(std::string_view keyword, NodeId label);
  void print_exit(std::string_view keyword, NodeId argument);
  void print_if_statement(NodeId statement);
  bool print_consequent(const payload::IfStatement& node);
  bool ends_with_open_if(NodeId statement) const;
  void print_do_while_statement(NodeId statement);
  void print_for_statement(NodeId statement);
  void print_for_in_statement(NodeId statement);
  void print_for_of_statement(NodeId statement);
  void open_for_head(std::string_view keywords);
  void print_for_left_side(NodeId left);
  bool open_head_lines(NodeId left);
  void finish_for_in_or_of(std::string_view keyword, Operand right, NodeId body, bool on_lines);
  void print_switch_statement(NodeId statement);
  void print_switch_case(NodeId clause);
  void print_try_statement(NodeId statement);

  // declarations.cpp

  void print_declaration(NodeId declaration);
  void write_declaration_terminator(NodeId declaration);
  void print_variable_declaration(NodeId declaration);
  void print_variable_declarator(NodeId declarator);

  // expressions.cpp

  void print_expression(NodeId node, Precedence level = Precedence::Comma,
                        ExpressionFlags flags = 0);
  [[gnu::cold]] void print_expression_after_comments(NodeId node, Precedence level,
                                                     ExpressionFlags flags);
  // Any expression but a name.
  void print_compound_expression(NodeId node, NodeKind kind, Precedence level,
                                 ExpressionFlags flags);
  // A literal, `this`, `super` or a private name, whose kind has been read.
  void print_token_expression(NodeId node, NodeKind kind, Precedence level);
  void print_parenthesized_expression(NodeId node);
  // Where `in` is an operator again, whatever lies outside.
  void print_bracketed_expression(NodeId node, Precedence level = Precedence::Comma) {
    const ScopedValue allow_in(no_in, false);
    print_expression(node, level);
  }
  bool is_identifier_named(NodeId node, std::string_view name) const {
    return ast.kind(node) == NodeKind::IdentifierReference && ast.ast_string_text(node) == name;
  }
  void print_name(NodeId node);
  [[gnu::noinline]] void print_mapped_name(NodeId node, std::string_view name);
  void print_identifier(NodeId node);
  void print_identifier_reference(NodeId node);
  [[gnu::noinline]] void print_for_of_target_name(NodeId node);
  void print_regexp_literal(NodeId node);
  void print_sequence_expression(NodeId node, Precedence level);
  void print_conditional_expression(NodeId node, Precedence level);
  void print_yield_expression(NodeId node, Precedence level);
  void print_array_expression(NodeId node);
  void print_object_expression(NodeId node);
  void print_object_property(NodeId property);
  void print_trailing_value_comments(NodeId property);
  void print_new_expression(NodeId node, Precedence level, ExpressionFlags flags);
  void print_import_expression(NodeId node, ExpressionFlags flags);
  void print_meta_property(NodeId node);
  void print_as_expression(NodeId node, Precedence level, ExpressionFlags flags);
  void print_instantiation_expression(NodeId node, Precedence level, ExpressionFlags flags);
  // The elements of an array or the arguments of a call.
  void print_elements(NodeList elements, bool allow_holes);

  // operators.cpp

  void print_binary_expression(Operand operand);
  Operand open_binary_expression(Operand operand);
  Operand open_logical_expression(Operand operand);
  void push_binary_frame(std::string_view text, Operand right, bool parenthesized);
  void print_binary_operator_and_right(BinaryFrame frame);
  bool reads_as_closing_angle(NodeId right, Precedence level) const;
  void print_assignment_expression(NodeId node, Precedence level);
  void print_assigned_value(std::string_view op, NodeId value);
  void print_prefix_expression(Operand self, std::string_view op, NodeId operand);
  void print_prefix_operator(NodeId node, std::string_view op);
  void print_update_expression(NodeId node, Precedence level);
  void print_type_assertion(Operand self);
  // `next` is the class of the token `text`, or PrefixOrInfix for any other operator.
  void separate_operator_tokens(std::string_view text,
                                OperatorTokenClass next = OperatorTokenClass::PrefixOrInfix);
  void write_operator(OperatorTokenClass token_class, std::string_view text);
  void write_operator_token(OperatorTokenClass token_class, std::string_view text) {
    separate_operator_tokens(text, token_class);
    write_operator(token_class, text);
  }

  // chains.cpp

  void print_chain(Operand operand);
  bool open_chain_link(Operand& link);
  void push_chain_frame(NodeId link, bool parenthesized, bool computed_member = false);
  Precedence level_of_chain_operand(NodeId operand) const;
  Operand open_member_expression(Operand link);
  Operand open_call_expression(Operand link);
  void write_pure_annotation();
  void close_chain_link(ChainFrame frame);
  void print_member_access(NodeId node);
  void print_call_arguments(NodeId call, ExtraRange arguments);
  void print_property_key(NodeId key, bool computed);
  void print_uncomputed_property_key(NodeId key);
  [[gnu::noinline]] void print_mapped_property_key(NodeId key);
  [[gnu::noinline]] void print_computed_property_key(NodeId key);
  void print_property_key_expression(NodeId key, Precedence level);

  // strings.cpp

  void print_string_choosing_quote(std::string_view text, bool allow_backtick);
  void write_escaped_text(std::string_view text, char quote);
  size_t write_escaped_char(std::string_view text, size_t at, char quote);
  void write_hex_escape(std::string_view prefix, char32_t value, int digits);
  void write_unicode_escape(char32_t c);
  // Spaced apart from what precedes it like any word.
  void print_ascii_escaped_word(std::string_view word);
  void print_template_literal(NodeId node, bool raw_only);

  // numbers.cpp

  void print_numeric_expression(NodeId node, Precedence level);
  void print_numeric_property_key(NodeId node);
  void print_non_finite_number(double value, Precedence level);
  void print_number_decimal(double value, Precedence level);
  void write_number(std::string_view text);
  void print_bigint_literal(NodeId node);

  // comments.cpp

  // Whether the next comment ends at or before `position`.
  bool comment_ends_by(uint32_t position) const { return next_comment_end <= position; }
  bool comments_remain() const { return next_comment_end != kNoComment; }
  void consume_comment() {
    ++comment_cursor;
    next_comment_end = comment_cursor < comments.size() ? comments[comment_cursor].end : kNoComment;
  }
  // Prints the comments that end at or before `position`; with `all` false only the legal ones.
  void print_comments_before(uint32_t position, bool leading, bool all = true);
  void flush_comments_before(uint32_t position, bool leading) {
    if (comment_ends_by(position)) print_comments_before(position, leading);
  }
  // The comments that end before the token at `position`, which they do not touch.
  void flush_comments_strictly_before(uint32_t position, bool leading) {
    if (position > 0) flush_comments_before(position - 1, leading);
  }
  // Inline comments before the first token of an expression; the marks that stood there move
  // past them, since a comment is no token.
  void print_comments_in_place(uint32_t position) {
    if (comment_ends_by(position)) [[unlikely]] {
      print_comments_moving_marks(position);
    }
  }
  void print_comments_moving_marks(uint32_t position);
  void move_marks(size_t from, size_t to);
  // Consumes the comments that end at or before `position` without printing them.
  void skip_comments_before(uint32_t position);
  // Consumes the comments before `limit` that a comma follows, as they stood before a trailing
  // comma; a legal comment stops it.
  void skip_comments_before_comma(uint32_t limit);
  // An annotation marks what directly follows it: where one of the comments that end at or before
  // a declaration's `position` is an annotation, they are all printed there, inline.
  void print_annotations_before(uint32_t position) {
    if (comment_ends_by(position)) [[unlikely]] {
      print_annotations_found_before(position);
    }
  }
  void print_annotations_found_before(uint32_t position);
  // Whether one of the comments that end at or before `position` is a legal comment, which is
  // never dropped.
  bool legal_comment_before(uint32_t position) const;
  // Whether a comment that ends at or before `position` holds a line break, where one would
  // end a `return`, `throw` or `yield` early.
  bool line_break_comment_before(uint32_t position) const;
  // The comments after a closing brace on its line, whose anchor is `end_position`; inline, and
  // without the space that would follow a one-line block comment. Whether any was printed.
  bool print_trailing_body_comments(uint32_t end_position);
  // After the last statement: all that follow it, and the legal ones that were passed over.
  void print_remaining_comments(uint32_t last_end);
  void print_comment(const Comment& comment, bool leading, bool space_after = true);
  void print_block_comment(std::string_view text, bool leading, bool at_statement_start,
                           bool space_after);
  bool is_legal_comment(const Comment& comment) const;
  // A block comment that build tools read, such as `/* #__PURE__ */`.
  bool is_annotation_comment(const Comment& comment) const;
  bool comment_has_line_break(const Comment& comment) const;
  // Without its opener, and for a block comment without "*/".
  std::string_view comment_text(const Comment& comment) const;
  // The start of the first operand that would be printed, as far into the tree as the operand
  // reaches without a token of its own before it.
  uint32_t leftmost_operand_start(NodeId node) const;
  void print_expression_guarding_line_comments(NodeId node);
  // The source offset of the token of one byte that ends the node, such as a closing bracket.
  uint32_t closing_offset(NodeId node) const { return std::max(ast.span(node).end, 1u) - 1; }
  // Whether a comment before `close` lies outside every one of the nodes, which puts the nodes on
  // lines of their own. Only when `comment_ends_by(close)` can it be true.
  bool comment_outside(NodeList nodes, uint32_t close) const;

  // functions.cpp

  void print_function(NodeId node);
  void print_arrow_function(NodeId node, Precedence level);
  void print_object_method(NodeId property);
  void print_method_form(NodeId key, bool computed, bool optional, NodeId function);
  void write_accessor_word(PropertyKind kind, NodeId key, bool computed);
  void print_parameters(NodeId parameters, NodeId this_parameter);
  void print_parameter(NodeId parameter);
  void print_decorators(ExtraRange decorators);
  void print_function_body(NodeId body);
  void print_body_statements(NodeList directives, NodeList statements, uint32_t close);
  // Wrapped in parentheses when a function or class expression would be read as a declaration.
  bool opens_declaration_position() const {
    return at(statement_start) || at(export_default_start);
  }

  // classes.cpp

  void print_class(NodeId node);
  void print_class_member(NodeId member);
  void print_method_definition(NodeId member);
  void print_property_definition(NodeId member);
  void print_static_block(NodeId member);
  void write_accessibility(Accessibility accessibility);

  // types.cpp

  void print_ts_type(NodeId type, TypePrecedence level = TypePrecedence::Any,
                     TypeContext context = TypeContext::None);
  // The type of a TsTypeAnnotation after ": ".
  void print_type_annotation(NodeId annotation);
  void print_optional_annotation(NodeId annotation) {
    if (annotation) print_type_annotation(annotation);
  }
  void print_keyword_type(NodeId type, std::string_view keyword);
  void write_type_mark(std::string_view mark);
  void print_jsdoc_type(NodeId type, bool postfix, std::string_view mark);
  void print_postfix_types(NodeId type);
  void print_union_or_intersection(NodeId node, NodeList types, bool is_intersection,
                                   TypePrecedence level);
  void print_conditional_type(NodeId node, TypePrecedence level, TypeContext context);
  void print_infer_type(NodeId node, TypePrecedence level, TypeContext context);
  void print_function_type(NodeId node, TypePrecedence level, TypeContext context);
  void print_type_predicate(NodeId node, TypeContext context);
  void print_type_query(NodeId node);
  void print_literal_type(NodeId literal);
  void print_literal_number(NodeId literal);
  void print_signed_numeric_literal(NodeId node);
  void print_template_literal_type(NodeId node);
  void print_mapped_type(NodeId node);
  void print_tuple_element(NodeId element);
  // The members between braces, of which the closing one is at `close`.
  void print_type_members(ExtraRange members, uint32_t close);
  void print_type_member(NodeId member);
  void print_member_key(NodeId key, bool computed);
  // What follows the name of a method or stands alone as a call or construct signature.
  void print_signature(NodeId type_parameters, NodeId this_parameter, NodeId parameters,
                       NodeId return_type);
  void print_type_arguments(NodeId instantiation);
  void print_optional_type_arguments(NodeId instantiation) {
    if (instantiation) print_type_arguments(instantiation);
  }
  // With `trailing_comma`, "<T,>", which TSX cannot read as the opening tag of an element.
  void print_type_parameters(NodeId declaration, bool trailing_comma = false);
  void print_optional_type_parameters(NodeId declaration) {
    if (declaration) print_type_parameters(declaration);
  }
  // `begins_type`: the name begins a type reference, where it may need an escape to keep it from
  // reading as a keyword.
  void print_entity_name(NodeId name, bool begins_type = false);
  void print_qualified_name(NodeId name);
  void print_ts_import_type(NodeId node);

  // ts_declarations.cpp

  void print_ts_declare_function(NodeId node, bool space_when_anonymous);
  void print_type_alias(NodeId node);
  void print_interface(NodeId node);
  void print_enum(NodeId node);
  void print_enum_member(NodeId member);
  void print_module_declaration(NodeId node);
  void print_global_declaration(NodeId node);
  void print_module_block(NodeId block);
  void print_module_name(NodeId name);
  void print_import_equals(NodeId node);
  void print_index_signature(NodeId node);

  // modules.cpp

  void print_module_statement(NodeId statement);
  void print_import_declaration(NodeId statement);
  bool print_import_bindings(NodeList specifiers);
  void print_import_specifiers(NodeList specifiers, bool after_bindings);
  void print_export_named_declaration(NodeId statement);
  void print_export_default_declaration(NodeId statement);
  void print_export_all_declaration(NodeId statement);
  void print_module_source(NodeId source, ExtraRange attributes);
  void print_import_attributes(ExtraRange attributes);
  void print_module_export_name(NodeId node);

  // jsx.cpp

  void print_jsx(NodeId node, NodeKind kind, ExpressionFlags flags);
  bool is_tsx() const { return ast.sections().lang == ast::Lang::Tsx; }
  // Whether an element or fragment comes first in the expression, at the head of its chain.
  bool begins_with_jsx(NodeId node) const;
  void print_jsx_element(NodeId node);
  void print_jsx_fragment(NodeId node);
  void print_jsx_attribute(NodeId attribute);
  void print_jsx_string_attribute(NodeId value);
  void print_jsx_children(NodeList children);
  void print_jsx_expression_container(NodeId node);
  void print_jsx_element_name(NodeId name);
  void print_jsx_identifier(NodeId name);
  void print_jsx_namespaced_name(NodeId name);
  void print_jsx_member_name(NodeId node);
  // The legal comments that end by `position`, inside a tag.
  void print_jsx_tag_comments(uint32_t position);
  // Text and attribute strings as written, but for "</script" under `escape_script`.
  void write_jsx_text(std::string_view text);

  // patterns.cpp

  void print_binding_target(NodeId target);
  void print_assignment_target(NodeId target);
  void print_simple_assignment_target(NodeId target);
  void print_array_assignment_pattern(NodeId node);
  void print_object_assignment_pattern(NodeId node);
  void print_binding_property(NodeId property);
  void print_rest_element(NodeId rest);

  TextBuffer out;
  const AstView ast;
  // Where the blocks that block_readable_in_source accepts may begin: from the start of the source
  // over `block_source_span` bytes. None for a source shorter than a block.
  uintptr_t block_source_begin = UINTPTR_MAX;
  uintptr_t block_source_span = 0;
  // Empty when comments are not printed, as if the source had none.
  std::span<const Comment> comments;
  // The first comment not consumed yet; it only moves forward.
  size_t comment_cursor = 0;
  // The end of that comment, kept at hand because nearly every token asks for it; beyond any
  // position when none is left.
  static constexpr uint64_t kNoComment = UINT64_MAX;
  uint64_t next_comment_end = kNoComment;
  CodegenOptions options;
  std::optional<SourceMapBuilder> source_map;
  std::vector<BinaryFrame> binary_stack;
  std::vector<ChainFrame> chain_stack;
  // The links of the chains that are printed in a loop: array types and indexed accesses that wait
  // for the type they apply to, names that wait for the qualifier they follow, and `as` and
  // `satisfies` expressions that wait for their operand.
  std::vector<NodeId> type_stack;
  // The properties of a JSX member name, waiting for the name they follow.
  std::vector<NodeId> jsx_name_parts;
  allocator::StackGuard stack_guard;
  size_t indent = 0;

  // Marks: where the first token of a statement, a for head or a for-of target goes.
  size_t statement_start = kNoMark;
  // Where the expression of `export default` and the expression body of an arrow begin.
  size_t export_default_start = kNoMark;
  size_t arrow_body_start = kNoMark;
  size_t for_head_start = kNoMark;
  size_t for_of_left_start = kNoMark;
  // Just after an operator token, which was of `last_operator_class`.
  size_t last_operator_end = kNoMark;
  // Just after a number that a '.' would continue.
  size_t last_integer_end = kNoMark;
  // Just after a token that a word would continue although its last byte does not say so.
  size_t forced_space_at = kNoMark;
  // Just after a do-while statement that was written without its semicolon.
  size_t open_do_while_end = kNoMark;
  // A binary '<' was written in the statement being printed, which a later '>' may close into
  // type arguments.
  bool wrote_less_operator = false;

  OperatorTokenClass last_operator_class = OperatorTokenClass::PrefixOrInfix;
  // The next statement continues the line: one space stands for its indentation.
  bool pending_space = false;
  // In minified output a semicolon is held back, because none is needed before a '}'.
  bool pending_semicolon = false;
  // In the head of a for statement, where an `in` operator needs parentheses.
  bool no_in = false;
  // Minified arrows keep the parentheses around a lone parameter.
  bool keep_arrow_parentheses = false;

  // Whether the output ends with "):", perhaps followed by opening parentheses.
  bool follows_colon_after_parenthesis() const {
    std::string_view printed = out.view();
    while (printed.ends_with('(')) printed.remove_suffix(1);
    return printed.ends_with("):");
  }
};

}  // namespace zarn::codegen
