// Classes and TypeScript interfaces: their scopes and names, heritage clauses, the members of a
// class body with their static blocks, and the early errors of a class body (one constructor,
// duplicate private names, abstract methods with bodies, a static member named `prototype`).

#include <string>
#include <vector>

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::MethodKind;
using ast::NodeId;
using ast::NodeKind;
using namespace symbol_flags;
namespace payload = ast::payload;

// Saves both reference contexts and restores them when it goes.
class ContextScope {
 public:
  // Copies both contexts at construction, so an instance must be made before the visitor changes
  // either of them. The destructor then covers the early returns as well, such as the fallbacks
  // for unexpected node kinds below.
  explicit ContextScope(SemanticBuilder& builder)
      : builder_(builder), child_(builder.child_context), node_(builder.node_context) {}
  ~ContextScope() {
    builder_.child_context = child_;
    builder_.node_context = node_;
  }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

  // Sets the node's own context along with the children's, for callers that go straight to a
  // visitor which does not start from child_context.
  void set_both(ReferenceContext context) {
    builder_.child_context = builder_.node_context = context;
  }

 private:
  SemanticBuilder& builder_;
  ReferenceContext child_;
  ReferenceContext node_;
};

// Visits an optional child; an absent one is ignored. The node context is set afresh from
// child_context because the visit of an earlier sibling may have left a different one behind.
void visit_child_expression(SemanticBuilder& builder, NodeId node) {
  if (!node) return;
  builder.node_context = builder.child_context;
  visit_expression(builder, node);
}

// A key that is a plain name declares and refers to nothing; any other key is an expression.
void visit_key(SemanticBuilder& builder, NodeId key) {
  // The node kind decides here, not the member's computed flag: in `[k]` the key node is a
  // reference and is visited, in `k` it is a plain name and is not.
  if (key && builder.ast.kind(key) != NodeKind::IdentifierName) {
    visit_child_expression(builder, key);
  }
}

// A computed key of a member that exists only as a type.
void visit_type_only_key(SemanticBuilder& builder, NodeId key) {
  ContextScope contexts(builder);
  // The new context is derived from the one in force, so this must run before anything else
  // changes child_context. The guard above puts both back once the key is done.
  contexts.set_both(type_query_context(builder.child_context));
  visit_expression(builder, key);
}

void visit_decorators(SemanticBuilder& builder, ast::ExtraRange decorators) {
  for (const NodeId decorator : node_list(builder.ast, decorators)) {
    // Each decorator starts from the children's context, whatever the one before it left.
    builder.node_context = builder.child_context;
    visit_decorator(builder, decorator);
  }
}

// Type arguments, as in `extends Base<T>`: entered, each type visited as a type.
void visit_type_argument_list(SemanticBuilder& builder, NodeId list) {
  // No list means that no type arguments were written, as in `extends Base`.
  if (!list) return;
  ContextScope contexts(builder);
  contexts.set_both(kTypeContext);
  if (builder.ast.kind(list) != NodeKind::TsTypeParameterInstantiation) {
    return visit_ts_type(builder, list);
  }
  // Entering copies child_context into node_context. Both are already the type context here, so
  // the order is harmless, unlike in visit_heritage_clause.
  enter_node(builder, list);
  for (const NodeId type :
       node_list(builder.ast, builder.ast.get<payload::TsTypeParameterInstantiation>(list).types)) {
    builder.node_context = kTypeContext;
    visit_ts_type(builder, type);
  }
  leave_node(builder);
}

// An interface's `extends` clause or a class's `implements` clause: a type named by an entity
// name, with its type arguments. Both kinds hold the expression, then the type arguments.
[[gnu::noinline]] void visit_heritage_clause(SemanticBuilder& builder, NodeId clause) {
  const ast::Ast& ast = builder.ast;
  ContextScope contexts(builder);
  // Applies to what is nested in the clause, the type arguments included. The expression itself
  // gets its own meaning further down.
  builder.child_context = kTypeContext;
  if (ast.kind(clause) != NodeKind::TsInterfaceHeritage &&
      ast.kind(clause) != NodeKind::TsClassImplements) {
    builder.node_context = kTypeContext;
    return visit_expression(builder, clause);
  }
  const auto fields = ast.get<payload::TsInterfaceHeritage>(clause);
  // Entering overwrites node_context with the type context, so the meaning for the expression has
  // to be set after this call.
  enter_node(builder, clause);
  if (fields.expression) {
    // In `extends A.B`, A names a namespace.
    const bool qualified = ast.kind(fields.expression) == NodeKind::MemberExpression;
    builder.node_context = {qualified ? ReferenceMeaning::Namespace : ReferenceMeaning::Type, 0};
    visit_expression(builder, fields.expression);
  }
  visit_type_argument_list(builder, fields.type_arguments);
  leave_node(builder);
}

void visit_interface_property(SemanticBuilder& builder, NodeId property) {
  const auto fields = builder.ast.get<payload::TsPropertySignature>(property);
  enter_node(builder, property);
  // `[k]: string` refers to k, though only as a type query, since an interface leaves no code to
  // evaluate. `k: string` refers to nothing.
  if (fields.computed) {
    visit_type_only_key(builder, fields.key);
  } else {
    visit_key(builder, fields.key);
  }
  if (fields.type_annotation) visit_type_annotation(builder, fields.type_annotation);
  leave_node(builder);
}

[[gnu::noinline]] void visit_interface_body(SemanticBuilder& builder, NodeId body) {
  const ast::Ast& ast = builder.ast;
  ContextScope contexts(builder);
  // Members and what they hold inherit the type context through enter_node, which is why it is set
  // before the body is entered.
  builder.child_context = kTypeContext;
  if (ast.kind(body) != NodeKind::TsInterfaceBody) {
    builder.node_context = kTypeContext;
    return visit_ts_type(builder, body);
  }
  enter_node(builder, body);
  for (const NodeId member : node_list(ast, ast.get<payload::TsInterfaceBody>(body).members)) {
    // Set again for each member, as the member before may have changed it.
    builder.node_context = builder.child_context;
    switch (ast.kind(member)) {
      case NodeKind::TsPropertySignature: visit_interface_property(builder, member); break;
      default: visit_type_member(builder, member); break;
    }
  }
  leave_node(builder);
}

// Early error (TypeScript): an abstract method has no body.
[[gnu::noinline]] void check_abstract_method_body(SemanticBuilder& builder, NodeId method) {
  // The abstract flag is the whole condition, tested by visit_method. Signatures without a body
  // arrive as TsMethodDefinition and go through visit_ts_method, which does not call this.
  if (!builder.check_options.has(Check::AbstractMethodBody)) return;
  push_semantic_diagnostic(builder, builder.ast.span(method),
                           "An abstract method cannot have an implementation");
}

[[gnu::noinline]] void visit_method(SemanticBuilder& builder, NodeId member) {
  const ast::Ast& ast = builder.ast;
  const auto method = ast.get<payload::MethodDefinition>(member);
  // The member is entered first so that it is on the path while its decorators, key and value are
  // visited. Those follow in source order, which is also the order in which the walk meets their
  // references.
  enter_node(builder, member);
  visit_decorators(builder, method.decorators);
  visit_key(builder, method.key);
  if (is_kind(ast, method.value, NodeKind::Function)) {
    visit_function(builder, method.value);
  } else {
    visit_child_expression(builder, method.value);
  }
  // Runs after the value has been visited, so diagnostics from inside the body come before this
  // one.
  if (method.abstract) check_abstract_method_body(builder, member);
  leave_node(builder);
}

[[gnu::noinline]] void visit_property(SemanticBuilder& builder, NodeId member) {
  const auto property = builder.ast.get<payload::PropertyDefinition>(member);
  enter_node(builder, member);
  visit_decorators(builder, property.decorators);
  // A `declare` or `abstract` field is only a type: its computed key is not evaluated.
  if ((property.declare || property.abstract) && property.decorators.size() == 0 &&
      property.computed && property.key) {
    // `declare [k]: T` reads k as a type query. With a decorator, as in `@d declare [k]: T`, the
    // key takes the other branch and is an ordinary expression.
    visit_type_only_key(builder, property.key);
  } else {
    visit_key(builder, property.key);
  }
  if (property.type_annotation) visit_type_annotation(builder, property.type_annotation);
  // The initializer may be absent; visit_child_expression ignores that.
  visit_child_expression(builder, property.value);
  leave_node(builder);
}

// A static block is a function of its own without parameters: a var scope where `arguments`
// stops.
[[gnu::noinline]] void visit_static_block(SemanticBuilder& builder, NodeId member) {
  // The strictness is taken from the current scope. For a block directly in a class that is the
  // class scope, which is pushed as strict.
  push_scope(builder, member, ScopeKind::StaticBlock, current_scope_is_strict(builder), true);
  enter_node(builder, member);
  for (const NodeId statement :
       node_list(builder.ast, builder.ast.get<payload::StaticBlock>(member).statements)) {
    visit_statement(builder, statement);
  }
  // The member owns the scope, so popping by the member returns to the scope that was current
  // before the block.
  pop_scopes_owned_by(builder, member);
  leave_node(builder);
}

// Handles members without an implementation, such as overload signatures and abstract methods. The
// key has three cases: with decorators it is visited like that of a real method, a computed one
// without decorators is a type query, and a plain name refers to nothing.
[[gnu::noinline]] void visit_ts_method(SemanticBuilder& builder, NodeId member) {
  const auto method = builder.ast.get<payload::TsMethodDefinition>(member);
  enter_node(builder, member);
  if (method.decorators.size() != 0) {
    visit_decorators(builder, method.decorators);
    visit_key(builder, method.key);
  } else if (method.computed && method.key) {
    visit_type_only_key(builder, method.key);
  } else {
    visit_key(builder, method.key);
  }
  if (method.value) bind_ts_function(builder, method.value);
  leave_node(builder);
}

void visit_class_member(SemanticBuilder& builder, NodeId member) {
  // Gives each member the children's context of the class, independent of the members before it.
  builder.node_context = builder.child_context;
  switch (builder.ast.kind(member)) {
    case NodeKind::MethodDefinition: return visit_method(builder, member);
    case NodeKind::PropertyDefinition: return visit_property(builder, member);
    case NodeKind::StaticBlock: return visit_static_block(builder, member);
    case NodeKind::TsMethodDefinition: return visit_ts_method(builder, member);
    case NodeKind::TsIndexSignature: return visit_type_member(builder, member);
    // The parser puts no other kind in a class body; a tree that failed to parse is walked for
    // what the member holds.
    default: return visit_expression(builder, member);
  }
}

// What the class-body checks read of a member.
struct MemberFacts {
  // May be none, so the checks test it before reading its kind or span.
  NodeId key;
  bool is_static = false;
  bool computed = false;
  // MethodDefinition only.
  bool is_method = false;
  MethodKind method_kind = MethodKind::Method;
};

// Collects the common fields of the three member kinds that carry a key. The two kinds other than
// MethodDefinition leave is_method false, so an overload signature of a constructor is not counted
// as a constructor. Static blocks, index signatures and other kinds give nullopt.
std::optional<MemberFacts> member_facts(const ast::Ast& ast, NodeId member) {
  switch (ast.kind(member)) {
    case NodeKind::MethodDefinition: {
      const auto method = ast.get<payload::MethodDefinition>(member);
      return MemberFacts{method.key, method.is_static, method.computed, true, method.kind};
    }
    case NodeKind::TsMethodDefinition: {
      const auto method = ast.get<payload::TsMethodDefinition>(member);
      return MemberFacts{method.key, method.is_static, method.computed};
    }
    case NodeKind::PropertyDefinition: {
      const auto property = ast.get<payload::PropertyDefinition>(member);
      return MemberFacts{property.key, property.is_static, property.computed};
    }
    default: return std::nullopt;
  }
}

// Early error: a class's static members may not be named `prototype`, which the class
// constructor already owns.
void check_static_prototype(SemanticBuilder& builder, const MemberFacts& facts) {
  const ast::Ast& ast = builder.ast;
  // `static prototype = 1` and `static 'prototype'() {}` are reported. `static ['prototype'] = 1`
  // is not, because a computed key is known only at run time, and an instance member named
  // `prototype` is allowed.
  if (!facts.is_static || facts.computed || !facts.key) return;
  const NodeKind kind = ast.kind(facts.key);
  if (kind != NodeKind::IdentifierName && kind != NodeKind::StringLiteral) return;
  // In an ambient context the name is accepted, so nothing is reported there.
  if (node_name_text(ast, facts.key) != "prototype" || is_in_ambient_context(builder)) return;
  push_semantic_diagnostic(builder, ast.span(facts.key),
                           "Classes may not have a static property named 'prototype'");
}

// A getter and a setter may share a private name if both are static or both belong to instances.
// The order does not matter. `get #a` with `static set #a` is no pair, nor are two getters, nor a
// member without facts.
bool is_accessor_pair(const std::optional<MemberFacts>& a, const std::optional<MemberFacts>& b) {
  if (!a || !b || !a->is_method || !b->is_method || a->is_static != b->is_static) return false;
  return (a->method_kind == MethodKind::Get && b->method_kind == MethodKind::Set) ||
         (a->method_kind == MethodKind::Set && b->method_kind == MethodKind::Get);
}

// Early errors of a class body, in one pass over its members in source order.
[[gnu::noinline]] void check_class_body(SemanticBuilder& builder, ast::NodeList members) {
  const ast::Ast& ast = builder.ast;
  const CheckOptions checks = builder.check_options;
  // The duplicate constructor test is left out here for TypeScript sources, whatever the check
  // options say.
  const bool constructors =
      checks.has(Check::DuplicateConstructor) && !ast::is_typescript(ast.lang);
  // Holds the key of the constructor, not the member, because the diagnostic labels the key. It
  // keeps the first one, so a third constructor is also reported against the first and not against
  // the second.
  NodeId first_constructor;
  // The earlier members with a private name, by the name, in source order.
  NameMap<std::vector<NodeId>> private_members;
  for (const NodeId member : members) {
    const std::optional<MemberFacts> facts = member_facts(ast, member);
    if (facts && checks.has(Check::StaticPrototype)) check_static_prototype(builder, *facts);
    if (constructors && facts && facts->is_method &&
        facts->method_kind == MethodKind::Constructor) {
      if (!first_constructor) {
        first_constructor = facts->key;
      } else if (facts->key && first_constructor) {
        push_semantic_diagnostic(
            builder, ast.span(facts->key), "A class can only have one constructor",
            {.labels = make_diagnostic_labels(
                 {{"first constructor defined here", ast.span(first_constructor)}})});
      }
    }
    // Overload signatures repeat the name of the method they belong to, as in `#a(): void; #a()
    // {}`, so they are neither compared nor recorded.
    if (!checks.has(Check::DuplicatePrivateName) ||
        ast.kind(member) == NodeKind::TsMethodDefinition) {
      continue;
    }
    const std::optional<std::string_view> name = class_member_private_name(ast, member);
    if (!name) continue;
    // Creates an empty list at the first use of a name. The reference stays good for this round,
    // since nothing else is added to the map before the next member.
    std::vector<NodeId>& earlier = private_members[Name::of(*name)];
    for (const NodeId previous : earlier) {
      // For `get #a`, `set #a`, `get #a` the second member pairs with the first and passes. The
      // third is compared with the first getter, is no pair, and is reported with that getter as
      // the earlier declaration.
      if (is_accessor_pair(member_facts(ast, previous), facts)) continue;
      push_semantic_diagnostic_owned(
          builder, ast.span(member), format_with_name("Duplicate private name '#{}'", *name),
          {.labels = make_diagnostic_labels({{"first declared here", ast.span(previous)}})});
      // One report per member is enough, however many earlier members share the name.
      break;
    }
    // Recorded even when it was reported, so later members are compared with it too.
    earlier.push_back(member);
  }
}

}  // namespace

void visit_class(SemanticBuilder& builder, NodeId node) {
  // Classes can nest through their members and heritage expressions, so the recursion is as deep
  // as the source makes it; the stack is checked before any state is changed.
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  SemanticTables& tables = builder.tables;
  const auto fields = ast.get<payload::Class>(node);
  // Class code is strict in any file, hence the constant. The scope does not stop `arguments`. It
  // is pushed before the name is declared, so a declaration has to aim at the parent scope
  // explicitly.
  const ScopeId scope = push_scope(builder, node, ScopeKind::Class, true, false);
  enter_node(builder, node);
  save_binding_context(tables);

  // This is the live context, not the saved copy: changes made through it last until
  // restore_binding_context at the end of the visit.
  BindingContext& context = tables.binding_context;
  SymbolFlags flags = kClass;
  if (context.ambient || fields.declare) flags |= kAmbient;
  if (fields.is_expression) flags |= kClassExpressionName;
  context.flags = flags;
  // The two masks differ in bit 0x4 alone. TypeScript leaves it out, so there a class may share
  // its name with one more kind of symbol than in JavaScript.
  context.excludes = ast::is_typescript(ast.lang) ? 0x8033B : 0x8033F;
  if (fields.is_expression) {
    // A class expression's name is bound inside the class only.
    context.target = scope;
    context.export_state = ExportState::None;
  } else {
    context.target = builder.scope(scope).parent;
    if (!context.target) fatal("a class declaration scope has a parent");
    // `export default class {}` in a TypeScript module has no name node through which it could be
    // declared, so its symbol is inserted directly, with an empty name and the class as its node.
    // The export state is read here because it is cleared further down.
    if (!fields.name && ast::is_typescript(ast.lang) && context.target == kProgramScope &&
        tables.module_context && context.export_state == ExportState::ExportDefault) {
      // push_scope adds a scope without growing the per-scope maps, so they are brought up to date
      // before the insertion.
      ensure_scope_maps(tables, builder.scope_count());
      insert_symbol(tables, ast, {kProgramScope, flags | kExportBits, context.excludes, {}, node},
                    false);
    }
  }

  visit_decorators(builder, fields.decorators);
  if (is_kind(ast, fields.name, NodeKind::BindingIdentifier)) {
    // Uses the target, flags, excludes and export state set above, so these must be complete
    // before the name is declared.
    declare_binding_identifier(builder, fields.name);
  } else {
    visit_child_expression(builder, fields.name);
  }
  // Nothing inside the class is exported by the `export` around it.
  context.export_state = ExportState::None;
  // Type parameters are declared ahead of the heritage, whose type arguments may name them, as in
  // `class A<T> extends B<T>`. The class scope is current for both.
  visit_type_parameter_declaration(builder, fields.type_parameters);
  visit_child_expression(builder, fields.super_class);
  visit_type_argument_list(builder, fields.super_type_arguments);
  for (const NodeId clause : node_list(ast, fields.implements)) {
    visit_heritage_clause(builder, clause);
  }

  const NodeId body = fields.body;
  if (is_kind(ast, body, NodeKind::ClassBody)) {
    enter_node(builder, body);
    const ast::NodeList members = node_list(ast, ast.get<payload::ClassBody>(body).members);
    // The members are all visited before the body check, so its diagnostics follow those found
    // inside the members.
    for (const NodeId member : members) visit_class_member(builder, member);
    const CheckOptions checks = builder.check_options;
    // An empty class, or a pass with these three checks off, avoids the second run over the
    // members.
    if ((checks.has(Check::DuplicateConstructor) || checks.has(Check::DuplicatePrivateName) ||
         checks.has(Check::StaticPrototype)) &&
        !members.empty()) {
      check_class_body(builder, members);
    }
    leave_node(builder);
  } else {
    visit_child_expression(builder, body);
  }
  // Leaving undoes entering: first the binding context, then the scope that this class owns, then
  // the entry on the path.
  restore_binding_context(tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

void bind_interface(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  // Any other node is handed on before a scope is pushed or the context saved, so nothing has to
  // be undone on this path.
  if (ast.kind(node) != NodeKind::TsInterfaceDeclaration) return visit_expression(builder, node);
  SemanticTables& tables = builder.tables;
  const auto fields = ast.get<payload::TsInterfaceDeclaration>(node);
  // This block scope is there for the type parameters. The interface's own name goes to the
  // parent, set as target below.
  const ScopeId scope =
      push_scope(builder, node, ScopeKind::Block, current_scope_is_strict(builder), false);
  enter_node(builder, node);
  save_binding_context(tables);
  BindingContext& context = tables.binding_context;
  context.target = builder.scope(scope).parent;
  if (!context.target) fatal("an interface scope has a parent");
  context.flags = kInterface;
  if (context.ambient || fields.declare) context.flags |= kAmbient;
  // The bits here are a subset of the class mask for TypeScript, 0x8033B, without 0xB, so an
  // interface conflicts with fewer kinds of symbols than a class does.
  context.excludes = 0x80330;

  if (is_kind(ast, fields.name, NodeKind::BindingIdentifier)) {
    declare_binding_identifier(builder, fields.name);
  } else {
    visit_child_expression(builder, fields.name);
  }
  // The name has been declared with the surrounding export state; type parameters and members must
  // not inherit it.
  context.export_state = ExportState::None;
  visit_type_parameter_declaration(builder, fields.type_parameters);
  for (const NodeId clause : node_list(ast, fields.extends)) {
    visit_heritage_clause(builder, clause);
  }
  if (fields.body) visit_interface_body(builder, fields.body);
  restore_binding_context(tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

}  // namespace zarn::semantic
