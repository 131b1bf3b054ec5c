// Functions and TypeScript function signatures: their scopes, the names they declare and where,
// the Annex B candidates among block-level function declarations, parameter lists and function
// bodies, and the type parameters and type annotations that every declaration shares.

#include <algorithm>
#include <utility>
#include <vector>

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
using namespace symbol_flags;
namespace payload = ast::payload;

// Whether one of the body's directives is exactly "use strict".
bool body_is_strict(const SemanticBuilder& builder, NodeId body) {
  const ast::Ast& ast = builder.ast;
  if (!is_kind(ast, body, NodeKind::FunctionBody)) return false;
  // The raw text is what gets tested: in ECMAScript a directive that spells the words with an
  // escape sequence does not make code strict.
  for (const NodeId directive : node_list(ast, ast.get<payload::FunctionBody>(body).directives)) {
    if (is_kind(ast, directive, NodeKind::Directive) &&
        is_use_strict(builder.text(ast.get<payload::Directive>(directive).raw))) {
      return true;
    }
  }
  return false;
}

// A function's own scope: a var scope, where a lookup of `arguments` stops.
ScopeId push_function_scope(SemanticBuilder& builder, NodeId node, bool strict) {
  return push_scope(builder, node, ScopeKind::Function, strict, true);
}

// The parent of a scope that must have one. A missing parent is a broken invariant of the walk and
// not an error in the user's program, so it ends in fatal with the caller's wording instead of a
// diagnostic.
ScopeId enclosing_scope(const SemanticBuilder& builder, ScopeId scope, const char* invariant) {
  const ScopeId parent = builder.scope(scope).parent;
  if (!parent) fatal(invariant);
  return parent;
}

// The scope kinds in which a function declaration is lexically scoped, as `let` is.
bool is_lexical(ScopeKind kind) {
  switch (kind) {
    case ScopeKind::Module:
    case ScopeKind::Block:
    case ScopeKind::With:
    case ScopeKind::Class:
    case ScopeKind::ClassDecorator: return true;
    // A kind not listed counts as lexical if it is a view; the function scopes pushed here are not
    // in the list.
    default: return is_view(kind);
  }
}

// Whether the statement holds the node directly as its consequent or alternate.
bool is_if_clause(const ast::Ast& ast, NodeId statement, NodeId node) {
  if (!is_kind(ast, statement, NodeKind::IfStatement)) return false;
  const auto fields = ast.get<payload::IfStatement>(statement);
  return fields.consequent == node || fields.alternate == node;
}

// A TypeScript module's `export default function () {}` (or class, or signature) has no name to
// declare, and is entered at once as the module's default export.
bool declares_anonymous_default(const SemanticBuilder& builder) {
  // Reads the binding context, so the caller must have set the target first and must not yet have
  // called declare_name, which clears the export state.
  const BindingContext& context = builder.tables.binding_context;
  return ast::is_typescript(builder.ast.lang) && context.target == kProgramScope &&
         builder.tables.module_context && context.export_state == ExportState::ExportDefault;
}

// Enters the node itself under an empty name, with the flags and excludes the caller has just put
// in the binding context. The scope maps must cover the scopes pushed so far before a symbol goes
// into them.
void insert_anonymous_default(SemanticBuilder& builder, NodeId node) {
  const BindingContext& context = builder.tables.binding_context;
  ensure_scope_maps(builder.tables, builder.scope_count());
  insert_symbol(builder.tables, builder.ast,
                {kProgramScope, context.flags | kExportBits, context.excludes, {}, node}, false);
}

// Declares the name of a function, class, interface or signature; what the construct holds
// after its name is never exported by the `export` around it.
void declare_name(SemanticBuilder& builder, NodeId name) {
  if (is_kind(builder.ast, name, NodeKind::BindingIdentifier)) {
    declare_binding_identifier(builder, name);
  } else if (name) {
    visit_expression(builder, name);
  }
  // Cleared even when there is no name, so that after an anonymous default export the parameters
  // and body do not inherit its export state.
  builder.tables.binding_context.export_state = ExportState::None;
}

// visit_type_annotation has no null test of its own and may push a scope for the node, so a
// missing annotation has to stop here.
void visit_optional_type_annotation(SemanticBuilder& builder, NodeId node) {
  if (node) visit_type_annotation(builder, node);
}

// Early error: a function declaration stands only in a statement list, or, in sloppy code, as
// the body of an `if` (Annex B) or of labels at such a place.
[[gnu::noinline]] void check_function_placement(SemanticBuilder& builder, NodeId function,
                                                bool strict) {
  // The function is still the last entry of the path when this runs, which makes the entry before
  // it the parent. A path shorter than two has no parent to judge by and gives no error.
  const std::vector<NodeId>& path = builder.node_path;
  if (path.size() < 2) return;
  const ast::Ast& ast = builder.ast;
  const auto in_statement_list = [&](NodeKind kind) {
    switch (kind) {
      case NodeKind::Program:
      case NodeKind::SwitchCase:
      case NodeKind::ClassBody:
      case NodeKind::StaticBlock:
      case NodeKind::FunctionBody:
      case NodeKind::BlockStatement:
      case NodeKind::ExportNamedDeclaration:
      case NodeKind::ExportDefaultDeclaration:
      case NodeKind::TsModuleBlock: return true;
      default: return false;
    }
  };
  bool allowed = false;
  bool allowed_in_sloppy_code = false;
  const NodeKind parent = ast.kind(path[path.size() - 2]);
  if (in_statement_list(parent)) {
    allowed = true;
  } else if (parent == NodeKind::IfStatement) {
    allowed_in_sloppy_code = true;
  } else if (parent == NodeKind::LabeledStatement) {
    // Climbs past nested labels to whatever holds the outermost one. For `a: b: function f() {}`
    // in a block it stops at the BlockStatement, which sloppy code allows. For `if (x) a: function
    // f() {}` it stops at the IfStatement, which is no statement list, so that is an error in
    // either mode.
    size_t index = path.size() - 2;
    while (index > 0 && ast.kind(path[index]) == NodeKind::LabeledStatement) --index;
    // The path began with a label, so there is no container to judge and no error is given.
    if (ast.kind(path[index]) == NodeKind::LabeledStatement) {
      allowed = true;
    } else {
      allowed_in_sloppy_code = in_statement_list(ast.kind(path[index]));
    }
  }
  // `strict` describes the code around the function: the function's own directive has no say in
  // where it may stand.
  if (allowed || (allowed_in_sloppy_code && !strict)) return;
  push_semantic_diagnostic(
      builder, ast.span(function),
      strict ? "In strict mode code, functions can only be declared at top level or inside a block"
             : "In non-strict mode code, functions can only be declared at top level, inside a "
               "block, or as the body of an if statement");
}

// Whether a function's parameters evaluate anything: a default value or a computed key.
bool parameters_have_expressions(const ast::Ast& ast, NodeId parameters) {
  if (!is_kind(ast, parameters, NodeKind::FormalParameters)) return false;
  const auto fields = ast.get<payload::FormalParameters>(parameters);
  for (NodeId parameter : node_list(ast, fields.parameters)) {
    if (is_kind(ast, parameter, NodeKind::TsParameterProperty)) {
      // A constructor parameter property wraps the real parameter; without unwrapping, its default
      // value would be missed.
      parameter = ast.get<payload::TsParameterProperty>(parameter).parameter;
    }
    if (!is_kind(ast, parameter, NodeKind::FormalParameter)) continue;
    const auto formal = ast.get<payload::FormalParameter>(parameter);
    // One such parameter is enough: `(a, b = a)` gives true at b, while `(a, b)` runs through the
    // list and gives false.
    if (formal.initializer || pattern_has_expression(ast, formal.target)) return true;
  }
  // A rest parameter cannot have a default value of its own, so its pattern alone is examined.
  return is_kind(ast, fields.rest, NodeKind::FormalParameterRest) &&
         pattern_has_expression(ast, ast.get<payload::FormalParameterRest>(fields.rest).target);
}

// A `var` of a parameter's name in a body with its own scope is a binding of its own, which
// starts with the parameter's value: the two are one runtime binding. Parameters are taken in
// the order of their declarations.
[[gnu::noinline]] void join_parameters_with_vars(SemanticBuilder& builder, ScopeId body_scope) {
  SemanticTables& tables = builder.tables;
  // The maps of both scopes must exist before references to them are taken below.
  ensure_scope_maps(tables, builder.scope_count());
  const ScopeId function_scope = enclosing_scope(builder, body_scope, "function body has a parent");
  std::vector<std::pair<uint32_t, SymbolId>> parameters;
  for (const auto& [name, symbol] : tables.binding_map(function_scope)) {
    if (tables.symbol(symbol).flags & kParameter) {
      parameters.emplace_back(tables.symbol(symbol).first_declaration.index(), symbol);
    }
  }
  // The map's iteration order says nothing about source order, so the entries are sorted by the
  // node index of each parameter's first declaration. This keeps the order of the unions below
  // well defined.
  std::ranges::sort(parameters, {}, [](const auto& entry) { return entry.first; });
  const BindingMap& body_bindings = tables.binding_map(body_scope);
  for (const auto& [first_declaration, parameter] : parameters) {
    const auto found = body_bindings.find(Name::of(builder.text(tables.symbol(parameter).name)));
    if (found == body_bindings.end()) continue;
    // Both flags are masked together so that a name also declared as a function is left out. In
    // `function f(a = 1) { var a; }` the two are joined; with `function a() {}` in the body they
    // stay apart, because that binding starts as the function and not as the argument.
    if ((tables.symbol(found->second).flags & (kFunctionWithBody | kVarLike)) == kVarLike) {
      // Both symbols remain in the tables; the union-find structure alone records that they are
      // one binding.
      union_symbols(tables.symbol_union_find, parameter, found->second);
    }
  }
}

}  // namespace

[[gnu::noinline]] void visit_this_parameter(SemanticBuilder& builder, NodeId node) {
  if (!node) return;
  enter_node(builder, node);
  push_view_scope(builder, node, ScopeKind::ParametersView);
  // A node of another kind is entered and left without visiting its contents.
  if (builder.ast.kind(node) == NodeKind::TsThisParameter) {
    const NodeId annotation = builder.ast.get<payload::TsThisParameter>(node).type_annotation;
    if (annotation) visit_type_annotation(builder, annotation);
  }
  pop_scope(builder);
  leave_node(builder);
}

// Declares the function's name, then walks its parts in source order inside the function's scope.
// The scope is pushed before the node is entered and popped after it is left, and the binding
// context changed here is put back once the body is done.
void visit_function(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  SemanticTables& tables = builder.tables;
  const auto function = ast.get<payload::Function>(node);
  const bool expression = function.is_expression;
  // Must be computed before enter_node below, while the last entry of the path is still the
  // parent.
  const bool if_statement_body = !expression && !builder.node_path.empty() &&
                                 is_if_clause(ast, builder.node_path.back(), node);

  // The function's own directives decide its strictness before its name is declared, so that
  // `function eval() { "use strict" }` is checked as strict code.
  const ScopeId scope = push_function_scope(
      builder, node, body_is_strict(builder, function.body) || current_scope_is_strict(builder));
  enter_node(builder, node);
  save_binding_context(tables);

  const ScopeId outer = enclosing_scope(builder, scope, "a function scope has an enclosing scope");
  const bool plain = !function.generator && !function.is_async;
  // The strictness of the surrounding code, not of the function: `{ function f() { "use strict" }
  // }` in sloppy code still counts as declared in sloppy code.
  const bool sloppy = builder.scope(outer).strict == 0;
  const bool if_clause = if_statement_body && sloppy && plain;
  // An expression's name is visible just inside the function, so it goes into the function's own
  // scope. The body of an `if` does the same, since Annex B treats it as if it stood in a block of
  // its own. Other declarations go into the scope around them.
  const ScopeId target = expression || if_clause ? scope : outer;
  const ScopeKind target_kind = builder.scope(target).kind;

  SymbolFlags flags = expression ? kFunctionWithBody | kFunctionExpressionName | kFunction
                                 : kFunctionWithBody | kFunction;
  if (if_clause) flags |= kIfClauseFunction;
  if (!plain) flags |= kAsyncOrGenerator;
  if (tables.binding_context.ambient) flags |= kAmbient;
  // Annex B: a plain function declared in a block of sloppy code, or as the body of an `if`, may
  // also be bound in the enclosing function.
  const bool annex_b_candidate =
      !expression && plain && ((target_kind == ScopeKind::Block && sloppy) || if_clause);
  // The scope recorded is the outer one even where the name is declared in the function's own
  // scope. For `if (x) function f() {}` that is the scope around the `if`; for `{ function f() {}
  // }` it is the block.
  if (annex_b_candidate && function.name && !tables.binding_context.ambient) {
    tables.annex_b_candidates.push_back({outer, function.name});
  }

  SymbolFlags excludes;
  if (ast::is_typescript(ast.lang)) {
    excludes = 0x80033;
  } else {
    excludes = is_lexical(target_kind) ? 0x8003B : 0x8003A;
  }
  // Candidates merge with one another, as sloppy code allows; in strict code a second
  // block-level declaration of a name conflicts.
  if (annex_b_candidate) {
    // In a sloppy block, `function f() {} function f() {}` are both candidates and neither
    // excludes kFunctionWithBody here, so they merge. If the second is `async function f() {}`, it
    // is no candidate, takes the branch below and conflicts with the first.
    excludes |= kAsyncOrGenerator;
  } else if (is_lexical(target_kind)) {
    excludes |= kFunctionWithBody;
  }

  // This refers to the live context, not a copy, so these assignments are what declare_name sees.
  // The caller's values are on the stack since save_binding_context.
  BindingContext& context = tables.binding_context;
  context.target = target;
  context.flags = flags;
  context.excludes = excludes;
  if (expression) context.export_state = ExportState::None;
  // Stands between filling the context and declare_name: the test and the insertion need the new
  // target, flags and excludes, and declare_name clears the export state that the test looks for.
  if (!expression && !function.name && declares_anonymous_default(builder)) {
    insert_anonymous_default(builder, node);
  }

  declare_name(builder, function.name);
  visit_type_parameter_declaration(builder, function.type_parameters);
  visit_this_parameter(builder, function.this_parameter);
  visit_formal_parameters(builder, function.parameters);
  visit_optional_type_annotation(builder, function.return_type);
  visit_function_body(builder, function.body);
  restore_binding_context(tables);

  // Runs before leave_node because the check finds the parent through the node path, with this
  // function as its last entry.
  if (!expression && builder.check_options.has(Check::FunctionDeclarationPlacement)) {
    const ScopeId around =
        enclosing_scope(builder, scope, "a function declaration scope has an enclosing scope");
    check_function_placement(builder, node, builder.scope(around).strict != 0);
  }
  leave_node(builder);
  pop_scopes_owned_by(builder, node);
}

// Binds a signature without a body. It follows the steps of visit_function, but its flags leave
// out kFunctionWithBody and always include kAmbient, and its name always goes into the enclosing
// scope.
void bind_ts_function(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  if (ast.kind(node) != NodeKind::TsFunction) return visit_expression(builder, node);
  SemanticTables& tables = builder.tables;
  const auto function = ast.get<payload::TsFunction>(node);
  const ScopeId scope = push_function_scope(builder, node, current_scope_is_strict(builder));
  enter_node(builder, node);
  save_binding_context(tables);
  BindingContext& context = tables.binding_context;
  context.target = enclosing_scope(builder, scope, "a TypeScript function scope has a parent");
  context.flags = kAmbient | kFunction;
  context.excludes = 0x80033;
  if (!function.name && declares_anonymous_default(builder))
    insert_anonymous_default(builder, node);

  declare_name(builder, function.name);
  visit_type_parameter_declaration(builder, function.type_parameters);
  visit_this_parameter(builder, function.this_parameter);
  // A signature's parameters only describe types: what their defaults name is not used.
  const ReferenceContext saved_child = builder.child_context;
  const ReferenceContext saved_node = builder.node_context;
  builder.child_context = builder.node_context = {
      ReferenceMeaning::TypeQueryValue,
      static_cast<uint8_t>(saved_child.flags & ~reference_flags::kValueUse)};
  visit_formal_parameters(builder, function.parameters);
  // The two contexts are kept separately because they may differ on entry; they are put back
  // before the return type is visited.
  builder.child_context = saved_child;
  builder.node_context = saved_node;
  visit_optional_type_annotation(builder, function.return_type);
  restore_binding_context(tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

void visit_formal_parameters(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  if (!node) return;
  if (ast.kind(node) != NodeKind::FormalParameters) return visit_expression(builder, node);
  const auto fields = ast.get<payload::FormalParameters>(node);
  SemanticTables& tables = builder.tables;
  enter_node(builder, node);
  // An empty list returns before anything is saved, so the cleared export state stays in the
  // caller's context.
  if (fields.parameters.size() == 0 && !fields.rest) {
    tables.binding_context.export_state = ExportState::None;
    return leave_node(builder);
  }
  save_binding_context(tables);
  BindingContext& context = tables.binding_context;
  // Taken before the view is pushed, so the function's scope must be current on entry; otherwise
  // the names would land in the wrong scope.
  context.target = builder.current_scope;
  // Of the caller's flags kAmbient alone carries over: the parameters of a signature bound by
  // bind_ts_function are ambient, while flags such as kFunction are dropped.
  context.flags = kParameter | kVarLike | (context.flags & kAmbient);
  context.excludes = 0x8007E;
  context.export_state = ExportState::None;
  // The view only marks the list for type lookups; the names belong to the scope around it.
  const bool view = ast::is_typescript(ast.lang);
  if (view) push_view_scope(builder, node, ScopeKind::ParametersView);
  for (const NodeId parameter : node_list(ast, fields.parameters)) {
    // Visiting a parameter may leave another node context behind, so each one starts afresh from
    // the child context.
    builder.node_context = builder.child_context;
    visit_parameter(builder, parameter);
  }
  if (fields.rest) {
    enter_node(builder, fields.rest);
    visit_rest_parameter(builder, fields.rest);
    leave_node(builder);
  }
  if (view) pop_scope(builder);
  // Restoring takes the entry saved above; an empty stack means that a nested visit restored more
  // than it saved.
  if (tables.binding_context_stack.empty()) fatal("formal parameters have a saved binding context");
  restore_binding_context(tables);
  leave_node(builder);
}

void visit_function_body(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  if (!node) return;
  if (ast.kind(node) != NodeKind::FunctionBody) return visit_expression(builder, node);
  NodeId parameters;
  if (!builder.node_path.empty()) {
    // The owner is the last entry of the path, so this has to precede enter_node for the body.
    // With an owner of another kind `parameters` stays null and the body shares the current scope.
    const NodeId owner = builder.node_path.back();
    if (ast.kind(owner) == NodeKind::Function) {
      parameters = ast.get<payload::Function>(owner).parameters;
    } else if (ast.kind(owner) == NodeKind::ArrowFunctionExpression) {
      parameters = ast.get<payload::ArrowFunctionExpression>(owner).parameters;
    }
  }
  // Parameters that evaluate expressions do so in a scope that the body's declarations do not
  // reach: the body gets a var scope of its own.
  ScopeId body_scope;
  // In `function f(a, b = a) { var a; }` the default reads the parameter, and the `var` lives in
  // the new body scope. In `function f(a, b) { var a; }` nothing is evaluated, so body and
  // parameters share the function's scope.
  if (parameters_have_expressions(ast, parameters)) {
    const ScopeId function_scope = builder.current_scope;
    body_scope =
        push_scope(builder, node, ScopeKind::FunctionBody, current_scope_is_strict(builder), false);
    builder.scope(function_scope).body = body_scope;
  }
  const auto fields = ast.get<payload::FunctionBody>(node);
  enter_node(builder, node);
  visit_statement_list(builder, fields.directives, fields.statements);
  // Joining waits until the statements are visited, since a `var` anywhere in the body, nested
  // blocks included, must already be declared to be found.
  if (body_scope && builder.current_scope == body_scope) {
    join_parameters_with_vars(builder, body_scope);
  }
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

void visit_type_parameter_declaration(SemanticBuilder& builder, NodeId node) {
  if (!node) return;
  const ast::Ast& ast = builder.ast;
  const ReferenceContext saved = builder.child_context;
  builder.child_context = kTypeContext;
  if (ast.kind(node) == NodeKind::TsTypeParameterDeclaration) {
    push_view_scope(builder, node, ScopeKind::TypeParametersView);
    enter_node(builder, node);
    for (const NodeId parameter :
         node_list(ast, ast.get<payload::TsTypeParameterDeclaration>(node).parameters)) {
      if (ast.kind(parameter) == NodeKind::TsTypeParameter) {
        visit_type_parameter(builder, parameter);
      } else {
        builder.node_context = builder.child_context;
        visit_ts_type(builder, parameter);
      }
    }
    pop_scope(builder);
    leave_node(builder);
  } else {
    builder.node_context = kTypeContext;
    visit_ts_type(builder, node);
  }
  // Both contexts go back to the saved child context, so a caller that needs its old node context
  // has to save it itself.
  builder.child_context = builder.node_context = saved;
}

void visit_type_parameter(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  SemanticTables& tables = builder.tables;
  const auto parameter = ast.get<payload::TsTypeParameter>(node);
  const ReferenceContext saved_child = builder.child_context;
  const ReferenceContext saved_node = builder.node_context;
  builder.child_context = kTypeContext;
  enter_node(builder, node);
  save_binding_context(tables);

  // Read after enter_node, so that the path ends with this parameter and its parent is the node
  // that holds it.
  const NodeId before = path_parent(builder);
  const bool under_infer = is_kind(ast, before, NodeKind::TsInferType);
  ScopeId target = builder.current_scope;
  if (under_infer) {
    // `infer U` declares U for the true branch of the conditional type whose extends clause
    // holds it.
    for (ScopeId scope = builder.current_scope; scope; scope = builder.scope(scope).parent) {
      if (builder.scope(scope).kind == ScopeKind::ConditionalExtendsView) {
        target = enclosing_scope(builder, scope, "an extends view has a conditional owner");
        break;
      }
    }
  } else if (builder.scope(target).kind == ScopeKind::TypeParametersView) {
    // The view is just a marker on the list: for `function f<T>() {}` T is declared in the
    // function's scope, the view's parent.
    target = enclosing_scope(builder, target, "type parameters have an owning declaration scope");
  }
  BindingContext& context = tables.binding_context;
  context.target = target;
  context.flags = kTypeParameter;
  context.excludes = 0x801B8;

  // The declarations of a merged class or interface share one symbol per type-parameter name.
  const NodeId owner = builder.scope(target).owner;
  SymbolId shared_owner;
  if (is_kind(ast, owner, NodeKind::TsInterfaceDeclaration)) {
    const NodeId name = ast.get<payload::TsInterfaceDeclaration>(owner).name;
    // Works because the declaration's name is bound before its type parameters are visited; a name
    // without a symbol link leaves the owner null.
    if (name && tables.link(name).tag == LinkTag::Symbol) shared_owner = {tables.link(name).id};
  } else if (is_kind(ast, owner, NodeKind::Class) &&
             !ast.get<payload::Class>(owner).is_expression) {
    const NodeId name = ast.get<payload::Class>(owner).name;
    if (name) {
      if (tables.link(name).tag == LinkTag::Symbol) shared_owner = {tables.link(name).id};
    } else if (tables.module_context) {
      // An anonymous class declaration has no name to link through, so the module's default export
      // stands in as the owner.
      shared_owner = tables.module_context->default_export_symbol;
    }
  }
  // Recorded ahead of the declaration below, so that the owner is known for this scope by the time
  // the name is declared.
  if (shared_owner) tables.type_parameter_owners[target] = shared_owner;

  context.export_state = ExportState::None;
  const NodeId name = parameter.name;
  const bool declares = is_kind(ast, name, NodeKind::BindingIdentifier);
  if (declares) {
    declare_binding_identifier(builder, name);
  } else if (name) {
    visit_ts_type(builder, name);
  }
  const bool infer_view = under_infer && declares && tables.link(name).tag == LinkTag::Symbol;
  if (infer_view) {
    const ScopeId view = push_view_scope(builder, node, ScopeKind::InferView);
    ensure_scope_maps(tables, builder.scope_count());
    // Puts the existing symbol into the view under its name and creates no second one, so the
    // constraint of `infer U extends ...` can name U although U was declared in a scope further
    // out.
    tables.binding_map(view)[Name::of(name_text(builder, name))] = SymbolId{tables.link(name).id};
  }
  for (const NodeId type : {parameter.constraint, parameter.default_type}) {
    if (!type) continue;
    builder.node_context = builder.child_context;
    visit_ts_type(builder, type);
  }
  if (infer_view) pop_scope(builder);
  restore_binding_context(tables);
  leave_node(builder);
  builder.child_context = saved_child;
  builder.node_context = saved_node;
}

void visit_type_annotation(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  bool return_view = false;
  if (!builder.node_path.empty()) {
    // The caller must still have the annotation's owner at the end of the path. A function's
    // return type thus gets a view, while the type of a `this` parameter does not, because
    // visit_this_parameter enters that parameter first.
    switch (ast.kind(builder.node_path.back())) {
      case NodeKind::Function:
      case NodeKind::ArrowFunctionExpression:
      case NodeKind::TsFunction:
      case NodeKind::TsFunctionType:
      case NodeKind::TsConstructorType:
      case NodeKind::TsMethodSignature:
      case NodeKind::TsCallSignatureDeclaration:
      case NodeKind::TsConstructSignatureDeclaration:
      case NodeKind::TsIndexSignature: return_view = true; break;
      default: break;
    }
  }
  if (return_view) push_view_scope(builder, node, ScopeKind::ReturnAnnotationView);
  const ReferenceContext saved = builder.child_context;
  builder.child_context = kTypeContext;
  if (ast.kind(node) == NodeKind::TsTypeAnnotation) {
    enter_node(builder, node);
    visit_ts_type(builder, ast.get<payload::TsTypeAnnotation>(node).type);
    leave_node(builder);
  } else {
    builder.node_context = kTypeContext;
    visit_ts_type(builder, node);
  }
  if (return_view) pop_scope(builder);
  // As with type parameters, the saved child context is written to both fields.
  builder.child_context = builder.node_context = saved;
}

}  // namespace zarn::semantic
