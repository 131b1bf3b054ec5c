// The statement walk: the scopes of blocks, loops, `switch` case blocks, `catch` clauses and `with`
// bodies, directives, and what module items record for later (declared imports, the references
// and pending aliases of export specifiers, the local exports that the end of the walk checks).
//
// Each statement kind has its own function, out of line, so that visit_statement hands over to it
// without a frame of its own: a level of nesting costs the stack one small frame.

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/member_tables.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::ExtraRange;
using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Membership rests on the order of the NodeKind enumerators, through the numeric range and the
// three from-to comparisons. A kind added or moved inside one of those spans changes the answer
// here without any error from the compiler. Classes and functions are not decided here, as their
// kind alone does not tell; is_expression looks at their payload.
bool is_expression_kind(NodeKind kind) {
  const auto value = static_cast<uint8_t>(kind);
  return (value >= 1 && value <= 9) || kind == NodeKind::IdentifierReference ||
         kind == NodeKind::PrivateIdentifier ||
         (kind >= NodeKind::BinaryExpression && kind <= NodeKind::AssignmentExpression) ||
         kind == NodeKind::ArrayExpression || kind == NodeKind::ObjectExpression ||
         (kind >= NodeKind::ParenthesizedExpression && kind <= NodeKind::ImportExpression) ||
         (kind >= NodeKind::TsAsExpression && kind <= NodeKind::TsInstantiationExpression) ||
         kind == NodeKind::JsxElement || kind == NodeKind::JsxFragment;
}

// Whether the node stands as an expression: classes and functions only in their expression form.
bool is_expression(const ast::Ast& ast, NodeId node) {
  switch (ast.kind(node)) {
    case NodeKind::Class: return ast.get<payload::Class>(node).is_expression;
    case NodeKind::Function: return ast.get<payload::Function>(node).is_expression;
    default: return is_expression_kind(ast.kind(node));
  }
}

// The meaning that an exported expression's reference takes: any, when it is a bare name.
ReferenceMeaning export_meaning(const ast::Ast& ast, NodeId expression) {
  return ast.kind(without_parentheses(ast, expression)) == NodeKind::IdentifierReference
             ? ReferenceMeaning::Any
             : ReferenceMeaning::Value;
}

// A null id means that the part is absent, as in `return;` or the empty places of `for (;;)`.
void visit_optional_expression(SemanticBuilder& builder, NodeId node) {
  if (node) visit_expression(builder, node);
}

// A statement that holds nothing but expressions, or nothing at all.
[[gnu::noinline]] void visit_simple_statement(SemanticBuilder& builder, NodeId node,
                                              NodeId expression) {
  enter_node(builder, node);
  visit_optional_expression(builder, expression);
  leave_node(builder);
}

// The payload is read first, then the children are walked in source order between enter_node and
// leave_node. The two calls must pair up on every way out, since the checks read the enclosing
// nodes from the path they keep.
[[gnu::noinline]] void visit_if(SemanticBuilder& builder, NodeId node) {
  const auto statement = builder.ast.get<payload::IfStatement>(node);
  enter_node(builder, node);
  visit_expression(builder, statement.test);
  visit_statement(builder, statement.consequent);
  if (statement.alternate) visit_statement(builder, statement.alternate);
  leave_node(builder);
}

// `first` and `second` are in source order, and `body_first` tells which of them is the statement:
// `while` passes test and body, `do` passes body and test. Neither loop has a scope of its own; a
// block body pushes one itself.
[[gnu::noinline]] void visit_loop(SemanticBuilder& builder, NodeId node, NodeId first,
                                  NodeId second, bool body_first) {
  enter_node(builder, node);
  if (body_first) {
    visit_statement(builder, first);
    visit_expression(builder, second);
  } else {
    visit_expression(builder, first);
    visit_statement(builder, second);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_try(SemanticBuilder& builder, NodeId node) {
  const auto statement = builder.ast.get<payload::TryStatement>(node);
  enter_node(builder, node);
  visit_block_statement(builder, statement.block);
  // Both the handler and the finalizer may be absent, and each is walked only when present.
  if (statement.handler) visit_catch_clause(builder, statement.handler);
  if (statement.finalizer) visit_block_statement(builder, statement.finalizer);
  leave_node(builder);
}

void push_block_scope(SemanticBuilder& builder, NodeId owner) {
  // A block takes over the strictness of the scope around it at the moment it is pushed, so a
  // directive must have marked the outer scope before this runs.
  push_scope(builder, owner, ScopeKind::Block, current_scope_is_strict(builder), false);
}

[[gnu::noinline]] void visit_for(SemanticBuilder& builder, NodeId node) {
  const auto statement = builder.ast.get<payload::ForStatement>(node);
  // The scope is pushed before the head is walked, so `let i` in `for (let i = 0; i < n; i++)`
  // lands in the loop's own scope, where the test, the update and the body find it. A block body
  // then gets a further scope inside this one.
  push_block_scope(builder, node);
  enter_node(builder, node);
  if (statement.init) visit_for_init(builder, statement.init);
  visit_optional_expression(builder, statement.test);
  visit_optional_expression(builder, statement.update);
  visit_statement(builder, statement.body);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

// Serves `for-in` and `for-of`, which differ only in the checks at the end. The loop scope
// encloses the left side, the right side and the body alike.
[[gnu::noinline]] void visit_for_in_or_of(SemanticBuilder& builder, NodeId node, bool for_in) {
  // Both kinds hold the left side, the right side and the body in the same words.
  const auto statement = builder.ast.get<payload::ForInStatement>(node);
  push_block_scope(builder, node);
  enter_node(builder, node);
  // The left side is assigned on each turn and not read, so in `for (x of xs)` the reference to
  // `x` is given the write flag. The override applies only where the surrounding context reads.
  if (builder.child_context.flags & reference_flags::kRead) {
    builder.node_context.flags = reference_flags::kWrite;
  }
  visit_for_in_of_left(builder, statement.left);
  // Drops the write flag again before the right side is walked; otherwise `xs` in `for (x of xs)`
  // would be taken as written.
  builder.node_context = builder.child_context;
  visit_expression(builder, statement.right);
  visit_statement(builder, statement.body);
  // any() spares the calls when no check is turned on; each check still tests its own option. They
  // run before the scope is popped and the node left, so the loop is still the current scope and
  // node.
  if (builder.check_options.any()) {
    if (for_in) {
      check_for_in_of_declaration(builder, statement.left, true);
      if (current_scope_is_strict(builder)) check_eval_arguments_target(builder, statement.left);
    } else {
      check_for_await_in_static_block(builder, node);
    }
  }
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void visit_switch(SemanticBuilder& builder, NodeId node) {
  const auto statement = builder.ast.get<payload::SwitchStatement>(node);
  enter_node(builder, node);
  visit_expression(builder, statement.discriminant);
  // The scope is pushed once, before the first clause, so all clauses share it: a `let` in one
  // `case` is in scope in the next. In `switch (x) { case 0: let x; }` the discriminant has been
  // walked by then and refers to an outer `x`. A `switch` without clauses pushes no scope.
  bool scope_pushed = false;
  for (const NodeId clause : node_list(builder.ast, statement.cases)) {
    // The discriminant stays outside the scope of the cases.
    if (!scope_pushed) {
      push_block_scope(builder, node);
      scope_pushed = true;
    }
    // A clause of another kind is walked as a statement, without the handling of a test and a
    // statement list that its payload would not have.
    if (builder.ast.kind(clause) != NodeKind::SwitchCase) {
      visit_statement(builder, clause);
      continue;
    }
    const auto fields = builder.ast.get<payload::SwitchCase>(clause);
    enter_node(builder, clause);
    // The test is absent for `default`.
    visit_optional_expression(builder, fields.test);
    for (const NodeId consequent : node_list(builder.ast, fields.statements)) {
      visit_statement(builder, consequent);
    }
    leave_node(builder);
  }
  // Needs the whole list of clauses, which it reads again from the tree, so it gives its
  // diagnostics after those of the clauses' contents.
  if (builder.check_options.any()) check_duplicate_default_clause(builder, node);
  leave_node(builder);
  pop_scopes_owned_by(builder, node);
}

[[gnu::noinline]] void visit_with(SemanticBuilder& builder, NodeId node) {
  const auto statement = builder.ast.get<payload::WithStatement>(node);
  enter_node(builder, node);
  visit_expression(builder, statement.object);
  // Pushed after the object is walked, so that the names in the object are looked up outside the
  // `with` scope and only the body's names are recorded within it.
  push_scope(builder, node, ScopeKind::With, current_scope_is_strict(builder), false);
  visit_statement(builder, statement.body);
  pop_scope(builder);
  // Needs no any() test in front, since the check reads its own option first. The `with` scope is
  // gone by now, so the strictness tested is that of the code around the statement.
  check_with_in_strict_code(builder, node);
  leave_node(builder);
}

// A label of a labeled statement, `break` or `continue`, which is checked as a name.
void visit_label(SemanticBuilder& builder, NodeId label) {
  enter_node(builder, label);
  if (builder.check_options.any()) {
    // In strict code `package: ;` gives the message "'package' is reserved in strict mode and
    // cannot be used as a label".
    check_strict_reserved_word(builder, name_text(builder, label), label, "a label");
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_labeled(SemanticBuilder& builder, NodeId node) {
  const auto statement = builder.ast.get<payload::LabeledStatement>(node);
  enter_node(builder, node);
  visit_label(builder, statement.label);
  visit_statement(builder, statement.body);
  // The label and the body have been left by now, so the statement is the last node of the path,
  // as check_duplicate_label requires. Labels nested in the body have been checked before this
  // one.
  if (builder.check_options.any()) check_duplicate_label(builder, node);
  leave_node(builder);
}

// The label is entered and left before the target check, so the jump is the last node on the path
// during the search. The payload is read as a BreakStatement for both kinds, so the two layouts
// must stay the same.
[[gnu::noinline]] void visit_jump(SemanticBuilder& builder, NodeId node, bool is_continue) {
  // Both kinds hold only their label.
  const NodeId label = builder.ast.get<payload::BreakStatement>(node).label;
  enter_node(builder, node);
  if (label) visit_label(builder, label);
  if (builder.check_options.any()) {
    if (is_continue) {
      check_continue(builder, node);
    } else {
      check_break(builder, node);
    }
  }
  leave_node(builder);
}

// A module name or an attribute key that may be a string, which then gets the string check.
void visit_module_string(SemanticBuilder& builder, NodeId node) {
  // A null id is accepted, which lets callers pass an absent source or exported name. An
  // identifier is not entered at all: in `export { a as b }` neither name is visited through here.
  if (node && builder.ast.kind(node) == NodeKind::StringLiteral) {
    visit_string_literal(builder, node);
  }
}

// Sets up a binding context that makes each local name an import in the current scope, then walks
// the specifiers under it. The outer context is saved first and restored before the checks.
[[gnu::noinline]] void visit_import(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto declaration = ast.get<payload::ImportDeclaration>(node);
  const bool type_only = declaration.kind == ast::ImportExportKind::Type;
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  tables.binding_context.target = builder.current_scope;
  tables.binding_context.flags = type_only ? symbol_flags::kTypeImport : symbol_flags::kImport;
  // Import names are declared with alias as the excluded kind, for type-only and ordinary imports
  // alike.
  tables.binding_context.excludes = symbol_flags::kAlias;
  for (const NodeId specifier : node_list(ast, declaration.specifiers)) {
    enter_node(builder, specifier);
    switch (ast.kind(specifier)) {
      case NodeKind::ImportSpecifier: {
        const auto fields = ast.get<payload::ImportSpecifier>(specifier);
        // A second save around the single specifier keeps an inline `type` from spreading. In
        // `import { type A, b }` the name `A` is declared with kTypeImport, and the restore below
        // gives `b` the declaration's kImport back.
        save_binding_context(tables);
        if (fields.kind == ast::ImportExportKind::Type) {
          tables.binding_context.flags = symbol_flags::kTypeImport;
          tables.binding_context.excludes = symbol_flags::kAlias;
        }
        // The imported name matters here only as a string, as in `import { "a-b" as c }`; the
        // binding is made from the local name.
        visit_module_string(builder, fields.imported);
        if (ast.kind(fields.local) == NodeKind::BindingIdentifier) {
          declare_binding_identifier(builder, fields.local);
        }
        restore_binding_context(tables);
        break;
      }
      case NodeKind::ImportDefaultSpecifier:
      case NodeKind::ImportNamespaceSpecifier: {
        // Both kinds hold only the local name.
        const NodeId local = ast.get<payload::ImportDefaultSpecifier>(specifier).local;
        // Only a real binding identifier is declared; a local of any other kind adds no symbol.
        if (ast.kind(local) == NodeKind::BindingIdentifier) {
          declare_binding_identifier(builder, local);
        }
        break;
      }
      default: break;
    }
    leave_node(builder);
  }
  visit_module_string(builder, declaration.source);
  visit_import_attributes(builder, declaration.attributes);
  restore_binding_context(tables);
  if (builder.check_options.any()) {
    // Runs before leave_node because the placement check reads the parent of the current node.
    check_module_item_placement(builder, node, "import statement", "'import' declaration");
    check_duplicate_import_attribute(builder, declaration.attributes);
  }
  leave_node(builder);
}

// The member table that an export specifier of the current scope enters its name in: the
// TypeScript module's at module scope, or the namespace's in its body.
MemberTableId export_member_table(const SemanticBuilder& builder) {
  const SemanticTables& tables = builder.tables;
  if (builder.current_scope == kProgramScope && tables.module_context) {
    return tables.module_context->member_table;
  }
  if (tables.namespace_contexts.empty()) return {};
  const NamespaceContext& context = tables.namespace_contexts.back();
  if (context.form == NamespaceContextForm::Namespace &&
      context.block_scope == builder.current_scope && context.is_namespace == 1) {
    return context.table;
  }
  return {};
}

// A local export specifier names a binding: its reference, and in TypeScript the pending alias
// that the binder resolves.
void record_local_export(SemanticBuilder& builder, NodeId specifier,
                         const payload::ExportSpecifier& fields, uint8_t flags, bool type_only) {
  SemanticTables& tables = builder.tables;
  ensure_scope_maps(tables, builder.scope_count());
  // An export in ambient code does not use the value at run time, so the value-use flag is taken
  // off as it is for type-only exports.
  if (binding_context_is_ambient(tables)) flags &= ~reference_flags::kValueUse;
  // The id is the index that the next push will fill, so nothing may add a reference between this
  // line and the push.
  const ReferenceId reference = ReferenceId::of_index(tables.references.size());
  tables.references.push({.scope = builder.current_scope,
                          .name = name_id(builder.ast, fields.local),
                          .node = fields.local,
                          .resolved = {},
                          .meaning = ReferenceMeaning::Any,
                          .flags = flags});
  const MemberTableId table = export_member_table(builder);
  if (!table) return;
  const std::string_view exported = node_name_text(builder.ast, fields.exported);
  NameMap<PublicEntry>& entries = tables.member_table(table).public_entries;
  // The first specifier of a name takes the entry and later ones leave it as it is. In `export { a
  // as x, b as x }` the first alias is queued with duplicate 0 and the second with duplicate 1 and
  // the node held by the existing entry. Both are queued, so the clash is not decided here.
  const auto [entry, inserted] =
      entries.try_emplace(Name::of(exported), placeholder_public_entry(specifier, type_only));
  tables.pending_export_aliases.push_back({
      .duplicate = inserted ? 0u : 1u,
      .existing_export_node = inserted ? NodeId{} : entry->second.specifier_node,
      .exported_name = exported,
      .table = table,
      .local_reference = reference,
      .specifier = specifier,
      .type_only = type_only,
  });
}

void visit_export_specifier(SemanticBuilder& builder, NodeId specifier,
                            const payload::ExportNamedDeclaration& declaration) {
  const ast::Ast& ast = builder.ast;
  enter_node(builder, specifier);
  // A node of another kind is entered and left so that the path stays balanced, but it records
  // nothing.
  if (ast.kind(specifier) != NodeKind::ExportSpecifier) return leave_node(builder);
  const auto fields = ast.get<payload::ExportSpecifier>(specifier);
  const bool declaration_type_only = declaration.kind == ast::ImportExportKind::Type;
  // Either the whole list or the single specifier can be marked: `export type { A }` and `export {
  // type A }` both come out type-only and lose the value-use flag.
  const bool type_only = fields.kind == ast::ImportExportKind::Type || declaration_type_only;
  uint8_t flags = builder.child_context.flags;
  if (type_only) flags &= ~reference_flags::kValueUse;
  // With a source, as in `export { a } from "m"`, the name belongs to the other module, so it
  // makes no reference here and is not queued for the undeclared-name check.
  const bool local = !declaration.source;
  if (local && ast.kind(fields.local) == NodeKind::IdentifierName) {
    record_local_export(builder, specifier, fields, flags, type_only);
  }
  const ReferenceContext saved = builder.node_context;
  // Holds for the walk of the local name only; the exported name below is walked under the context
  // that was there before.
  builder.node_context = {ReferenceMeaning::Any, flags};
  visit_module_string(builder, fields.local);
  builder.node_context = saved;
  visit_module_string(builder, fields.exported);
  if (builder.check_options.any()) {
    check_duplicate_export(builder, node_name_text(ast, fields.exported), specifier);
    // Only queued here, because the declaration may follow the export, as in `export { a }; let
    // a;`. TypeScript sources, type-only exports and exports with a source are not queued.
    if (builder.check_options.has(Check::ExportOfUndeclaredName) && !ast::is_typescript(ast.lang) &&
        !type_only && builder.ts_module_depth == 0 && local) {
      builder.export_checks.push_back(specifier);
    }
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_export_named(SemanticBuilder& builder, NodeId node) {
  const auto declaration = builder.ast.get<payload::ExportNamedDeclaration>(node);
  enter_node(builder, node);
  BindingContext& context = builder.tables.binding_context;
  // `export type { A }` declares nothing, so the export state is left untouched for it. `export
  // type T = ...` has a declaration and is not such a list, so `T` is bound with the state set.
  const bool type_only_list =
      !declaration.declaration && declaration.kind == ast::ImportExportKind::Type;
  // Set before bind_declaration, since the names declared by `export const a = 1` must be bound
  // while the state says that they are exported. It goes back to None below, so that the
  // statements after this one are not bound as exports.
  if (!type_only_list) context.export_state = ExportState::Export;
  if (declaration.declaration) bind_declaration(builder, declaration.declaration);
  for (const NodeId specifier : node_list(builder.ast, declaration.specifiers)) {
    visit_export_specifier(builder, specifier, declaration);
  }
  visit_module_string(builder, declaration.source);
  visit_import_attributes(builder, declaration.attributes);
  builder.tables.binding_context.export_state = ExportState::None;
  if (builder.check_options.any()) check_export_named_placement(builder, node);
  leave_node(builder);
}

// The target may be a declaration or an expression, and the two take different ways. `export
// default class A {}` is in declaration form and goes to bind_declaration; `export default a` goes
// to visit_expression under the meaning that export_meaning picks. Both reference contexts are
// saved and put back around the walk.
[[gnu::noinline]] void visit_export_default(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const NodeId target = ast.get<payload::ExportDefaultDeclaration>(node).declaration;
  enter_node(builder, node);
  builder.tables.binding_context.export_state = ExportState::ExportDefault;
  const bool expression = is_expression(ast, target);
  const ReferenceContext saved_child = builder.child_context;
  const ReferenceContext saved_node = builder.node_context;
  builder.node_context.meaning = expression ? export_meaning(ast, target) : ReferenceMeaning::Value;
  if (expression) {
    visit_expression(builder, target);
  } else {
    bind_declaration(builder, target);
  }
  builder.child_context = saved_child;
  builder.node_context = saved_node;
  builder.tables.binding_context.export_state = ExportState::None;
  if (builder.check_options.any()) {
    // Only the expression form can break the ambient rule, which asks for a name; a class or
    // function declaration is not passed on.
    if (expression) check_ts_export_assignment(builder, target);
    check_module_item_placement(builder, node, "'export default' declaration",
                                "'export default' declaration");
    // The name is fixed, so the node entered is the whole statement. It then clashes with any
    // specifier exported as `default`.
    check_duplicate_export(builder, "default", node);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_export_all(SemanticBuilder& builder, NodeId node) {
  const auto declaration = builder.ast.get<payload::ExportAllDeclaration>(node);
  enter_node(builder, node);
  visit_module_string(builder, declaration.exported);
  visit_module_string(builder, declaration.source);
  visit_import_attributes(builder, declaration.attributes);
  if (builder.check_options.any()) {
    check_module_item_placement(builder, node, "'export *' declaration", "'export *' declaration");
    // `export * as ns from "m"` claims the name `ns`; a bare `export *` names nothing itself, so
    // it enters no name.
    if (declaration.exported) {
      check_duplicate_export(builder, node_name_text(builder.ast, declaration.exported), node);
    }
    check_duplicate_import_attribute(builder, declaration.attributes);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_export_assignment(SemanticBuilder& builder, NodeId node) {
  const NodeId expression = builder.ast.get<payload::TsExportAssignment>(node).expression;
  enter_node(builder, node);
  const ReferenceContext saved = builder.node_context;
  // Only the meaning is replaced, so the flags of the surrounding context still apply to the
  // expression. `export = Foo` may then refer to a type or a namespace as well as a value.
  builder.node_context.meaning = export_meaning(builder.ast, expression);
  visit_expression(builder, expression);
  builder.node_context = saved;
  if (builder.check_options.any()) check_ts_export_assignment(builder, expression);
  leave_node(builder);
}

// `export as namespace N` in a declaration file: a global alias of the module that no lookup of
// the module scope finds.
[[gnu::noinline]] void visit_namespace_export(SemanticBuilder& builder, NodeId node) {
  const NodeId name = builder.ast.get<payload::TsNamespaceExportDeclaration>(node).name;
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  const bool in_ambient_module =
      !tables.namespace_contexts.empty() &&
      tables.namespace_contexts.back().form == NamespaceContextForm::AmbientModule;
  // The alias is made only at the program scope of a declaration file and outside an ambient
  // module. Elsewhere the statement is just entered and left, with no symbol and no link.
  if (!in_ambient_module && builder.current_scope == kProgramScope &&
      builder.ast.lang == ast::Lang::Dts) {
    ensure_scope_maps(tables, builder.scope_count());
    ast::StrId range = name_id(builder.ast, name);
    const BindingMap& bindings = tables.binding_map(kProgramScope);
    const auto found = bindings.find(Name::of(builder.text(range)));
    // When the program scope already binds this name to a symbol flagged with a hidden name, the
    // alias takes over that symbol's stored name in place of the text written here.
    if (found != bindings.end() &&
        (tables.symbol(found->second).flags & symbol_flags::kHiddenName)) {
      range = tables.symbol(found->second).name;
    }
    // The symbol and its declaration point at each other, and each id is the size of its table
    // before the push. With 5 symbols and 8 declarations, symbol 5 names declaration 8 and
    // declaration 8 names symbol 5. Nothing may be pushed to either table in between.
    const SymbolId symbol = SymbolId::of_index(tables.symbols.size());
    tables.symbols.push({DeclarationId::of_index(tables.declarations.size()), range,
                         symbol_flags::kGlobalExportAlias});
    tables.declarations.push({symbol, kProgramScope, name, symbol_flags::kGlobalExportAlias});
    // Called once both records exist. The alias is not put into the scope's binding map here; the
    // link set below ties the name's node to the symbol.
    index_symbol_by_scope_name(tables, symbol);
    tables.link(name) = {LinkTag::Symbol, symbol.raw};
  }
  leave_node(builder);
}

}  // namespace

// Strings are entered as nodes of their own. The octal check reads the strictness of the current
// scope, so a directive has to mark its scope before its literal comes here.
[[gnu::noinline]] void visit_string_literal(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  if (builder.check_options.any()) check_string_octal_escape(builder, node);
  leave_node(builder);
}

void visit_statement(SemanticBuilder& builder, NodeId node) {
  // Statements nest through this function, so the stack is tested here at each level before
  // anything else is done.
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(node)) {
    case NodeKind::VariableDeclaration:
    case NodeKind::Class:
    case NodeKind::Function:
    case NodeKind::TsFunction:
    case NodeKind::TsTypeAliasDeclaration:
    case NodeKind::TsInterfaceDeclaration:
    case NodeKind::TsEnumDeclaration:
    case NodeKind::TsModuleDeclaration:
    case NodeKind::TsGlobalDeclaration:
    // Everything that declares a name goes the same way as the target of an `export`, but with
    // whatever export state is set at this point.
    case NodeKind::TsImportEqualsDeclaration: return bind_declaration(builder, node);
    case NodeKind::ExpressionStatement:
      return visit_simple_statement(builder, node,
                                    ast.get<payload::ExpressionStatement>(node).expression);
    case NodeKind::ThrowStatement:
      return visit_simple_statement(builder, node, ast.get<payload::ThrowStatement>(node).argument);
    case NodeKind::ReturnStatement:
      // The argument may be null, as in a bare `return;`, which visit_simple_statement accepts.
      return visit_simple_statement(builder, node,
                                    ast.get<payload::ReturnStatement>(node).argument);
    case NodeKind::DebuggerStatement:
    case NodeKind::EmptyStatement: return visit_simple_statement(builder, node, {});
    case NodeKind::IfStatement: return visit_if(builder, node);
    case NodeKind::WhileStatement: {
      const auto loop = ast.get<payload::WhileStatement>(node);
      return visit_loop(builder, node, loop.test, loop.body, false);
    }
    case NodeKind::DoWhileStatement: {
      const auto loop = ast.get<payload::DoWhileStatement>(node);
      // The body comes first in the source of a `do` loop, so the arguments swap places and the
      // flag says so.
      return visit_loop(builder, node, loop.body, loop.test, true);
    }
    case NodeKind::BlockStatement: return visit_block_statement(builder, node);
    case NodeKind::TryStatement: return visit_try(builder, node);
    case NodeKind::ForStatement: return visit_for(builder, node);
    case NodeKind::ForInStatement: return visit_for_in_or_of(builder, node, true);
    case NodeKind::ForOfStatement: return visit_for_in_or_of(builder, node, false);
    case NodeKind::SwitchStatement: return visit_switch(builder, node);
    case NodeKind::WithStatement: return visit_with(builder, node);
    case NodeKind::LabeledStatement: return visit_labeled(builder, node);
    case NodeKind::BreakStatement: return visit_jump(builder, node, false);
    case NodeKind::ContinueStatement: return visit_jump(builder, node, true);
    case NodeKind::ImportDeclaration: return visit_import(builder, node);
    case NodeKind::ExportNamedDeclaration: return visit_export_named(builder, node);
    case NodeKind::ExportDefaultDeclaration: return visit_export_default(builder, node);
    case NodeKind::ExportAllDeclaration: return visit_export_all(builder, node);
    case NodeKind::TsExportAssignment: return visit_export_assignment(builder, node);
    case NodeKind::TsNamespaceExportDeclaration: return visit_namespace_export(builder, node);
    // No other kind stands in a statement list of a tree that parsed; in one that did not, it is
    // walked for what it holds.
    default: return visit_expression(builder, node);
  }
}

[[gnu::noinline]] void visit_directive(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  // A list of directives may hold another kind of node, which is walked as an ordinary statement
  // and cannot make the scope strict.
  if (ast.kind(node) != NodeKind::Directive) return visit_statement(builder, node);
  const auto directive = ast.get<payload::Directive>(node);
  const bool use_strict = is_use_strict(builder.text(directive.raw));
  // Marked before the literal and the following statements are walked. Scopes copy their
  // strictness when they are pushed, so a function after the directive becomes strict only because
  // this has already happened.
  if (use_strict) builder.scope(builder.current_scope).strict = 1;
  enter_node(builder, node);
  if (ast.kind(directive.literal) == NodeKind::StringLiteral) {
    visit_string_literal(builder, directive.literal);
  }
  if (use_strict && builder.check_options.has(Check::UseStrictWithNonSimpleParameters)) {
    // The literal has been left, so the directive is the last node of the path, where the check
    // expects it.
    check_use_strict_parameters(builder, node);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_block_statement(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(node) != NodeKind::BlockStatement) return visit_statement(builder, node);
  // A catch body shares the clause's scope unless the parameter holds expressions, which are
  // evaluated in a scope of their own.
  const Scope& current = builder.scope(builder.current_scope);
  // `catch (e) { let e; }` puts both names in one scope, so that they can be seen to clash. With
  // `catch ({ a = f() }) {}` the parameter holds an expression and the body gets a scope of its
  // own.
  bool shares_catch_scope = false;
  if (current.kind == ScopeKind::Block && current.owner &&
      ast.kind(current.owner) == NodeKind::CatchClause) {
    const auto clause = ast.get<payload::CatchClause>(current.owner);
    // The comparison with the clause's body matters: in `catch (e) { { } }` the inner block also
    // finds the catch scope as the current one, but it is not the body and must have its own
    // scope.
    shares_catch_scope = clause.body == node &&
                         (!clause.parameter || !pattern_has_expression(ast, clause.parameter));
  }
  if (!shares_catch_scope) push_block_scope(builder, node);
  enter_node(builder, node);
  for (const NodeId statement : node_list(ast, ast.get<payload::BlockStatement>(node).statements)) {
    visit_statement(builder, statement);
  }
  // When the catch scope is shared, this block owns none, and the clause's scope stays until
  // visit_catch_clause pops it.
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void visit_catch_clause(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(node) != NodeKind::CatchClause) return visit_expression(builder, node);
  const auto clause = ast.get<payload::CatchClause>(node);
  // One scope for the parameter and, in the common case, for the body too; visit_block_statement
  // recognises it by its owner, so the clause must be passed as the owner here.
  const ScopeId scope =
      push_scope(builder, node, ScopeKind::Block, current_scope_is_strict(builder), false);
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  tables.binding_context.target = scope;
  // The names of the parameter, including all those of a pattern, are declared in the clause's
  // scope as catch parameters that exclude other values. A clause without a parameter, `catch {
  // }`, declares nothing.
  tables.binding_context.flags = symbol_flags::kVarLike | symbol_flags::kCatchParameter;
  tables.binding_context.excludes = symbol_flags::kValue;
  if (clause.parameter) visit_binding_pattern(builder, clause.parameter);
  if (clause.type_annotation) visit_expression(builder, clause.type_annotation);
  visit_block_statement(builder, clause.body);
  restore_binding_context(tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

// The init part is either a declaration, as in `for (let i = 0;;)`, or an expression, as in `for
// (i = 0;;)`. The caller tests for an absent one and has already pushed the loop's scope, which
// the declaration relies on.
[[gnu::noinline]] void visit_for_init(SemanticBuilder& builder, NodeId node) {
  if (builder.ast.kind(node) == NodeKind::VariableDeclaration) {
    return visit_variable_declaration(builder, node);
  }
  visit_expression(builder, node);
}

// Shared by `import`, `export { }` and `export *`. It only walks the attributes and gives string
// keys and values their string check; repeated keys are looked for separately by
// check_duplicate_import_attribute.
void visit_import_attributes(SemanticBuilder& builder, ExtraRange attributes) {
  const ast::Ast& ast = builder.ast;
  for (const NodeId attribute : node_list(ast, attributes)) {
    enter_node(builder, attribute);
    if (ast.kind(attribute) == NodeKind::ImportAttribute) {
      const auto fields = ast.get<payload::ImportAttribute>(attribute);
      visit_module_string(builder, fields.key);
      visit_module_string(builder, fields.value);
    }
    leave_node(builder);
  }
}

// Directives go first because `"use strict"` changes the current scope, and the statements after
// it must be walked with the strictness already set.
void visit_statement_list(SemanticBuilder& builder, ExtraRange directives, ExtraRange statements) {
  for (const NodeId directive : node_list(builder.ast, directives)) {
    visit_directive(builder, directive);
  }
  for (const NodeId statement : node_list(builder.ast, statements)) {
    visit_statement(builder, statement);
  }
}

}  // namespace zarn::semantic
