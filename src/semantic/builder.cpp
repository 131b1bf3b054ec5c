/*
 * Builds the starting state of a semantic pass over an Ast and keeps its scope chain and binding
 * context in step while visitors walk the tree. The constructor lays down the root scope, for
 * modules and CommonJS a program scope below it, and sizes the tables from the node count.
 * Visitors push a scope for a node and pop it when done; popping only moves current_scope to the
 * parent, so finished scopes stay in the array under their ids. Binding contexts are saved and
 * restored in strict nesting. After the walk, finish_semantic_builder compares the collected
 * export specifiers with the program scope's maps.
 */
#include "semantic/builder.h"

#include <algorithm>

#include "allocator/failure.h"
#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/member_tables.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Every node gets a link; beyond this count the link table would pass the arena vector's limit.
constexpr uint32_t kMaxLinkedNodes = 0x20000000;

bool has_use_strict_directive(const ast::Ast& ast, ast::ExtraRange directives) {
  for (uint32_t i = directives.start; i < directives.end; ++i) {
    const NodeId directive{ast.extra_data[i]};
    if (ast.kind(directive) != NodeKind::Directive) continue;
    const ast::StrId raw = ast.get<payload::Directive>(directive).raw;
    // A directive whose raw range is empty is passed over before the string pool is asked for its
    // text.
    if (raw.start != raw.end && is_use_strict(ast.strings.string_pool_get(raw))) return true;
  }
  return false;
}

// The TypeScript source module is a namespace-like symbol with an empty name, whose member table
// the module scope sees.
void declare_source_module(SemanticBuilder& builder, NodeId program, ast::ExtraRange statements) {
  SemanticTables& tables = builder.tables;
  constexpr SymbolFlags kFlags = symbol_flags::kValueNamespace | symbol_flags::kNamespace;
  // The symbol and its declaration refer to each other, so both ids are taken from the table sizes
  // before either record is pushed. A push to either table in between would make the ids point at
  // the wrong records.
  const SymbolId symbol = SymbolId::of_index(allocator::next_index(tables.symbols.size()));
  const DeclarationId declaration =
      DeclarationId::of_index(allocator::next_index(tables.declarations.size()));
  tables.symbols.push({declaration, ast::StrId{0, 0}, kFlags});
  tables.declarations.push({symbol, kRootScope, program, kFlags});
  index_symbol_by_scope_name(tables, symbol);
  const MemberTableId table = namespace_member_table(tables, symbol);
  const uint32_t first = static_cast<uint32_t>(tables.member_links.size());
  tables.member_links.push_back({table, MemberLinkKind::SourceModule});
  tables.member_link_ranges.push_back({kProgramScope, first, 1});
  ModuleContext context;
  context.module_symbol = symbol;
  context.member_table = table;
  // In a .d.ts module `export const a: number` alone leaves this true, while one `export {}` among
  // the statements turns it false.
  context.implicit_exports =
      builder.ast.lang == ast::Lang::Dts && !has_explicit_export_form(builder.ast, statements);
  tables.module_context = context;
}

}  // namespace

bool is_export_default_expression(const ast::Ast& ast, NodeId target) {
  switch (ast.kind(target)) {
    // Functions and classes can stand here as declaration or as expression, so the node's own flag
    // decides. A form such as `export default 1 + 2` falls to the default case and counts as a
    // value.
    case NodeKind::Function: return ast.get<payload::Function>(target).is_expression;
    case NodeKind::Class: return ast.get<payload::Class>(target).is_expression;
    case NodeKind::TsFunction:
    case NodeKind::TsInterfaceDeclaration: return false;
    default: return true;
  }
}

bool has_explicit_export_form(const ast::Ast& ast, ast::ExtraRange statements) {
  for (uint32_t i = statements.start; i < statements.end; ++i) {
    const NodeId statement{ast.extra_data[i]};
    // List slots may hold no node; they are skipped before the kind is read.
    if (!statement) continue;
    switch (ast.kind(statement)) {
      case NodeKind::ExportNamedDeclaration:
        // `export { a }` holds no declaration and counts; `export const a = 1` holds one and does
        // not.
        if (!ast.get<payload::ExportNamedDeclaration>(statement).declaration) return true;
        break;
      case NodeKind::ExportDefaultDeclaration:
        if (is_export_default_expression(
                ast, ast.get<payload::ExportDefaultDeclaration>(statement).declaration)) {
          return true;
        }
        break;
      case NodeKind::ExportAllDeclaration:
      case NodeKind::TsExportAssignment: return true;
      default: break;
    }
  }
  return false;
}

const BindingMap SemanticTables::kNoBindings;
const HoistedVarMap SemanticTables::kNoHoistedVars;

SemanticTables::SemanticTables(allocator::Arena& arena)
    : arena(arena), symbols(arena), references(arena), declarations(arena), node_links(arena) {}

SemanticBuilder::SemanticBuilder(const ast::Ast& ast, allocator::Arena& arena,
                                 CheckOptions check_options)
    : tables(arena), scopes(arena), ast(ast), check_options(check_options) {
  const uint32_t n = ast.nodes.size();
  // A tree with exactly kMaxLinkedNodes nodes is already refused. The test stands before the
  // tables are sized from n.
  if (n >= kMaxLinkedNodes) limit_exceeded("capacity overflow");
  const NodeId program = ast.ast_root();
  const auto fields = ast.get<ast::payload::Program>(program);
  const bool use_strict = has_use_strict_directive(ast, fields.directives);

  // Declaration files make about one scope per eight nodes, code about one per twenty: room for
  // the first spares moving the scopes and the per-scope maps as they grow.
  const uint32_t scope_capacity = std::max(n / 6, 16u);
  scopes.reserve(scope_capacity);
  // The root must be pushed first and the program scope second, because kRootScope and
  // kProgramScope are fixed ids. The root has no parent and is its own var scope. It is strict
  // only in a script; in a CommonJS file the directive makes the program scope strict instead.
  scopes.push({program,
               {},
               {},
               kRootScope,
               ScopeKind::Root,
               ast.source_type == ast::SourceType::Script && use_strict,
               0});
  switch (ast.source_type) {
    case ast::SourceType::Module:
      // A module is strict with or without a directive, hence the constant 1.
      scopes.push({program, kRootScope, {}, kProgramScope, ScopeKind::Module, 1, 0});
      break;
    case ast::SourceType::CommonJs:
      // A CommonJS file is treated as a function body: `arguments` stops here, and the strictness
      // comes from the directive.
      scopes.push({program, kRootScope, {}, kProgramScope, ScopeKind::Function, use_strict, 1});
      break;
    case ast::SourceType::Script: break;
    case ast::SourceType::Unambiguous:
      fatal(
          "internal error: entered unreachable code: unambiguous source type must be resolved "
          "before semantic analysis");
  }

  tables.node_links.extend(n);
  std::fill(tables.node_links.begin(), tables.node_links.end(), NodeSemanticLink{});
  // With 1200 nodes this reserves 100 symbols, 300 references and 100 declarations; small trees
  // get 16 of each.
  tables.symbols.reserve(std::max(n / 12, 16u));
  tables.references.reserve(n / 4 >= 17 ? n / 4 : 16);
  tables.declarations.reserve(std::max(n / 12, 16u));
  tables.binding_maps.reserve(scope_capacity);
  tables.hoisted_var_maps.reserve(scope_capacity);
  tables.binding_context_stack.reserve(32);
  node_path.reserve(64);
  ensure_scope_maps(tables, scopes.size());

  if (ast::is_typescript(ast.lang) && ast.source_type == ast::SourceType::Module) {
    declare_source_module(*this, program, fields.statements);
  }

  tables.link(program) = {LinkTag::Scope, kRootScope.raw};
  // The program node has one link, so where a program scope exists it replaces the root scope
  // written just before.
  if (scopes.size() > 1) tables.link(program) = {LinkTag::Scope, kProgramScope.raw};
  // The walk starts in the innermost scope pushed above: index 0 for a script, index 1 for a
  // module or CommonJS file.
  current_scope = ScopeId::of_index(scopes.size() - 1);
  tables.binding_context.ambient = ast.lang == ast::Lang::Dts;
}

void grow_scope_maps(SemanticTables& tables, uint32_t count) { tables.reach_scope(ScopeId{count}); }

void finish_semantic_builder(SemanticBuilder& builder) {
  if (!builder.check_options.has(Check::ExportOfUndeclaredName) ||
      builder.ast.source_type != ast::SourceType::Module) {
    return;
  }
  const SemanticTables& tables = builder.tables;
  // The program scope is the second scope, so its maps exist once there are two. Without them no
  // name counts as defined and each collected specifier is reported.
  const bool has_module_maps = tables.binding_maps.size() >= 2;
  for (const NodeId specifier : builder.export_checks) {
    const std::string_view text = node_name_text(
        builder.ast, builder.ast.get<ast::payload::ExportSpecifier>(specifier).local);
    const Name name = Name::of(text);
    bool defined = false;
    if (has_module_maps) {
      defined = tables.binding_map(kProgramScope).contains(name);
      if (!defined) {
        const auto& hoisted = tables.hoisted_var_map(kProgramScope);
        const auto it = hoisted.find(name);
        // A hoisted entry counts only when its id lies within the declaration table.
        defined = it != hoisted.end() && it->second.index() < tables.declarations.size();
      }
    }
    if (!defined) report_export_not_defined(builder, text, specifier);
  }
}

bool is_use_strict(std::string_view text) { return text == "use strict"; }

ScopeId push_scope(SemanticBuilder& builder, NodeId owner, ScopeKind kind, bool strict,
                   bool arguments_boundary) {
  // The id is the index that the push below will fill, so no other scope may be pushed in between.
  // It is needed early because a scope with its own var scope names itself.
  const ScopeId id = ScopeId::of_index(allocator::next_index(builder.scopes.size()));
  const ScopeId var_scope =
      has_own_var_scope(kind) ? id : builder.scope(builder.current_scope).var_scope;
  builder.scopes.push(
      {owner, builder.current_scope, {}, var_scope, kind, strict, arguments_boundary});
  builder.current_scope = id;
  // A node holds a single link: when an owner pushes several scopes, the link ends up at the last
  // one.
  builder.tables.link(owner) = {LinkTag::Scope, id.raw};
  return id;
}

ScopeId push_view_scope(SemanticBuilder& builder, NodeId owner, ScopeKind kind) {
  // This reference points into the scope array, which the push may move. Its fields are read while
  // the new scope is being built, and it must not be used after that.
  const Scope& current = builder.scope(builder.current_scope);
  const ScopeId id = ScopeId::of_index(allocator::next_index(builder.scopes.size()));
  builder.scopes.push(
      {owner, builder.current_scope, {}, current.var_scope, kind, current.strict, 0});
  builder.current_scope = id;
  builder.tables.link(owner) = {LinkTag::Scope, id.raw};
  return id;
}

void pop_scopes_owned_by(SemanticBuilder& builder, NodeId owner) {
  while (builder.current_scope != kRootScope) {
    const Scope& scope = builder.scope(builder.current_scope);
    // An owner may have pushed more than one scope, so the loop goes on while the owner matches.
    // If the current scope belongs to another node, nothing changes, which makes the call harmless
    // for a node that pushed none.
    if (scope.owner != owner || is_view(scope.kind)) return;
    builder.current_scope = scope.parent;
  }
}

void pop_scope(SemanticBuilder& builder) {
  // The owner is not compared, so the caller must know that the scope it means to leave is the
  // current one.
  const ScopeId parent = builder.scope(builder.current_scope).parent;
  if (!parent) fatal("non-root scopes have a parent");
  builder.current_scope = parent;
}

void save_binding_context(SemanticTables& tables) {
  tables.binding_context_stack.push_back(tables.binding_context);
}

// Puts back the whole context, so whatever a visitor changed in target, flags, excludes, export
// state or ambient since the matching save is undone together. An unpaired call is fatal.
void restore_binding_context(SemanticTables& tables) {
  if (tables.binding_context_stack.empty()) fatal("binding context entry and exit are paired");
  tables.binding_context = tables.binding_context_stack.back();
  tables.binding_context_stack.pop_back();
}

}  // namespace zarn::semantic
