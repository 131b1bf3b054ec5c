// Variable declarations (`var`, `let`, `const`, `using`, `await using`) and the left side of
// for-in and for-of heads, with their early errors.

#include <string>

#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
using ast::VariableDeclarationKind;
namespace payload = ast::payload;

// The binding context under which a declaration of this kind declares its names.
BindingContext declaration_context(const SemanticBuilder& builder,
                                   const payload::VariableDeclaration& declaration) {
  // Starts as a copy of the context in force, so any field not set below keeps its enclosing
  // value. The ambient flag applies if either the enclosing context is ambient or the declaration
  // itself carries `declare`.
  BindingContext context = builder.tables.binding_context;
  const SymbolFlags ambient =
      context.ambient != 0 || declaration.declare ? symbol_flags::kAmbient : 0;
  switch (declaration.kind) {
    // A `var` hoists: its names go to the var scope of the current scope, whereas the other kinds
    // declare in the current scope itself.
    case VariableDeclarationKind::Var: {
      context.target = builder.scope(builder.current_scope).var_scope;
      context.flags = symbol_flags::kVarLike | ambient;
      // In JavaScript scripts and function bodies a `var` and a function may share a name.
      const bool shares_with_functions = !ast::is_typescript(builder.ast.lang) &&
                                         builder.scope(context.target).kind != ScopeKind::Module;
      // The two masks differ in one bit: 0x8007E ^ 0x8007A is 0x4. The sharing case lifts only
      // that exclusion, so a change to one mask usually belongs in the other too.
      context.excludes = shares_with_functions ? 0x8007A : 0x8007E;
      break;
    }
    case VariableDeclarationKind::Let:
      context.target = builder.current_scope;
      context.flags = symbol_flags::kBlockScoped | ambient;
      context.excludes = symbol_flags::kValue;
      break;
    // The remaining kinds, `const`, `using` and `await using`, bind like `let` but also carry the
    // const-like flag.
    default:
      context.target = builder.current_scope;
      context.flags = symbol_flags::kBlockScoped | symbol_flags::kConstLike | ambient;
      context.excludes = symbol_flags::kValue;
      break;
  }
  return context;
}

// Supplies only the opening quote, so `after` must begin with the closing one: "using" and "' is
// not allowed" give "'using' is not allowed".
std::string with_keyword(std::string_view keyword, std::string_view after) {
  std::string text = "'";
  text += keyword;
  text += after;
  return text;
}

// The early errors of where `using` and `await using` may stand.
void check_using_placement(SemanticBuilder& builder, NodeId node,
                           const payload::VariableDeclaration& declaration) {
  const bool await_using = declaration.kind == VariableDeclarationKind::AwaitUsing;
  const std::string_view keyword = await_using ? "await using" : "using";
  const ast::Span span = builder.ast.span(node);
  if (await_using) {
    // Walks from the innermost node outwards, and whichever comes first decides: a static block is
    // an error, while a function in between ends the search. Testing `i` before the decrement
    // keeps the unsigned index from wrapping, even on an empty path.
    for (size_t i = builder.node_path.size(); i-- > 0;) {
      const NodeKind kind = builder.ast.kind(builder.node_path[i]);
      if (kind == NodeKind::StaticBlock) {
        push_semantic_diagnostic(builder, span,
                                 "Cannot use 'await using' in class static initialization block");
        break;
      }
      if (kind == NodeKind::Function || kind == NodeKind::ArrowFunctionExpression) break;
    }
  }
  // Reads the context around the declaration, because the caller has already restored it. This
  // report ends the check, so the script error below is not added to it.
  if (binding_context_is_ambient(builder.tables)) {
    push_semantic_diagnostic_owned(
        builder, span, with_keyword(keyword, "' declarations are not allowed in ambient contexts"));
    return;
  }
  // Needs the declaration to be still entered on the node path. Only a direct child of Program
  // counts as top level here.
  const NodeId parent = path_parent(builder);
  if (builder.ast.source_type == ast::SourceType::Script && parent &&
      builder.ast.kind(parent) == NodeKind::Program) {
    push_semantic_diagnostic_owned(
        builder, span, with_keyword(keyword, "' is not allowed at the top level of a script"));
  }
}

// The elements and the rest of an array or object pattern at the head of a for-in or for-of,
// which all take the node context of the head.
void visit_head_pattern(SemanticBuilder& builder, NodeId pattern) {
  // Taken before any node is entered and set again ahead of each child, so that whatever one visit
  // leaves in `node_context` cannot reach the next sibling.
  const ReferenceContext incoming = builder.node_context;
  enter_node(builder, pattern);
  NodeId rest;
  if (builder.ast.kind(pattern) == NodeKind::ArrayPattern) {
    const auto array = builder.ast.get<payload::ArrayPattern>(pattern);
    for (const NodeId element : node_list(builder.ast, array.elements)) {
      // A gap, as in `[a, , b]`, has no node to visit.
      if (!element) continue;
      builder.node_context = incoming;
      visit_binding_pattern(builder, element);
    }
    rest = array.rest;
  } else {
    const auto object = builder.ast.get<payload::ObjectPattern>(pattern);
    for (const NodeId property : node_list(builder.ast, object.properties)) {
      builder.node_context = incoming;
      visit_binding_property(builder, property);
    }
    rest = object.rest;
  }
  if (rest) {
    enter_node(builder, rest);
    // Set after `enter_node`, so the rest target is visited under the context of the head.
    builder.node_context = incoming;
    if (builder.ast.kind(rest) == NodeKind::BindingRestElement) {
      visit_binding_pattern(builder, builder.ast.get<payload::BindingRestElement>(rest).target);
    } else {
      visit_binding_pattern(builder, rest);
    }
    leave_node(builder);
  }
  // Keeps the context of the head from leaking into what is visited after the pattern.
  builder.node_context = builder.child_context;
  leave_node(builder);
}

}  // namespace

void visit_variable_declaration(SemanticBuilder& builder, NodeId node) {
  const auto declaration = builder.ast.get<payload::VariableDeclaration>(node);
  enter_node(builder, node);
  // The save and the restore below must stay paired around the loop, since visiting the
  // declarators relies on the context installed here.
  save_binding_context(builder.tables);
  builder.tables.binding_context = declaration_context(builder, declaration);
  for (const NodeId declarator : node_list(builder.ast, declaration.declarators)) {
    // An entry of another kind has no declarator payload to read, so it is walked as an
    // expression.
    if (builder.ast.kind(declarator) != NodeKind::VariableDeclarator) {
      visit_expression(builder, declarator);
      continue;
    }
    const auto fields = builder.ast.get<payload::VariableDeclarator>(declarator);
    enter_node(builder, declarator);
    visit_binding_pattern(builder, fields.target);
    if (fields.type_annotation) visit_expression(builder, fields.type_annotation);
    if (fields.initializer) {
      // The initializer is an ordinary child expression, so it must not inherit a context left by
      // the target or the type annotation.
      builder.node_context = builder.child_context;
      visit_expression(builder, fields.initializer);
    }
    leave_node(builder);
  }
  // Must come before the placement check, which asks whether the surroundings are ambient, and
  // that check must come before `leave_node`, since it looks up the parent on the path.
  restore_binding_context(builder.tables);
  if (builder.check_options.has(Check::UsingPlacement) &&
      (declaration.kind == VariableDeclarationKind::Using ||
       declaration.kind == VariableDeclarationKind::AwaitUsing)) {
    check_using_placement(builder, node, declaration);
  }
  leave_node(builder);
}

// Tells apart heads that declare names, `for (let a of b)`, heads that destructure into existing
// targets, `for ([a, b] of c)`, and single targets, `for (a.b of c)`.
void visit_for_in_of_left(SemanticBuilder& builder, NodeId node) {
  switch (builder.ast.kind(node)) {
    case NodeKind::VariableDeclaration: return visit_variable_declaration(builder, node);
    case NodeKind::ArrayPattern:
    case NodeKind::ObjectPattern: return visit_head_pattern(builder, node);
    default: return visit_assignment_target(builder, node);
  }
}

void check_for_in_of_declaration(SemanticBuilder& builder, NodeId left, bool for_in) {
  if (!builder.check_options.has(Check::ForInOfDeclaration) ||
      builder.ast.kind(left) != NodeKind::VariableDeclaration) {
    return;
  }
  const auto declaration = builder.ast.get<payload::VariableDeclaration>(left);
  const ast::NodeList declarators = node_list(builder.ast, declaration.declarators);
  // At most one error is reported per head: `for (let a = 1, b of c)` gets this one and not the
  // initializer error as well.
  if (declarators.size() > 1) {
    push_semantic_diagnostic(builder, builder.ast.span(left),
                             "Only a single variable declaration is allowed in a for-in/of "
                             "statement");
    return;
  }
  if (declarators.empty() || builder.ast.kind(declarators[0]) != NodeKind::VariableDeclarator) {
    return;
  }
  const auto declarator = builder.ast.get<payload::VariableDeclarator>(declarators[0]);
  if (!declarator.initializer) return;
  // Annex B keeps `for (var x = 1 in o)` in sloppy JavaScript.
  const bool legacy_initializer =
      for_in && !ast::is_typescript(builder.ast.lang) &&
      declaration.kind == VariableDeclarationKind::Var && !current_scope_is_strict(builder) &&
      builder.ast.kind(declarator.target) == NodeKind::BindingIdentifier;
  // All the conditions must hold together. `for (var x = 1 in o)` passes in sloppy JavaScript, but
  // `let`, `of`, strict code or a pattern such as `var [x] = 1` falls through to the error.
  if (legacy_initializer) return;
  push_semantic_diagnostic(builder, builder.ast.span(declarators[0]),
                           "for-in/of loop variable declaration may not have an initializer");
}

void check_for_await_in_static_block(SemanticBuilder& builder, NodeId for_of) {
  const auto statement = builder.ast.get<payload::ForOfStatement>(for_of);
  if (builder.check_options.has(Check::ForAwaitInStaticBlock) && statement.is_await &&
      !ast::is_typescript(builder.ast.lang)) {
    // The nearest static block or function decides, so a loop in a function nested inside a static
    // block is accepted.
    for (size_t i = builder.node_path.size(); i-- > 0;) {
      const NodeKind kind = builder.ast.kind(builder.node_path[i]);
      if (kind == NodeKind::StaticBlock) {
        push_semantic_diagnostic(builder, builder.ast.span(for_of),
                                 "Cannot use 'for await' in class static initialization block");
        break;
      }
      if (kind == NodeKind::Function || kind == NodeKind::ArrowFunctionExpression) break;
    }
  }
  // Runs whether or not the static block error was reported, so one loop can receive several
  // diagnostics.
  check_for_in_of_declaration(builder, statement.left, false);
  if (current_scope_is_strict(builder)) check_eval_arguments_target(builder, statement.left);
}

// Does not test for strict mode itself, so callers must do so first. It recurses through nested
// patterns down to the identifiers they assign to.
void check_eval_arguments_target(SemanticBuilder& builder, NodeId target) {
  if (!builder.check_options.has(Check::AssignmentToEvalOrArguments)) return;
  // Each level of pattern nesting costs one recursive call, so the stack is checked on every
  // entry.
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(target)) {
    case NodeKind::IdentifierReference: {
      const std::string_view name = name_text(builder, target);
      if (name != "eval" && name != "arguments") return;
      push_semantic_diagnostic(builder, ast.span(target),
                               "Cannot assign to 'eval' or 'arguments' in strict mode");
      return;
    }
    // Only the target matters, not its default: `[eval = 1]` is reported, `[a = eval]` is not.
    case NodeKind::AssignmentPattern:
      return check_eval_arguments_target(builder,
                                         ast.get<payload::AssignmentPattern>(target).target);
    case NodeKind::BindingRestElement:
      return check_eval_arguments_target(builder,
                                         ast.get<payload::BindingRestElement>(target).target);
    case NodeKind::ArrayPattern: {
      const auto array = ast.get<payload::ArrayPattern>(target);
      for (const NodeId element : node_list(ast, array.elements)) {
        if (element) check_eval_arguments_target(builder, element);
      }
      if (array.rest) check_eval_arguments_target(builder, array.rest);
      return;
    }
    case NodeKind::ObjectPattern: {
      const auto object = ast.get<payload::ObjectPattern>(target);
      for (const NodeId property : node_list(ast, object.properties)) {
        // The value is the assigned target, not the key: `{ x: eval }` is reported, `{ eval: x }`
        // is not.
        if (ast.kind(property) == NodeKind::BindingProperty) {
          check_eval_arguments_target(builder, ast.get<payload::BindingProperty>(property).value);
        }
      }
      if (object.rest) check_eval_arguments_target(builder, object.rest);
      return;
    }
    // Member targets such as `arguments[0]` assign to a property rather than to the name, and a
    // declaration is not an assignment target, so neither is reported here.
    default: return;
  }
}

}  // namespace zarn::semantic
