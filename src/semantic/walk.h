// The semantic walk: one pass over a finished Ast that opens scopes, declares names and reports
// the early errors that depend on context, in the order of the source.
//
// Statements and expressions are walked by recursion, one call per level of nesting, which the
// parser bounds. The chains that the parser builds in a loop (a + b + c, a.b.c, f()()) count as
// one level however long they are, so they are walked in a loop too.

#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "allocator/failure.h"
#include "ast/ast.h"
#include "ast/diagnostic.h"
#include "semantic/builder.h"

namespace zarn::semantic {

// The text that a LimitError carries when the thread's stack ends before the tree does.
inline constexpr const char* kNestingTooDeep = "Maximum nesting depth exceeded";

// Gives up the walk with a LimitError when the thread's stack is about to run out, which a tree of
// the parser's nesting depth does not reach on a Node.js thread; every recursive visitor asks.
inline void check_stack(SemanticBuilder& builder) {
  if (builder.stack_guard.exhausted()) [[unlikely]] {
    limit_exceeded(kNestingTooDeep);
  }
}

// program.cpp: the pass over a whole program, in the calling order that both entry points share.
void run_semantic_walk(SemanticBuilder& builder);

// Runs a pass with every check on, then the binder, and returns what they report, in the order
// found. When the stack ends first, the pass stops there with "Maximum nesting depth exceeded" at
// the deepest node it entered, and the binder does not run. Throws LimitError when the tables would
// not fit their ids.
std::vector<ast::Diagnostic> semantic_diagnostics(const ast::Ast& ast, allocator::Arena& arena);

// statements.cpp

void visit_statement(SemanticBuilder& builder, ast::NodeId node);
// One directive of a program's or a function body's prologue.
void visit_directive(SemanticBuilder& builder, ast::NodeId node);
void visit_block_statement(SemanticBuilder& builder, ast::NodeId node);
void visit_catch_clause(SemanticBuilder& builder, ast::NodeId node);
void visit_for_init(SemanticBuilder& builder, ast::NodeId node);
void visit_import_attributes(SemanticBuilder& builder, ast::ExtraRange attributes);
// Enters a StringLiteral, checks its escapes and leaves it.
void visit_string_literal(SemanticBuilder& builder, ast::NodeId node);
// Directives, then statements, as a function body or a namespace block holds them.
void visit_statement_list(SemanticBuilder& builder, ast::ExtraRange directives,
                          ast::ExtraRange statements);

// statement_checks.cpp: the statement-level early errors. Each returns at once when its check is
// off.

// The words that strict code reserves, which are names elsewhere.
inline bool is_strict_reserved_word(std::string_view name) {
  switch (name.size()) {
    case 3: return name == "let";
    case 5: return name == "yield";
    case 6: return name == "static" || name == "public";
    case 7: return name == "private" || name == "package";
    case 9: return name == "protected" || name == "interface";
    case 10: return name == "implements";
    default: return false;
  }
}
void check_strict_reserved_word(SemanticBuilder& builder, std::string_view name, ast::NodeId node,
                                std::string_view used_as);
void check_break(SemanticBuilder& builder, ast::NodeId statement);
void check_continue(SemanticBuilder& builder, ast::NodeId statement);
// After the body of the labeled statement, which is the last node of the path.
void check_duplicate_label(SemanticBuilder& builder, ast::NodeId statement);
void check_duplicate_default_clause(SemanticBuilder& builder, ast::NodeId statement);
// After the body, in the scope around the `with`.
void check_with_in_strict_code(SemanticBuilder& builder, ast::NodeId statement);
// The item is the last node of the path. `in_script` names the item in "Cannot use {} outside a
// module", `nested` in "{} may only appear at the top level".
void check_module_item_placement(SemanticBuilder& builder, ast::NodeId item,
                                 std::string_view in_script, std::string_view nested);
void check_export_named_placement(SemanticBuilder& builder, ast::NodeId declaration);
void check_duplicate_export(SemanticBuilder& builder, std::string_view name, ast::NodeId node);
void check_duplicate_import_attribute(SemanticBuilder& builder, ast::ExtraRange attributes);
// The exported expression of an export statement that is the last node of the path.
void check_ts_export_assignment(SemanticBuilder& builder, ast::NodeId expression);
void check_string_octal_escape(SemanticBuilder& builder, ast::NodeId literal);
// A "use strict" directive, the last node of the path, in a function whose parameters are not
// simple.
void check_use_strict_parameters(SemanticBuilder& builder, ast::NodeId directive);

// variables.cpp

void visit_variable_declaration(SemanticBuilder& builder, ast::NodeId node);
// The left side of a for-in or for-of head, under the node context that the statement set.
void visit_for_in_of_left(SemanticBuilder& builder, ast::NodeId node);
void check_for_in_of_declaration(SemanticBuilder& builder, ast::NodeId left, bool for_in);
// Also runs the declaration and target checks that every for-of head gets.
void check_for_await_in_static_block(SemanticBuilder& builder, ast::NodeId for_of);
// Reports an `eval` or `arguments` that the target, or a pattern in it, writes to. The caller
// decides that the code is strict.
void check_eval_arguments_target(SemanticBuilder& builder, ast::NodeId target);

// bindings.cpp

// Declares a BindingIdentifier under the current binding context, with the checks of its name.
void declare_binding_identifier(SemanticBuilder& builder, ast::NodeId node);

// expressions.cpp: the expression walk and the early errors of expressions.

// Walks one expression, or any node that stands where an expression may, under the node context
// that the caller left. Chains that the parser builds in a loop (operators, member accesses,
// calls) are walked down their left side without recursion.
void visit_expression(SemanticBuilder& builder, ast::NodeId node);

// The kinds that visit_expression walks by a visitor of its own; it hands every other kind to the
// generic walk.
constexpr bool has_expression_visitor(ast::NodeKind kind) {
  using enum ast::NodeKind;
  switch (kind) {
    case Super:
    case ThisExpression:
    case StringLiteral:
    case NumericLiteral:
    case BigIntLiteral:
    case BooleanLiteral:
    case NullLiteral:
    case RegExpLiteral:
    case TemplateLiteral:
    case IdentifierReference:
    case PrivateIdentifier:
    case BinaryExpression:
    case LogicalExpression:
    case ConditionalExpression:
    case UnaryExpression:
    case UpdateExpression:
    case AssignmentExpression:
    case Class:
    case Function:
    case ArrayExpression:
    case ObjectExpression:
    case ParenthesizedExpression:
    case ArrowFunctionExpression:
    case SequenceExpression:
    case MemberExpression:
    case CallExpression:
    case ChainExpression:
    case TaggedTemplateExpression:
    case NewExpression:
    case AwaitExpression:
    case YieldExpression:
    case MetaProperty:
    case ImportExpression:
    case TsAsExpression:
    case TsSatisfiesExpression:
    case TsTypeAssertion:
    case TsNonNullExpression:
    case TsInstantiationExpression: return true;
    default: return false;
  }
}

// literal_checks.cpp: the strict-mode checks of numbers and the checks of `delete`. Each returns
// at once when its check is off.

void check_numeric_literal_strict(SemanticBuilder& builder, ast::NodeId literal);
void check_delete(SemanticBuilder& builder, ast::NodeId unary);

// patterns.cpp: binding and assignment patterns, parameters, decorators, identifier references
// and member expressions, with the early errors of single names and member accesses.

// A binding or assignment pattern, or a simple target, under the incoming node context.
void visit_binding_pattern(SemanticBuilder& builder, ast::NodeId pattern);
void visit_array_pattern(SemanticBuilder& builder, ast::NodeId pattern);
void visit_object_pattern(SemanticBuilder& builder, ast::NodeId pattern);
void visit_binding_property(SemanticBuilder& builder, ast::NodeId property);
// An expression that an assignment, an update, a pattern or a for-in or for-of head writes to.
void visit_assignment_target(SemanticBuilder& builder, ast::NodeId node);
// Whether a pattern holds a default value or a computed key.
bool pattern_has_expression(const ast::Ast& ast, ast::NodeId pattern);
// One entry of a FormalParameters list, declared under the binding context that the list set.
void visit_parameter(SemanticBuilder& builder, ast::NodeId node);
// The rest entry of a parameter list, which the caller has entered.
void visit_rest_parameter(SemanticBuilder& builder, ast::NodeId node);
// A decorator, evaluated in the scope that the decorated construct gives it.
void visit_decorator(SemanticBuilder& builder, ast::NodeId node);
// Records the reference with the node context and checks its name.
void visit_identifier_reference(SemanticBuilder& builder, ast::NodeId node);
// The checks of a member expression, the last node of the path, whose children are walked.
void visit_member_expression(SemanticBuilder& builder, ast::NodeId node);
void check_await_identifier(SemanticBuilder& builder, ast::NodeId node, std::string_view message);

// generic_walk.cpp: the kinds whose own visitors are not written yet, walked child by child in
// source order. Static blocks met there get their scopes, and the statements inside them are
// walked by visit_statement.
void visit_generic(SemanticBuilder& builder, ast::NodeId node);

// declarations.cpp

// A declaration statement, or the declaration of an `export`: variables, functions, classes and
// the TypeScript declarations.
void bind_declaration(SemanticBuilder& builder, ast::NodeId node);

// ts_modules.cpp: namespaces, ambient modules and their bodies.

void visit_ts_module_declaration(SemanticBuilder& builder, ast::NodeId node);
// The body of a namespace, an ambient module or a global augmentation, under the namespace context
// that its declaration pushed.
void enter_ts_module_block(SemanticBuilder& builder, ast::NodeId node);
// Whether the node at `path_index` of the node path is where a module's top-level declarations
// stand: the Program in modules, the body of a top-level ambient module or global augmentation in
// scripts.
bool is_module_top_level(const SemanticBuilder& builder, size_t path_index);

// types.cpp: the TypeScript type walk. Types nest as deeply as the parser allows; the chains that
// it builds in a loop (qualified names, `T[][]`, `T["a"]["b"]`) are followed in a loop.

void visit_ts_type(SemanticBuilder& builder, ast::NodeId type);
// An entity name: a namespace reference at its left end, or in a namespace's own name the
// namespace's declaration.
void visit_qualified_name(SemanticBuilder& builder, ast::NodeId node);
// The type of `as` and of a type assertion: `as const` names no type.
void visit_assertion_type(SemanticBuilder& builder, ast::NodeId type);
void visit_type_arguments(SemanticBuilder& builder, ast::NodeId node);
// One member of a type literal or an interface body, or an index signature of a class.
void visit_type_member(SemanticBuilder& builder, ast::NodeId node);
// A TemplateLiteral that names an enum member.
void visit_template_literal(SemanticBuilder& builder, ast::NodeId node);
// The quasis and substitutions of a TemplateLiteral that the caller has entered.
void visit_template_literal_parts(SemanticBuilder& builder, ast::NodeId node);

// jsx.cpp

void visit_jsx_element(SemanticBuilder& builder, ast::NodeId node);
void visit_jsx_fragment(SemanticBuilder& builder, ast::NodeId node);

// functions.cpp: functions and TypeScript function signatures with their scopes, parameter lists
// and bodies, and the type parameters and type annotations of every declaration.

// A Function, declaration or expression (also the value of a method).
void visit_function(SemanticBuilder& builder, ast::NodeId node);
// A TsFunction: an overload signature, a `declare function` or a method without a body.
void bind_ts_function(SemanticBuilder& builder, ast::NodeId node);
void visit_formal_parameters(SemanticBuilder& builder, ast::NodeId node);
// The body of the function or arrow function that is the last node of the path.
void visit_function_body(SemanticBuilder& builder, ast::NodeId node);
// A TsTypeParameterDeclaration in a view of its own; nothing when the node is none.
void visit_type_parameter_declaration(SemanticBuilder& builder, ast::NodeId node);
// One TsTypeParameter, in a list or under `infer`.
void visit_type_parameter(SemanticBuilder& builder, ast::NodeId node);
// A TsTypeAnnotation; the return type of a function-like node gets a view of its own.
void visit_type_annotation(SemanticBuilder& builder, ast::NodeId node);
// A `this` parameter of a function or signature: its type is seen from a parameters view of its
// own. Nothing when the node is none.
void visit_this_parameter(SemanticBuilder& builder, ast::NodeId node);

// classes.cpp: classes and TypeScript interfaces, with the early errors of class bodies.

void visit_class(SemanticBuilder& builder, ast::NodeId node);
void bind_interface(SemanticBuilder& builder, ast::NodeId node);

// private_names.cpp

// The private name that a class member declares: the text after `#` of a method's, accessor's or
// field's key. Nothing for other members and keys.
std::optional<std::string_view> class_member_private_name(const ast::Ast& ast, ast::NodeId member);
// Whether a class body on the node path declares the private name (its text after `#`).
bool private_name_declared(SemanticBuilder& builder, std::string_view name);

// regex_hook.cpp: every regular-expression literal passes here.
void validate_regex_literal(SemanticBuilder& builder, ast::NodeId node);

// Small readers shared by the walk.

// The context of names inside types: a type meaning, and no use of a value.
inline constexpr ReferenceContext kTypeContext{ReferenceMeaning::Type, 0};

// The context of a value named inside a type query: no use of the value either.
inline ReferenceContext type_query_context(ReferenceContext context) {
  return {ReferenceMeaning::TypeQueryValue,
          static_cast<uint8_t>(context.flags & ~reference_flags::kValueUse)};
}

// Whether the node is there and of the kind.
inline bool is_kind(const ast::Ast& ast, ast::NodeId node, ast::NodeKind kind) {
  return node && ast.kind(node) == kind;
}

// The cooked text of a TemplateLiteral without substitutions that has exactly one well-formed
// part.
inline std::optional<ast::StrId> plain_template_text(const ast::Ast& ast, ast::NodeId node) {
  const auto literal = ast.get<ast::payload::TemplateLiteral>(node);
  if (!literal.expressions.empty() || literal.quasis.size() != 1) return std::nullopt;
  const ast::NodeId element{ast.extra_data[literal.quasis.start]};
  if (ast.kind(element) != ast::NodeKind::TemplateElement) return std::nullopt;
  const auto fields = ast.get<ast::payload::TemplateElement>(element);
  if (fields.cooked_absent) return std::nullopt;
  return fields.cooked;
}

inline ast::NodeList node_list(const ast::Ast& ast, ast::ExtraRange range) {
  return {reinterpret_cast<const char*>(ast.extra_data.data() + range.start), range.size()};
}

// The name text of a node whose payload begins with its StrId: any identifier or a string's value.
inline ast::StrId name_id(const ast::Ast& ast, ast::NodeId node) {
  const auto& words = ast.nodes.payload(node).words;
  return {words[0], words[1]};
}

inline std::string_view name_text(const SemanticBuilder& builder, ast::NodeId node) {
  return builder.text(name_id(builder.ast, node));
}

// The node below the last one on the path, or none.
inline ast::NodeId path_parent(const SemanticBuilder& builder) {
  const size_t size = builder.node_path.size();
  return size >= 2 ? builder.node_path[size - 2] : ast::NodeId{};
}

inline bool is_function_boundary(ast::NodeKind kind) {
  return kind == ast::NodeKind::StaticBlock || kind == ast::NodeKind::Function ||
         kind == ast::NodeKind::ArrowFunctionExpression;
}

inline bool current_scope_is_strict(const SemanticBuilder& builder) {
  return builder.scope(builder.current_scope).strict != 0;
}

// The binding context is ambient by its byte or by the flags it gives.
inline bool binding_context_is_ambient(const SemanticTables& tables) {
  return tables.binding_context.ambient != 0 ||
         (tables.binding_context.flags & symbol_flags::kAmbient) != 0;
}

// The expression inside any number of ParenthesizedExpressions.
inline ast::NodeId without_parentheses(const ast::Ast& ast, ast::NodeId node) {
  while (ast.kind(node) == ast::NodeKind::ParenthesizedExpression) {
    node = ast.get<ast::payload::ParenthesizedExpression>(node).expression;
  }
  return node;
}

}  // namespace zarn::semantic
