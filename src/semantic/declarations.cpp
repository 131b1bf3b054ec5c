// The declaration walk: where every declaration statement is sent, and the four TypeScript
// declarations whose binding stays here: type aliases, enums with their members, `declare global`
// and import-equals declarations.

#include <optional>

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/member_tables.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// A declaration is ambient when its surroundings are or when it carries `declare` itself. In a
// .d.ts file the context starts out ambient, so the modifier makes no difference there.
SymbolFlags ambient_flag(const SemanticTables& tables, bool declare) {
  return tables.binding_context.ambient != 0 || declare ? symbol_flags::kAmbient : 0;
}

// The symbol that a declared name node is linked to; none when it declared nothing, which only a
// tree that failed to parse leaves.
SymbolId declared_symbol(const SemanticTables& tables, NodeId name) {
  // Valid only after the name has been visited, because declaring is what writes the link. A link
  // with another tag means that no symbol was declared.
  const NodeSemanticLink link = tables.link(name);
  return link.tag == LinkTag::Symbol ? SymbolId{link.id} : SymbolId{};
}

// The caller must have set target, flags and excludes in the binding context first. A name of
// another kind is walked as an expression and leaves no symbol for declared_symbol to find.
void declare_name(SemanticBuilder& builder, NodeId name) {
  if (builder.ast.kind(name) == NodeKind::BindingIdentifier) {
    declare_binding_identifier(builder, name);
  } else {
    visit_expression(builder, name);
  }
}

// `type T<U> = ...`: the name belongs to the enclosing scope, the type parameters to the alias's
// own block scope.
[[gnu::noinline]] void visit_type_alias(SemanticBuilder& builder, NodeId node) {
  const auto alias = builder.ast.get<payload::TsTypeAliasDeclaration>(node);
  // The type parameters need a scope of their own, which is pushed before the name is declared.
  // That is why the target is set to its parent below: in `type T<U> = U[]`, T is visible outside
  // and U is not.
  const ScopeId scope =
      push_scope(builder, node, ScopeKind::Block, current_scope_is_strict(builder), false);
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  tables.binding_context.target = builder.scope(scope).parent;
  tables.binding_context.flags = symbol_flags::kTypeAlias | ambient_flag(tables, alias.declare);
  tables.binding_context.excludes = symbol_flags::kType;
  declare_name(builder, alias.name);
  visit_type_parameter_declaration(builder, alias.type_parameters);
  // Visited while the alias's scope is still current, so the type can refer to the type
  // parameters.
  visit_ts_type(builder, alias.type);
  restore_binding_context(tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

// The text that an enum member's name declares: a name, a string, or a template without
// substitutions whose text is well formed. A computed name declares nothing.
std::optional<ast::StrId> enum_member_name(const ast::Ast& ast,
                                           const payload::TsEnumMember& member) {
  // `A`, `'a-b'` and a template with plain text give a name. A member marked as computed gives
  // none, even if the brackets hold a literal.
  if (member.computed) return std::nullopt;
  switch (ast.kind(member.name)) {
    case NodeKind::IdentifierName:
    case NodeKind::StringLiteral: return name_id(ast, member.name);
    case NodeKind::TemplateLiteral: return plain_template_text(ast, member.name);
    default: return std::nullopt;
  }
}

// Members are entered only in the enum's member table, never in a binding map.
void declare_enum_member(SemanticBuilder& builder, NodeId node, ast::StrId name, ScopeId body) {
  SemanticTables& tables = builder.tables;
  // The owner is pushed by visit_enum around the walk of the body; a call from anywhere else would
  // have no table to enter the member in.
  if (tables.enum_owners.empty()) fatal("an enum member has an owner");
  const MemberTableId table = namespace_member_table(tables, tables.enum_owners.back());
  const Name text = Name::of(builder.text(name));
  // Looks for a member of the same name already in the owner's table. The table belongs to the
  // symbol and not to this body, so members from another body of the same symbol are found as
  // well.
  const SymbolId member = lookup_member_symbol(tables, table, text);
  // Reads the map of the enum body, which must already exist; visit_enum_member grows the maps
  // before it calls this.
  const BindingMap& bindings = tables.binding_map(body);
  const auto found = bindings.find(text);
  const SymbolId bound = found == bindings.end() ? SymbolId{} : found->second;
  const SymbolFlags flags =
      symbol_flags::kEnumMember | (tables.binding_context.ambient ? symbol_flags::kAmbient : 0);
  constexpr SymbolFlags kExcludes = 0x803FF;
  // Both candidates were looked up before the insertion below, so the check compares the new
  // member with earlier symbols and not with itself.
  if (builder.check_options.has(Check::Redeclaration)) {
    RedeclarationCheck check;
    check.route = DeclarationRoute::Member;
    check.hoist_scope = body;
    check.table = table;
    check.target = body;
    check.flags = flags;
    check.excludes = kExcludes;
    check.name = name;
    check.node = node;
    check.scope_candidate = bound;
    check.member_candidate = member;
    check_redeclaration(builder, check, text);
  }
  // The member is inserted whether or not the check reported a conflict, so the walk goes on with
  // a symbol for it.
  insert_symbol_in_scope(tables, table, body, {}, {body, flags, kExcludes, name, node}, text, bound,
                         member);
}

void visit_enum_member(SemanticBuilder& builder, NodeId node, ScopeId body) {
  const ast::Ast& ast = builder.ast;
  enter_node(builder, node);
  // The node was already entered, so this path has to leave it again before returning.
  if (ast.kind(node) != NodeKind::TsEnumMember) {
    visit_expression(builder, node);
    return leave_node(builder);
  }
  // The scope of the enum body was pushed without growing the per-scope maps, and declaring a
  // member reads the map of that scope.
  ensure_scope_maps(builder.tables, builder.scope_count());
  const auto member = ast.get<payload::TsEnumMember>(node);
  if (const std::optional<ast::StrId> name = enum_member_name(ast, member)) {
    declare_enum_member(builder, node, *name, body);
  }
  // Declaring the member does not visit its name node. String and template names are visited here
  // as literals; a plain name needs no visit.
  switch (ast.kind(member.name)) {
    case NodeKind::StringLiteral: visit_string_literal(builder, member.name); break;
    case NodeKind::TemplateLiteral: visit_template_literal(builder, member.name); break;
    default: break;
  }
  // Follows the declaration of the member, so in `enum E { A = 1, B = A }` both A and B are in the
  // table by the time B's initializer is walked.
  if (member.initializer) {
    builder.node_context = builder.child_context;
    visit_expression(builder, member.initializer);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_enum(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto declaration = ast.get<payload::TsEnumDeclaration>(node);
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  // No scope has been pushed yet, so the current scope is the enclosing one. Aliases, classes and
  // interfaces have to take the parent instead.
  tables.binding_context.target = builder.current_scope;
  tables.binding_context.flags =
      (declaration.is_const ? symbol_flags::kConstEnum : symbol_flags::kEnum) |
      ambient_flag(tables, declaration.declare);
  // Compared with the member mask 0x803FF, the const mask lacks bit 0x20 and the plain one lacks
  // 0x50. The two kinds of enum therefore leave different kinds of symbols free to share their
  // name.
  tables.binding_context.excludes = declaration.is_const ? 0x803DF : 0x803AF;
  declare_name(builder, declaration.name);
  // Must follow declare_name, which writes the link read here. Without a symbol there is no member
  // table to fill, and the body is only walked for what it holds.
  const SymbolId owner = declared_symbol(tables, declaration.name);
  const NodeId body = declaration.body;
  if (owner && ast.kind(body) == NodeKind::TsEnumBody) {
    // Owners form a stack because an initializer can hold a function with an enum of its own. The
    // inner enum must then give the outer one back, so each push is matched by the pop after the
    // body.
    tables.enum_owners.push_back(owner);
    const ScopeId scope =
        push_scope(builder, body, ScopeKind::Block, current_scope_is_strict(builder), false);
    enter_node(builder, body);
    // `export enum E` exports E; its members must not take over that state. The restore at the end
    // brings it back.
    tables.binding_context.export_state = ExportState::None;
    const MemberTableId table = namespace_member_table(tables, owner);
    const uint32_t link = static_cast<uint32_t>(tables.member_links.size());
    tables.member_links.push_back({table, MemberLinkKind::EnumBody});
    // Ties the body scope to the member table through a range of one link that starts at the index
    // taken before the push. Each body adds its own range, also when several bodies share a table.
    tables.member_link_ranges.push_back({scope, link, 1});
    for (const NodeId member : node_list(ast, ast.get<payload::TsEnumBody>(body).members)) {
      visit_enum_member(builder, member, scope);
    }
    pop_scopes_owned_by(builder, body);
    leave_node(builder);
    tables.enum_owners.pop_back();
  } else if (body) {
    visit_expression(builder, body);
  }
  restore_binding_context(tables);
  leave_node(builder);
}

// Every `declare global` of a source shares one symbol, which only the global-augmentation slot
// holds: it is in no binding map and no member table, and it never conflicts.
SymbolId global_augmentation_symbol(SemanticBuilder& builder, NodeId name) {
  SemanticTables& tables = builder.tables;
  constexpr SymbolFlags kFlags = symbol_flags::kNamespace | symbol_flags::kAmbient;
  // The index that the push near the end will fill. Both branches below store it, so neither may
  // add another declaration first.
  const DeclarationId declaration =
      DeclarationId::of_index(allocator::next_index(tables.declarations.size()));
  SymbolId symbol = tables.global_augmentation;
  if (symbol) {
    // For the second and later `declare global`, the symbol record keeps its first declaration and
    // the new one goes to the list of further declarations.
    Symbol& merged = tables.symbol(symbol);
    merged.flags = merge_symbol_flags(merged.flags, kFlags);
    tables.further_declarations[symbol].push_back(declaration);
  } else {
    // The root map is read just below, so the per-scope maps must cover the scopes pushed so far.
    ensure_scope_maps(tables, builder.scope_count());
    ast::StrId range = name_id(builder.ast, name);
    const BindingMap& root = tables.binding_map(kRootScope);
    const auto found = root.find(Name::of(builder.text(range)));
    // If the root scope already binds this name to a symbol with the hidden-name flag, its name
    // range is used for the new symbol in place of the one from this node.
    if (found != root.end() && (tables.symbol(found->second).flags & symbol_flags::kHiddenName)) {
      range = tables.symbol(found->second).name;
    }
    symbol = SymbolId::of_index(allocator::next_index(tables.symbols.size()));
    tables.symbols.push({declaration, range, kFlags});
    tables.global_augmentation = symbol;
  }
  tables.declarations.push({symbol, kRootScope, name, kFlags});
  index_symbol_by_scope_name(tables, symbol);
  // Linked in both branches, so each `declare global` name leads to the one shared symbol.
  tables.link(name) = {LinkTag::Symbol, symbol.raw};
  return symbol;
}

void check_global_augmentation(SemanticBuilder& builder, NodeId node, NodeId name, bool declare) {
  if (!builder.check_options.has(Check::GlobalAugmentationPlacement)) return;
  const ast::Ast& ast = builder.ast;
  // This does not end the check: a block that lacks `declare` and is also misplaced gets two
  // diagnostics.
  if (!declare && !is_in_ambient_context(builder)) {
    push_semantic_diagnostic(builder, ast.span(name),
                             "Augmentations for the global scope should have 'declare' modifier "
                             "unless they appear in already ambient context");
  }
  // The node is the last of the path; what holds it decides, an `export` passed over.
  const std::vector<NodeId>& path = builder.node_path;
  // For the path Program, ExportNamedDeclaration, this node, parent starts at 2, passes the export
  // to 1, and the decrement below makes it 0, the Program. Without the export it goes from 1 to 0.
  // The node must still be on the path, or the subtraction would start from the wrong entry.
  size_t parent = path.size() - 1;
  if (parent > 0 && ast.kind(path[parent - 1]) == NodeKind::ExportNamedDeclaration) --parent;
  // Nothing holds the node, so there is no placement to judge.
  if (parent == 0) return;
  --parent;
  switch (ast.kind(path[parent])) {
    case NodeKind::Program:
    case NodeKind::TsModuleDeclaration:
    case NodeKind::TsModuleBlock:
      if (is_module_top_level(builder, parent)) return;
      push_semantic_diagnostic(builder, ast.span(name),
                               "Augmentations for the global scope can only be directly nested in "
                               "external modules or ambient module declarations");
      return;
    default:
      // Reached when something else holds the declaration, such as a block or a function body. The
      // whole declaration is marked here, while the cases above mark its name.
      push_semantic_diagnostic(builder, ast.span(node),
                               "An ambient module declaration is only allowed at the top level in "
                               "a file");
      return;
  }
}

// `declare global { ... }`: every declaration of the body is an exported member of the global
// table and is also bound in the root scope.
[[gnu::noinline]] void visit_global_augmentation(SemanticBuilder& builder, NodeId node) {
  const auto declaration = builder.ast.get<payload::TsGlobalDeclaration>(node);
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  // The symbol comes first because the member table is looked up by it. Repeated `declare global`
  // blocks get the same symbol and therefore ask for the same table.
  const SymbolId symbol = global_augmentation_symbol(builder, declaration.name);
  const MemberTableId table = namespace_member_table(tables, symbol);
  const uint32_t link = static_cast<uint32_t>(tables.member_links.size());
  tables.member_links.push_back({table, MemberLinkKind::Namespace});
  // The body is ambient whether or not `declare` was written. The context was saved above, so this
  // ends with the restore.
  tables.binding_context.ambient = 1;
  // Pushed before the body is entered and popped after it, so that declarations inside find this
  // context on top. The link index and count point at the single member link added above.
  tables.namespace_contexts.push_back({.form = NamespaceContextForm::Namespace,
                                       .has_body = 1,
                                       .body = declaration.body,
                                       .table = table,
                                       .first_link = link,
                                       .link_count = 1,
                                       .binding_scope = kRootScope,
                                       .block_scope = {},
                                       .implicit_exports = 1,
                                       .is_namespace = 0});
  if (builder.ast.kind(declaration.body) == NodeKind::TsModuleBlock) {
    enter_ts_module_block(builder, declaration.body);
  } else {
    visit_expression(builder, declaration.body);
  }
  tables.namespace_contexts.pop_back();
  restore_binding_context(tables);
  // Runs after the restore, so the binding context is that of the surroundings and not the ambient
  // one set for the body. It also runs before leave_node, because the check reads the path with
  // this node last.
  if (builder.check_options.any()) {
    check_global_augmentation(builder, node, declaration.name, declaration.declare);
  }
  leave_node(builder);
}

// The leftmost name of an entity name `A.B.C`.
NodeId leftmost_name(const ast::Ast& ast, NodeId node) {
  // `A.B.C` is nested to the left, as (A.B).C, so two steps lead to A. A name without a dot is
  // returned as it is.
  while (ast.kind(node) == NodeKind::TsQualifiedName) {
    node = ast.get<payload::TsQualifiedName>(node).left;
  }
  return node;
}

// The reference that the walk recorded last for the node, searched from the end.
ReferenceId last_reference_of(const SemanticTables& tables, NodeId node) {
  // The test compares before it decrements, so the unsigned index ends at 0 and an empty table is
  // never read. Searching from the end finds a reference just recorded after few steps.
  for (uint32_t i = tables.references.size(); i-- > 0;) {
    if (tables.references[i].node == node) return ReferenceId::of_index(i);
  }
  return {};
}

// `import X = A.B` and `import X = require("m")`, with `import type` forms: an alias whose entity
// name the binder follows through the alias record.
[[gnu::noinline]] void visit_import_equals(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto declaration = ast.get<payload::TsImportEqualsDeclaration>(node);
  const bool type_only = declaration.kind == ast::ImportExportKind::Type;
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  tables.binding_context.target = builder.current_scope;
  tables.binding_context.flags =
      symbol_flags::kImportEquals | (type_only ? symbol_flags::kTypeImport : symbol_flags::kImport);
  tables.binding_context.excludes = symbol_flags::kAlias;
  uint8_t flags = builder.child_context.flags;
  // `import type X = A.B` must not count as a value use of A, so that flag is cleared while the
  // others are kept from the surroundings.
  if (type_only) flags &= ~reference_flags::kValueUse;
  const ReferenceContext saved = builder.node_context;
  builder.node_context = {ReferenceMeaning::Any, flags};
  declare_name(builder, declaration.name);
  // Set after the name has been declared, because the entity name needs the namespace meaning: in
  // `import X = A.B`, A is the container in which B is looked up.
  builder.node_context = {ReferenceMeaning::Namespace, flags};
  const NodeId reference = declaration.module_reference;
  const NodeKind kind = ast.kind(reference);
  switch (kind) {
    case NodeKind::TsExternalModuleReference: {
      // Entering replaces node_context with the children's context. The saved value put back after
      // the switch covers this case and the others alike.
      enter_node(builder, reference);
      const NodeId source = ast.get<payload::TsExternalModuleReference>(reference).source;
      if (ast.kind(source) == NodeKind::StringLiteral) visit_string_literal(builder, source);
      leave_node(builder);
      break;
    }
    case NodeKind::IdentifierReference: visit_identifier_reference(builder, reference); break;
    case NodeKind::TsQualifiedName: visit_qualified_name(builder, reference); break;
    default: visit_expression(builder, reference); break;
  }
  builder.node_context = saved;
  const SymbolId alias = declared_symbol(tables, declaration.name);
  // `require("m")` has no entity name to follow, so it gets no alias record. For `import X = A.B`
  // the record joins X, the reference to A, and this node.
  if (alias && kind != NodeKind::TsExternalModuleReference) {
    // Works only after the entity name has been walked, since that is what records the reference.
    // If none was recorded, the alias gets no record.
    const ReferenceId leftmost = last_reference_of(tables, leftmost_name(ast, reference));
    if (leftmost) tables.alias_records.push_back({alias, leftmost, node});
  }
  restore_binding_context(tables);
  leave_node(builder);
}

}  // namespace

// Sends a declaration to its visitor by node kind alone. The visitors in this file undo their
// changes to scopes, path and binding context before they return, so declarations can be walked
// one after another.
void bind_declaration(SemanticBuilder& builder, NodeId node) {
  switch (builder.ast.kind(node)) {
    case NodeKind::VariableDeclaration: return visit_variable_declaration(builder, node);
    case NodeKind::Class: return visit_class(builder, node);
    case NodeKind::Function: return visit_function(builder, node);
    case NodeKind::TsFunction: return bind_ts_function(builder, node);
    case NodeKind::TsInterfaceDeclaration: return bind_interface(builder, node);
    case NodeKind::TsModuleDeclaration: return visit_ts_module_declaration(builder, node);
    case NodeKind::TsTypeAliasDeclaration: return visit_type_alias(builder, node);
    case NodeKind::TsEnumDeclaration: return visit_enum(builder, node);
    case NodeKind::TsGlobalDeclaration: return visit_global_augmentation(builder, node);
    case NodeKind::TsImportEqualsDeclaration: return visit_import_equals(builder, node);
    // No other kind is a declaration of a tree that parsed; in one that did not, it is walked for
    // what it holds.
    default: return visit_expression(builder, node);
  }
}

}  // namespace zarn::semantic
