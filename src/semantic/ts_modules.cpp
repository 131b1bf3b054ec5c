// TypeScript namespaces (`namespace N {}`, `module N {}`, `namespace A.B.C {}`) and ambient modules
// (`declare module "m" {}`): the namespace's symbol, whose flags say whether its body makes
// anything at run time, its member table and the tables that its body sees, the namespace-context
// stack that routes declarations in a body to the table, and the placement rules.

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/member_tables.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Whether a namespace's body makes anything at run time.
enum InstanceState : uint8_t {
  kNotInstantiated = 0,
  kConstEnumsOnly = 1,
  kInstantiated = 2,
  // In the memo while the state of a namespace is being computed; a cycle reads it as 0.
  kComputing = 255,
};

// The module blocks around a statement whose state is computed, innermost first.
struct EnclosingBlocks {
  NodeId block;
  const EnclosingBlocks* next = nullptr;
};

// The leftmost name of a namespace's own name, when it is the namespace's binding.
NodeId namespace_binding(const ast::Ast& ast, NodeId name) {
  while (ast.kind(name) == NodeKind::TsQualifiedName) {
    name = ast.get<payload::TsQualifiedName>(name).left;
  }
  return ast.kind(name) == NodeKind::BindingIdentifier ? name : NodeId{};
}

// The node of the name that a declaration statement declares, as an export list inside a
// namespace sees it; none for other statements. A variable declaration declares several names
// and goes through `declared_variable_names`. Patterns are not searched.
NodeId declared_name_node(const ast::Ast& ast, NodeId declaration) {
  switch (ast.kind(declaration)) {
    case NodeKind::Class: return ast.get<payload::Class>(declaration).name;
    case NodeKind::Function: return ast.get<payload::Function>(declaration).name;
    case NodeKind::TsFunction: return ast.get<payload::TsFunction>(declaration).name;
    case NodeKind::TsTypeAliasDeclaration:
      return ast.get<payload::TsTypeAliasDeclaration>(declaration).name;
    case NodeKind::TsInterfaceDeclaration:
      return ast.get<payload::TsInterfaceDeclaration>(declaration).name;
    case NodeKind::TsEnumDeclaration: return ast.get<payload::TsEnumDeclaration>(declaration).name;
    case NodeKind::TsImportEqualsDeclaration:
      return ast.get<payload::TsImportEqualsDeclaration>(declaration).name;
    case NodeKind::TsModuleDeclaration:
      return namespace_binding(ast, ast.get<payload::TsModuleDeclaration>(declaration).name);
    default: return NodeId{};
  }
}

// Calls `found` with the node of every name that a declaration statement declares.
template <typename Found>
void for_each_declared_name(const ast::Ast& ast, NodeId declaration, Found&& found) {
  if (ast.kind(declaration) != NodeKind::VariableDeclaration) {
    if (const NodeId name = declared_name_node(ast, declaration)) found(name);
    return;
  }
  for (const NodeId declarator :
       node_list(ast, ast.get<payload::VariableDeclaration>(declaration).declarators)) {
    if (ast.kind(declarator) != NodeKind::VariableDeclarator) continue;
    const NodeId target = ast.get<payload::VariableDeclarator>(declarator).target;
    if (ast.kind(target) == NodeKind::BindingIdentifier) found(target);
  }
}

// The declaration that a statement declares its names through: itself, or the declaration that
// it exports; none for an `export default` of an expression and for an export list.
NodeId declaring_part(const ast::Ast& ast, NodeId statement) {
  switch (ast.kind(statement)) {
    case NodeKind::ExportNamedDeclaration:
      return ast.get<payload::ExportNamedDeclaration>(statement).declaration;
    case NodeKind::ExportDefaultDeclaration: {
      const NodeId target = ast.get<payload::ExportDefaultDeclaration>(statement).declaration;
      return is_export_default_expression(ast, target) ? NodeId{} : target;
    }
    default: return statement;
  }
}

// The statements of one place that declare each name, in statement order, made on first use.
const std::vector<NodeId>* declarers_of(SemanticBuilder& builder, NodeId place,
                                        ast::ExtraRange statements, std::string_view name) {
  const ast::Ast& ast = builder.ast;
  auto [entry, inserted] = builder.tables.declarers_by_block.try_emplace(place.index);
  NameMap<std::vector<NodeId>>& declarers = entry->second;
  if (inserted) {
    for (const NodeId statement : node_list(ast, statements)) {
      if (!statement) continue;
      const NodeId declaration = declaring_part(ast, statement);
      if (!declaration) continue;
      for_each_declared_name(ast, declaration, [&](NodeId node) {
        std::vector<NodeId>& list = declarers[Name::of(name_text(builder, node))];
        if (list.empty() || list.back() != statement) list.push_back(statement);
      });
    }
  }
  const auto found = declarers.find(Name::of(name));
  return found == declarers.end() ? nullptr : &found->second;
}

bool is_import_equals(const ast::Ast& ast, NodeId statement) {
  if (ast.kind(statement) == NodeKind::ExportNamedDeclaration) {
    statement = ast.get<payload::ExportNamedDeclaration>(statement).declaration;
  }
  return statement && ast.kind(statement) == NodeKind::TsImportEqualsDeclaration;
}

uint8_t module_instance_state(SemanticBuilder& builder, NodeId node, const EnclosingBlocks* blocks);
uint8_t statement_instance_state(SemanticBuilder& builder, NodeId statement,
                                 const EnclosingBlocks* blocks);

// What the statements of one place that declare the name contribute; none when none declares it.
std::optional<uint8_t> declared_state(SemanticBuilder& builder, NodeId place,
                                      ast::ExtraRange statements, std::string_view name,
                                      const EnclosingBlocks* blocks) {
  const std::vector<NodeId>* declarers = declarers_of(builder, place, statements, name);
  if (!declarers) return std::nullopt;
  bool const_enums = false;
  for (const NodeId statement : *declarers) {
    if (is_import_equals(builder.ast, statement)) return kInstantiated;
    const uint8_t state = statement_instance_state(builder, statement, blocks);
    if (state == kInstantiated) return kInstantiated;
    const_enums = const_enums || state == kConstEnumsOnly;
  }
  return const_enums ? kConstEnumsOnly : kNotInstantiated;
}

// `export { a, b as c }` in a namespace: the state of what the names are declared as, in the
// blocks around the list innermost first and then at the Program's top level.
uint8_t export_list_state(SemanticBuilder& builder, ast::ExtraRange specifiers,
                          const EnclosingBlocks* blocks) {
  const ast::Ast& ast = builder.ast;
  bool const_enums = false;
  for (const NodeId specifier : node_list(ast, specifiers)) {
    if (ast.kind(specifier) != NodeKind::ExportSpecifier) return kInstantiated;
    const NodeId local = ast.get<payload::ExportSpecifier>(specifier).local;
    if (ast.kind(local) != NodeKind::IdentifierName) return kInstantiated;
    const std::string_view name = name_text(builder, local);
    std::optional<uint8_t> state;
    for (const EnclosingBlocks* place = blocks; place && !state; place = place->next) {
      if (ast.kind(place->block) != NodeKind::TsModuleBlock) continue;
      state = declared_state(builder, place->block,
                             ast.get<payload::TsModuleBlock>(place->block).statements, name, place);
    }
    if (!state) {
      const auto program = ast.get<payload::Program>(ast.ast_root());
      state = declared_state(builder, ast.ast_root(), program.statements, name, nullptr);
    }
    if (!state || *state == kInstantiated) return kInstantiated;
    const_enums = const_enums || *state == kConstEnumsOnly;
  }
  return const_enums ? kConstEnumsOnly : kNotInstantiated;
}

uint8_t statement_instance_state(SemanticBuilder& builder, NodeId statement,
                                 const EnclosingBlocks* blocks) {
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(statement)) {
    case NodeKind::ImportDeclaration:
    case NodeKind::TsTypeAliasDeclaration:
    case NodeKind::TsInterfaceDeclaration:
    case NodeKind::TsImportEqualsDeclaration: return kNotInstantiated;
    case NodeKind::TsEnumDeclaration:
      return ast.get<payload::TsEnumDeclaration>(statement).is_const ? kConstEnumsOnly
                                                                     : kInstantiated;
    case NodeKind::TsModuleDeclaration: return module_instance_state(builder, statement, blocks);
    case NodeKind::ExportDefaultDeclaration: {
      const NodeId target = ast.get<payload::ExportDefaultDeclaration>(statement).declaration;
      return ast.kind(target) == NodeKind::TsInterfaceDeclaration ? kNotInstantiated
                                                                  : kInstantiated;
    }
    case NodeKind::ExportNamedDeclaration: {
      const auto declaration = ast.get<payload::ExportNamedDeclaration>(statement);
      if (declaration.declaration) {
        if (ast.kind(declaration.declaration) == NodeKind::TsImportEqualsDeclaration) {
          return kInstantiated;
        }
        return statement_instance_state(builder, declaration.declaration, blocks);
      }
      if (declaration.source) return kInstantiated;
      return export_list_state(builder, declaration.specifiers, blocks);
    }
    default: return kInstantiated;
  }
}

uint8_t compute_instance_state(SemanticBuilder& builder, NodeId node,
                               const EnclosingBlocks* blocks) {
  const ast::Ast& ast = builder.ast;
  const NodeId body = ast.get<payload::TsModuleDeclaration>(node).body;
  if (!body) return kInstantiated;
  switch (ast.kind(body)) {
    case NodeKind::TsModuleDeclaration:
      if (ast.kind(ast.get<payload::TsModuleDeclaration>(body).name) == NodeKind::StringLiteral) {
        return kNotInstantiated;
      }
      return module_instance_state(builder, body, blocks);
    case NodeKind::TsModuleBlock: {
      const auto block = ast.get<payload::TsModuleBlock>(body);
      if (!block.directives.empty()) return kInstantiated;
      const EnclosingBlocks inside{body, blocks};
      bool const_enums = false;
      for (const NodeId statement : node_list(ast, block.statements)) {
        if (!statement) continue;
        const uint8_t state = statement_instance_state(builder, statement, &inside);
        if (state == kInstantiated) return kInstantiated;
        const_enums = const_enums || state == kConstEnumsOnly;
      }
      return const_enums ? kConstEnumsOnly : kNotInstantiated;
    }
    default: return kInstantiated;
  }
}

// Recurses once per namespace nested in the body, which the parser's nesting limit bounds.
uint8_t module_instance_state(SemanticBuilder& builder, NodeId node,
                              const EnclosingBlocks* blocks) {
  check_stack(builder);
  auto& memo = builder.tables.instance_state_memo;
  const auto [entry, inserted] = memo.try_emplace(node.index, kComputing);
  if (!inserted) {
    return entry->second == kComputing ? uint8_t{kNotInstantiated} : entry->second;
  }
  const uint8_t state = compute_instance_state(builder, node, blocks);
  memo[node.index] = state;
  return state;
}

// The state of the namespace seen from the bodies of the namespaces and modules around it.
uint8_t enclosing_instance_state(SemanticBuilder& builder, NodeId node) {
  const std::vector<NamespaceContext>& contexts = builder.tables.namespace_contexts;
  absl::InlinedVector<EnclosingBlocks, 8> blocks;
  blocks.reserve(contexts.size());
  for (const NamespaceContext& context : contexts) {
    if (!context.has_body || !context.body) continue;
    blocks.push_back({context.body, blocks.empty() ? nullptr : &blocks.back()});
  }
  return module_instance_state(builder, node, blocks.empty() ? nullptr : &blocks.back());
}

// Whether the body makes its declarations exports without saying so: it has no export list, no
// `export default` of an expression, no `export *` and no `export =`.
bool exports_implicitly(const ast::Ast& ast, NodeId body) {
  while (body && ast.kind(body) == NodeKind::TsModuleDeclaration) {
    body = ast.get<payload::TsModuleDeclaration>(body).body;
  }
  if (!body || ast.kind(body) != NodeKind::TsModuleBlock) return true;
  return !has_explicit_export_form(ast, ast.get<payload::TsModuleBlock>(body).statements);
}

// The parts of a dotted name after the first: `B` and `C` of `A.B.C`, left to right.
struct NamePart {
  ast::StrId name;
  NodeId node;
};

// The leftmost part of the name when it is the namespace's binding, with the further parts; none
// and no parts otherwise.
NodeId flatten_module_name(const ast::Ast& ast, NodeId name, std::vector<NamePart>& parts) {
  while (ast.kind(name) == NodeKind::TsQualifiedName) {
    const NodeId right = ast.get<payload::TsQualifiedName>(name).right;
    parts.push_back({name_id(ast, right), right});
    name = ast.get<payload::TsQualifiedName>(name).left;
  }
  if (ast.kind(name) != NodeKind::BindingIdentifier) {
    parts.clear();
    return {};
  }
  std::reverse(parts.begin(), parts.end());
  return name;
}

SymbolId linked_symbol(const SemanticTables& tables, NodeId node) {
  const NodeSemanticLink link = tables.link(node);
  return link.tag == LinkTag::Symbol ? SymbolId{link.id} : SymbolId{};
}

// Declares `B` and `C` of `A.B.C` as exported members of the namespace before each, and links
// the tables of the whole chain to the body, innermost first. The redeclaration checks of the
// parts are returned, to run once every part is inserted.
std::vector<RedeclarationCheck> declare_dotted_parts(SemanticBuilder& builder, SymbolId first,
                                                     const std::vector<NamePart>& parts,
                                                     MemberLinkKind link_kind) {
  SemanticTables& tables = builder.tables;
  const BindingContext& context = tables.binding_context;
  std::vector<RedeclarationCheck> checks;
  std::vector<SymbolId> chain = {first};
  chain.reserve(parts.size() + 1);
  for (const NamePart& part : parts) {
    const DeclarationRequest request{context.target, context.flags | symbol_flags::kExported,
                                     context.excludes, part.name, part.node};
    const MemberTableId table = namespace_member_table(tables, chain.back());
    const SymbolId existing =
        lookup_member_symbol(tables, table, Name::of(builder.text(part.name)));
    const DeclarationId declared =
        insert_symbol_in_scope(tables, builder.ast, table, {}, {}, request, existing);
    chain.push_back(tables.declaration(declared).symbol);
    if (!existing) continue;
    RedeclarationCheck& check = checks.emplace_back();
    check.route = DeclarationRoute::Member;
    check.table = table;
    check.target = request.target;
    check.flags = request.flags;
    check.excludes = request.excludes;
    check.name = part.name;
    check.node = part.node;
    check.member_candidate = existing;
  }
  for (size_t i = chain.size(); i-- > 0;) {
    tables.member_links.push_back({namespace_member_table(tables, chain[i]), link_kind});
  }
  return checks;
}

void visit_module_attributes(SemanticBuilder& builder, NodeId attributes) {
  const ReferenceContext saved = builder.child_context;
  builder.child_context = kTypeContext;
  enter_node(builder, attributes);
  if (builder.ast.kind(attributes) == NodeKind::TsTypeLiteral) {
    for (const NodeId member :
         node_list(builder.ast, builder.ast.get<payload::TsTypeLiteral>(attributes).members)) {
      visit_type_member(builder, member);
    }
  }
  leave_node(builder);
  builder.child_context = builder.node_context = saved;
}

void check_namespace_placement(SemanticBuilder& builder, NodeId node, NodeId name) {
  const ast::Ast& ast = builder.ast;
  const std::vector<NodeId>& path = builder.node_path;
  if (!builder.check_options.has(Check::NamespacePlacement) || path.size() < 2) return;
  // The node is the last of the path; what holds it decides, an `export` passed over.
  size_t parent = path.size() - 2;
  if (ast.kind(path[parent]) == NodeKind::ExportNamedDeclaration) {
    if (parent == 0) return;
    --parent;
  }
  const bool ambient_module = ast.kind(name) == NodeKind::StringLiteral;
  switch (ast.kind(path[parent])) {
    case NodeKind::Program: return;
    case NodeKind::TsModuleDeclaration:
    case NodeKind::TsModuleBlock:
      if (!ambient_module || is_module_top_level(builder, parent)) return;
      push_semantic_diagnostic(builder, ast.span(name),
                               "Ambient modules cannot be nested in other modules or namespaces");
      return;
    default:
      push_semantic_diagnostic(
          builder, ast.span(node),
          ambient_module
              ? "An ambient module declaration is only allowed at the top level in a file"
              : "A namespace declaration is only allowed at the top level of a "
                "namespace or module");
      return;
  }
}

}  // namespace

void visit_ts_module_declaration(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  const auto declaration = ast.get<payload::TsModuleDeclaration>(node);
  const NodeKind name_kind = ast.kind(declaration.name);
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  BindingContext& context = tables.binding_context;
  if (name_kind != NodeKind::StringLiteral) {
    tables.instance_state_memo.clear();
    const uint8_t state = enclosing_instance_state(builder, node);
    context.target = builder.current_scope;
    switch (state) {
      case kNotInstantiated:
        context.flags = symbol_flags::kNamespace;
        context.excludes = 0;
        break;
      case kConstEnumsOnly:
        context.flags = symbol_flags::kConstEnumOnlyNamespace | symbol_flags::kNamespace |
                        symbol_flags::kValueNamespace;
        context.excludes = 0x80023;
        break;
      default:
        context.flags = symbol_flags::kNamespace | symbol_flags::kValueNamespace;
        context.excludes = 0x80023;
        break;
    }
    if (context.ambient || declaration.declare) context.flags |= symbol_flags::kAmbient;
  }
  if (declaration.declare) context.ambient = 1;

  const uint8_t in_name = builder.in_namespace_name;
  builder.in_namespace_name = 1;
  switch (name_kind) {
    case NodeKind::StringLiteral: visit_string_literal(builder, declaration.name); break;
    case NodeKind::BindingIdentifier: declare_binding_identifier(builder, declaration.name); break;
    case NodeKind::TsQualifiedName: visit_qualified_name(builder, declaration.name); break;
    default: visit_expression(builder, declaration.name); break;
  }
  builder.in_namespace_name = in_name;
  if (declaration.attributes) visit_module_attributes(builder, declaration.attributes);

  const auto link_kind = static_cast<MemberLinkKind>(context.ambient ? 1 : 0);
  const uint32_t first_link = static_cast<uint32_t>(tables.member_links.size());
  std::vector<RedeclarationCheck> checks;
  if (name_kind == NodeKind::BindingIdentifier) {
    if (const SymbolId symbol = linked_symbol(tables, declaration.name)) {
      tables.member_links.push_back({namespace_member_table(tables, symbol), link_kind});
    }
  } else if (name_kind == NodeKind::TsQualifiedName) {
    std::vector<NamePart> parts;
    const NodeId leftmost = flatten_module_name(ast, declaration.name, parts);
    if (const SymbolId symbol = leftmost ? linked_symbol(tables, leftmost) : SymbolId{}) {
      checks = declare_dotted_parts(builder, symbol, parts, link_kind);
    }
  }
  const uint32_t link_count = static_cast<uint32_t>(tables.member_links.size()) - first_link;
  const uint8_t has_body = declaration.body ? 1 : 0;
  if (link_count > 0) {
    tables.namespace_contexts.push_back(
        {.form = NamespaceContextForm::Namespace,
         .has_body = has_body,
         .body = declaration.body,
         .table = tables.member_links[first_link].table,
         .first_link = first_link,
         .link_count = link_count,
         .binding_scope = {},
         .block_scope = {},
         .implicit_exports = context.ambient && exports_implicitly(ast, declaration.body),
         .is_namespace = 1});
  } else {
    // The ambient-module form: only the body is known.
    NamespaceContext ambient_module{};
    ambient_module.form = NamespaceContextForm::AmbientModule;
    ambient_module.has_body = has_body;
    ambient_module.body = declaration.body;
    tables.namespace_contexts.push_back(ambient_module);
  }
  for (const RedeclarationCheck& check : checks) check_redeclaration(builder, check);

  if (declaration.body) {
    switch (ast.kind(declaration.body)) {
      case NodeKind::TsModuleDeclaration:
        visit_ts_module_declaration(builder, declaration.body);
        break;
      case NodeKind::TsModuleBlock: enter_ts_module_block(builder, declaration.body); break;
      default: visit_expression(builder, declaration.body); break;
    }
  }
  tables.namespace_contexts.pop_back();
  restore_binding_context(tables);
  if (builder.check_options.any()) check_namespace_placement(builder, node, declaration.name);
  leave_node(builder);
}

void enter_ts_module_block(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const auto block = builder.ast.get<payload::TsModuleBlock>(node);
  ++builder.ts_module_depth;
  const ScopeId scope =
      push_scope(builder, node, ScopeKind::TsModuleBlock, current_scope_is_strict(builder), false);
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  tables.binding_context.export_state = ExportState::None;
  // Only a body that a declaration pushed a context for is entered here in a tree that parsed.
  if (!tables.namespace_contexts.empty()) {
    NamespaceContext& context = tables.namespace_contexts.back();
    if (context.form == NamespaceContextForm::Namespace) {
      context.block_scope = scope;
      tables.member_link_ranges.push_back({scope, context.first_link, context.link_count});
    }
  }
  visit_statement_list(builder, block.directives, block.statements);
  pop_scopes_owned_by(builder, node);
  --builder.ts_module_depth;
  leave_node(builder);
}

bool is_module_top_level(const SemanticBuilder& builder, size_t path_index) {
  const ast::Ast& ast = builder.ast;
  const std::vector<NodeId>& path = builder.node_path;
  if (path_index >= path.size()) return false;
  if (ast.source_type != ast::SourceType::Script) {
    return ast.kind(path[path_index]) == NodeKind::Program;
  }
  // In a script only the body of a top-level ambient module or global augmentation is one.
  if (ast.kind(path[path_index]) != NodeKind::TsModuleBlock || path_index < 2) return false;
  const NodeId owner = path[path_index - 1];
  const bool owner_is_ambient =
      ast.kind(owner) == NodeKind::TsGlobalDeclaration ||
      (ast.kind(owner) == NodeKind::TsModuleDeclaration &&
       ast.kind(ast.get<payload::TsModuleDeclaration>(owner).name) == NodeKind::StringLiteral);
  return owner_is_ambient && ast.kind(path[path_index - 2]) == NodeKind::Program;
}

}  // namespace zarn::semantic
