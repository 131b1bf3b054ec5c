/*
 * Records declarations in the semantic tables: a symbol, a declaration row, and the bindings,
 * member entries and name meanings that go with them. The work has two steps: plan_declaration
 * reads the tables and the binding context to choose a route and find the symbol to merge into,
 * and declare_planned_symbol then writes along that route. The routes share the helpers that merge
 * flags, create a symbol and append a declaration, and differ in which maps they fill afterwards.
 * Since a plan holds the results of lookups, it has to be carried out before another declaration
 * changes the same names. The remaining functions look names up, join symbols into groups and test
 * for ambient context.
 */
#include "semantic/declare.h"

#include "allocator/failure.h"
#include "semantic/member_tables.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
using namespace symbol_flags;
namespace payload = ast::payload;

std::string_view name_text(const ast::Ast& ast, ast::StrId name) {
  return ast.strings.string_pool_get(name);
}

// Returns a pointer to the value stored in the map, or null when the name is absent. The pointer
// refers to the map's own storage, so read it before the map is changed.
template <typename Map>
auto find_in(const Map& map, const Name& name) -> decltype(&map.begin()->second) {
  const auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

// The symbol that a scope's binding map gives the name, hidden names included.
SymbolId bound_symbol(const SemanticTables& tables, ScopeId scope, const Name& name) {
  const SymbolId* symbol = find_in(tables.binding_map(scope), name);
  return symbol ? *symbol : SymbolId{};
}

// The id must name a real symbol; both callers test for the empty id first.
bool is_hidden(const SemanticTables& tables, SymbolId symbol) {
  return tables.symbol(symbol).flags & kHiddenName;
}

// A new symbol for the declaration about to be recorded; `bound` is what the binding map of the
// declaration's scope gives the name. A name that a hidden name holds in the scope keeps the
// hidden symbol's range, so that both read as the same text.
SymbolId create_symbol(SemanticTables& tables, const DeclarationRequest& request, SymbolId bound) {
  ast::StrId range = request.name;
  if (bound && is_hidden(tables, bound)) range = tables.symbol(bound).name;
  const uint32_t index = allocator::next_index(tables.symbols.size());
  // The symbol names its first declaration before that row exists, by taking the index the next
  // push will get. With 7 declarations stored, the symbol points at index 7 and record_declaration
  // then fills index 7. Pushing another declaration between the two steps would tie the symbol to
  // the wrong row.
  const DeclarationId declaration =
      DeclarationId::of_index(allocator::next_index(tables.declarations.size()));
  tables.symbols.push({declaration, range, request.flags});
  return SymbolId::of_index(index);
}

// Merges the declaration's flags into an existing symbol unless the two conflict; a conflicting
// declaration is still recorded, and leaves the flags as they were. Returns whether it conflicts.
bool merge_into(SemanticTables& tables, SymbolId existing, const DeclarationRequest& request) {
  Symbol& symbol = tables.symbol(existing);
  // One shared bit is enough to conflict. The excludes are those of the new declaration and are
  // tested against the flags merged so far, so the order of declarations can matter.
  if (symbol.flags & request.excludes) return true;
  symbol.flags = merge_symbol_flags(symbol.flags, request.flags);
  return false;
}

// Appends the declaration of `symbol` made in `scope`, after its first when `further`.
DeclarationId record_declaration(SemanticTables& tables, SymbolId symbol, ScopeId scope,
                                 const DeclarationRequest& request, bool further, bool link) {
  const DeclarationId id =
      DeclarationId::of_index(allocator::next_index(tables.declarations.size()));
  // The first declaration is held by the symbol itself, so this list has only the later ones and a
  // symbol declared once has no list.
  if (further) tables.further_declarations[symbol].push_back(id);
  tables.declarations.push({symbol, scope, request.node, request.flags});
  // Must follow the push: the index reads the scope of the symbol's first declaration, which for a
  // new symbol is the row just added.
  index_symbol_by_scope_name(tables, symbol);
  if (link) tables.link(request.node) = {LinkTag::Symbol, symbol.raw};
  return id;
}

// Merges into `existing` or makes a new symbol, and records the declaration in `scope`, whose
// binding map gives the name `bound`.
DeclarationId declare_in(SemanticTables& tables, SymbolId existing, ScopeId scope,
                         const DeclarationRequest& request, SymbolId bound, bool link) {
  if (existing) {
    // The conflict result is dropped because this path records the declaration on the existing
    // symbol either way. insert_symbol_in_scope is the one that acts on it.
    merge_into(tables, existing, request);
    return record_declaration(tables, existing, scope, request, true, link);
  }
  return record_declaration(tables, create_symbol(tables, request, bound), scope, request, false,
                            link);
}

// Looks at the top of the stack alone. A context of another form on top gives null even when a
// namespace lies beneath it.
const NamespaceContext* innermost_namespace(const SemanticTables& tables) {
  if (tables.namespace_contexts.empty()) return nullptr;
  const NamespaceContext& top = tables.namespace_contexts.back();
  return top.form == NamespaceContextForm::Namespace ? &top : nullptr;
}

// Holds for functions, classes and interfaces declared at program scope of a TypeScript module
// under a default export. A default export that fails one of these tests goes on to the later
// tests in plan_declaration, where its export state can still select the member route.
bool is_default_export_route(const SemanticBuilder& builder, ScopeId target, SymbolFlags flags) {
  const SemanticTables& tables = builder.tables;
  return ast::is_typescript(builder.ast.lang) && target == kProgramScope && tables.module_context &&
         tables.binding_context.export_state == ExportState::ExportDefault &&
         (flags & (kFunction | kClass | kInterface));
}

// The symbol whose type parameters a type parameter declared in `target` shares, or 0.
SymbolId type_parameter_owner(const SemanticTables& tables, ScopeId target, SymbolFlags flags) {
  if (!(flags & kTypeParameter)) return {};
  const auto owner = tables.type_parameter_owners.find(target);
  return owner == tables.type_parameter_owners.end() ? SymbolId{} : owner->second;
}

// insert_symbol with the name's text and hash, and what the target's binding map gives it.
DeclarationId insert_default_export(SemanticTables& tables, const DeclarationRequest& request,
                                    const Name& name, SymbolId bound, bool link_node);

}  // namespace

// Combines the flags of two declarations of one symbol. Most bits are simply joined, but two
// describe the whole symbol: kAmbient survives only if both sides have it, and
// kConstEnumOnlyNamespace only if neither side instantiates. For example, an ambient function
// merged with a non-ambient value namespace marked const-enum-only keeps the function and
// namespace bits and loses both of the others.
SymbolFlags merge_symbol_flags(SymbolFlags a, SymbolFlags b) {
  SymbolFlags merged = a | b;
  if (!(a & b & kAmbient)) merged &= ~kAmbient;
  const auto instantiates = [](SymbolFlags flags) {
    return (flags & (kFunction | kClass | kEnum)) ||
           ((flags & kValueNamespace) && !(flags & kConstEnumOnlyNamespace));
  };
  if (instantiates(a) || instantiates(b)) merged &= ~kConstEnumOnlyNamespace;
  return merged;
}

DeclarationPlan plan_declaration(const SemanticBuilder& builder, ast::StrId name_id) {
  return plan_declaration(builder, Name::of(name_text(builder.ast, name_id)));
}

// Writes nothing to the tables. The order of the tests is their precedence: default export, shared
// type parameter, module member, namespace member, then plain scope.
DeclarationPlan plan_declaration(const SemanticBuilder& builder, const Name& name) {
  const SemanticTables& tables = builder.tables;
  const BindingContext& context = tables.binding_context;
  DeclarationPlan plan;
  plan.target = context.target;
  plan.flags = context.flags;
  plan.excludes = context.excludes;
  const SymbolId bound = bound_symbol(tables, plan.target, name);
  plan.bound = bound;
  // A hidden symbol is no merge candidate, but it stays in plan.bound so that create_symbol can
  // reuse its name range.
  if (bound && !is_hidden(tables, bound)) plan.scoped_candidate = bound;

  const bool export_state_set = context.export_state != ExportState::None;
  const std::optional<ModuleContext>& module = tables.module_context;
  const NamespaceContext* namespace_context = innermost_namespace(tables);
  if (is_default_export_route(builder, plan.target, plan.flags)) {
    plan.route = DeclarationRoute::DefaultExport;
    // For the caller's information: insert_default_export reads the default symbol from the module
    // context again when the plan is carried out.
    plan.existing = module->default_export_symbol;
    plan.table = module->member_table;
  } else if (const SymbolId owner = type_parameter_owner(tables, plan.target, plan.flags)) {
    plan.route = DeclarationRoute::SharedTypeParameter;
    plan.type_parameter_owner = owner;
    // The parameter's own scope comes first, so a repeat within one list merges there. Otherwise
    // the owner's shared map supplies the symbol: when two merged interfaces each declare T, the
    // first creates the symbol and the second, whose scope has no T yet, finds it here.
    plan.existing = plan.scoped_candidate;
    if (!plan.existing) {
      const auto shared = tables.shared_type_parameters.find(owner);
      if (shared != tables.shared_type_parameters.end()) {
        if (const SymbolId* symbol = find_in(shared->second, name)) plan.existing = *symbol;
      }
    }
  } else if (plan.target == kProgramScope && module &&
             (export_state_set || (module->implicit_exports && !(plan.flags & kAlias)))) {
    // Reached through an export state, or through implicit exports for anything but an alias. An
    // alias without an export state falls through to the later tests.
    plan.route = DeclarationRoute::Member;
    plan.table = module->member_table;
    plan.scope_override = kProgramScope;
    plan.existing = lookup_member_symbol(tables, plan.table, name);
  } else if (namespace_context &&
             (export_state_set ||
              (namespace_context->block_scope == plan.target &&
               namespace_context->implicit_exports && !(plan.flags & kAlias)))) {
    // With an export state the target may be any scope while the namespace is innermost. Implicit
    // exports count only for declarations made directly in the namespace's block scope.
    plan.route = DeclarationRoute::Member;
    plan.table = namespace_context->table;
    plan.scope_override = plan.target;
    plan.binding_scope = namespace_context->binding_scope;
    plan.existing = lookup_member_symbol(tables, plan.table, name);
    // A name missing from the member table may still be bound or hoisted in the binding scope.
    // Merging with that symbol avoids making a second one for the same name.
    if (!plan.existing && plan.binding_scope) {
      plan.existing = resolve_scope_name(tables, {}, plan.binding_scope, name);
    }
  } else {
    plan.route = DeclarationRoute::Scoped;
    plan.existing = plan.scoped_candidate;
    // The table whose exported members share the scope, for the redeclaration check.
    if (plan.target == kProgramScope && module) {
      plan.table = module->member_table;
    } else if (namespace_context && namespace_context->block_scope == plan.target) {
      plan.table = namespace_context->table;
    }
  }

  // kExported is settled here by route and export state, whatever the context's flags said. An
  // implicitly exported namespace member gains it without an export state, and a plain scoped name
  // loses it.
  if (plan.route == DeclarationRoute::Member || export_state_set) {
    plan.flags |= kExported;
  } else {
    plan.flags &= ~kExported;
  }
  // Cleared first, so that the bit depends on the current export state and not on what the context
  // flags carried in.
  plan.flags &= ~kExportedDefault;
  if (context.export_state == ExportState::ExportDefault) plan.flags |= kExportedDefault;
  return plan;
}

DeclarationId declare_symbol(SemanticBuilder& builder, ast::StrId name_id, NodeId node) {
  // Comes before planning, which already reads the binding map of the target scope.
  ensure_scope_maps(builder.tables, builder.scope_count());
  const Name name = Name::of(name_text(builder.ast, name_id));
  return declare_planned_symbol(builder, plan_declaration(builder, name), name_id, name, node);
}

// The name must be the text of name_id and the plan must have been made for it, because the
// existing and bound symbols are taken from the plan without a new lookup.
DeclarationId declare_planned_symbol(SemanticBuilder& builder, const DeclarationPlan& plan,
                                     ast::StrId name_id, const Name& name, NodeId node) {
  SemanticTables& tables = builder.tables;
  const DeclarationRequest request{plan.target, plan.flags, plan.excludes, name_id, node};
  switch (plan.route) {
    case DeclarationRoute::DefaultExport:
      return insert_default_export(tables, request, name, plan.bound, true);
    // Every member route declares in the target scope.
    case DeclarationRoute::Member:
      return insert_symbol_in_scope(tables, plan.table, plan.scope_override, plan.binding_scope,
                                    request, name, plan.bound, plan.existing);
    case DeclarationRoute::SharedTypeParameter: {
      const DeclarationId id =
          declare_in(tables, plan.existing, plan.target, request, plan.bound, true);
      const SymbolId symbol = tables.declaration(id).symbol;
      // Each merged declaration binds the one symbol in its own parameter scope.
      if (!plan.scoped_candidate) tables.binding_map(plan.target)[name] = symbol;
      // The first symbol recorded for the owner and name stays; later declarations leave the entry
      // alone.
      tables.shared_type_parameters[plan.type_parameter_owner].try_emplace(name, symbol);
      return id;
    }
    case DeclarationRoute::Scoped: {
      // An existing symbol on this route came from this same binding map, so only a new one needs
      // binding below.
      const DeclarationId id =
          declare_in(tables, plan.existing, plan.target, request, plan.bound, true);
      // A new symbol takes the name over from a hidden name, which the hidden-name index keeps.
      if (!plan.existing) tables.binding_map(plan.target)[name] = tables.declaration(id).symbol;
      return id;
    }
  }
  fatal("unknown declaration route");
}

DeclarationId declare_scoped_symbol(SemanticBuilder& builder, ast::StrId name, NodeId node) {
  return declare_symbol(builder, name, node);
}

// Takes the default-export path whatever the request's flags are, so the tables must have a module
// context.
DeclarationId insert_symbol(SemanticTables& tables, const ast::Ast& ast,
                            const DeclarationRequest& request, bool link_node) {
  const Name name = Name::of(name_text(ast, request.name));
  return insert_default_export(tables, request, name, bound_symbol(tables, request.target, name),
                               link_node);
}

namespace {

DeclarationId insert_default_export(SemanticTables& tables, const DeclarationRequest& request,
                                    const Name& name, SymbolId bound, bool link_node) {
  if (!tables.module_context) fatal("a default export belongs to a source module");
  // The kind tells whether a default export has been recorded; the stored symbol is read only when
  // it has.
  const bool recorded = tables.module_context->default_export_kind != DefaultExportKind::None;
  const SymbolId existing = recorded ? tables.module_context->default_export_symbol : SymbolId{};
  // Worked out before declare_in, which may merge the new flags into the symbol. Testing
  // afterwards could find the declaration in conflict with its own bits.
  const bool binds_default = !existing || !(tables.symbol(existing).flags & request.excludes);
  const DeclarationId id = declare_in(tables, existing, request.target, request, bound, link_node);
  const SymbolId symbol = tables.declaration(id).symbol;

  ModuleContext& module = *tables.module_context;
  if (!recorded) {
    module.default_export_symbol = symbol;
    module.default_export_kind = DefaultExportKind::NotFunction;
  }
  if (link_node) {
    const bool function = request.flags & kFunction;
    // The first linked declaration supplies the name, and the first function replaces a name taken
    // from something else. Interface Foo, function Bar, class Baz in that order gives Foo, then
    // Bar, and Baz changes nothing.
    if (!module.has_default_export_name ||
        (function && module.default_export_kind != DefaultExportKind::Function)) {
      module.default_export_name = name.text;
      module.has_default_export_name = true;
      module.default_export_kind =
          function ? DefaultExportKind::Function : DefaultExportKind::NotFunction;
    }
  }
  // A conflicting declaration is recorded on the symbol but adds no meanings to the "default"
  // member.
  if (binds_default) {
    insert_member_entry(tables, module.member_table, Name::of("default"), symbol,
                        member_visibility::kPublic, request.flags);
  }
  // This path does not bind the declared name in the scope's binding map; the name's meaning is
  // kept here, keyed by the target scope.
  if (link_node) record_declaration_meaning(tables, request, name, symbol);
  return id;
}

}  // namespace

DeclarationId insert_symbol_in_scope(SemanticTables& tables, MemberTableId table,
                                     ScopeId scope_override, ScopeId binding_scope,
                                     const DeclarationRequest& request, const Name& name,
                                     SymbolId bound, SymbolId existing) {
  const ScopeId scope = scope_override ? scope_override : request.target;
  DeclarationRequest recorded = request;
  recorded.target = scope;
  // Enum members get a private member entry below and no declaration meaning.
  const bool records_meaning = scope_override && !(request.flags & kEnumMember);
  DeclarationId id;
  if (existing) {
    const bool conflicts = merge_into(tables, existing, request);
    id = record_declaration(tables, existing, scope, request, true, true);
    // A conflict ends here: the declaration and its meaning are kept, but the member entry and the
    // binding scope stay as they were.
    if (conflicts) {
      if (records_meaning) record_declaration_meaning(tables, recorded, name, existing);
      return id;
    }
  } else {
    id = record_declaration(tables, create_symbol(tables, request, bound), scope, request, false,
                            true);
  }
  const SymbolId symbol = tables.declaration(id).symbol;
  insert_member_entry(
      tables, table, name, symbol,
      request.flags & kEnumMember ? member_visibility::kPrivate : member_visibility::kPublic,
      request.flags);
  // Binds the member in the outer scope only if the name is free there. A hidden name counts as
  // taken, and so does a hoisted var.
  if (binding_scope && !tables.binding_map(binding_scope).contains(name) &&
      !tables.hoisted_var_map(binding_scope).contains(name)) {
    tables.binding_map(binding_scope)[name] = symbol;
  }
  if (records_meaning) record_declaration_meaning(tables, recorded, name, symbol);
  return id;
}

DeclarationId insert_symbol_in_scope(SemanticTables& tables, const ast::Ast& ast,
                                     MemberTableId table, ScopeId scope_override,
                                     ScopeId binding_scope, const DeclarationRequest& request,
                                     SymbolId existing) {
  // The bound symbol must come from the scope that will hold the declaration, so the override is
  // applied before the lookup.
  const ScopeId scope = scope_override ? scope_override : request.target;
  const Name name = Name::of(name_text(ast, request.name));
  return insert_symbol_in_scope(tables, table, scope_override, binding_scope, request, name,
                                bound_symbol(tables, scope, name), existing);
}

void insert_member_entry(SemanticTables& tables, MemberTableId table, Name name, SymbolId symbol,
                         uint8_t visibility, SymbolFlags flags) {
  uint8_t meanings = 0;
  const bool alias = flags & kAlias;
  if (alias) {
    // An alias takes a fixed mask in place of bits derived from its flags. The two masks differ
    // only in the lowest bit, which needs kValueOrImport.
    meanings = flags & kValueOrImport ? 0xF : 0xE;
  } else {
    if (flags & kValue) meanings |= member_meaning::kValue | member_meaning::kTypeQueryValue;
    if (flags & kType) meanings |= member_meaning::kType;
    if (flags & kNamespaceMeaning) meanings |= member_meaning::kNamespace;
  }
  // The first symbol entered under a name stays. Later calls only add meaning and visibility bits
  // to the entry, even when they pass another symbol.
  MemberEntry& entry =
      tables.member_table(table).members.try_emplace(name, MemberEntry{symbol}).first->second;
  // Visibility is a set of bits, so one call can update both the public and the private meanings.
  if (visibility & member_visibility::kPublic) {
    entry.possible_public_meanings |= meanings;
    entry.certain_public_meanings |= meanings;
    if (!alias) entry.plain_public_declaration = 1;
  }
  if (visibility & member_visibility::kPrivate) entry.private_meanings |= meanings;
  entry.visibility |= visibility;
}

void record_declaration_meaning(SemanticTables& tables, const ast::Ast& ast,
                                const DeclarationRequest& request, SymbolId symbol) {
  if (request.flags & kAlias) return;
  record_declaration_meaning(tables, request, Name::of(name_text(ast, request.name)), symbol);
}

void record_declaration_meaning(SemanticTables& tables, const DeclarationRequest& request,
                                const Name& name, SymbolId symbol) {
  const SymbolFlags flags = request.flags;
  if (flags & kAlias) return;
  const bool function = flags & kFunction;
  DeclarationMeaning fresh;
  fresh.symbol = symbol;
  fresh.is_function = function;
  const ScopedName key{request.target, name};
  // One record per scope and name. The fresh value is used only for the first declaration; later
  // ones update the stored record, and has_value stays set once a declaration has supplied a
  // value.
  DeclarationMeaning& meaning = tables.declaration_meanings.try_emplace(key, fresh).first->second;
  meaning.has_value |= (flags & kValue) != 0;
  // A function does not displace what another declaration of the name means.
  if (!function || meaning.is_function) {
    // A non-function takes the name over from a function, and a later function does not take it
    // back. For a function, then a namespace, then another function of one name, the record ends
    // on the namespace's symbol.
    meaning.symbol = symbol;
    meaning.is_function = function;
  }
  if (request.target == kProgramScope && (flags & kExportedDefault)) {
    // The node comes from the first default-exported declaration of the name, while the flags
    // gather those of all the later ones.
    if (!meaning.default_declared) {
      meaning.default_declared = 1;
      meaning.default_node = request.node;
      meaning.default_flags = flags;
    } else {
      meaning.default_flags = merge_symbol_flags(meaning.default_flags, flags);
    }
  }
}

// Runs on each recorded declaration, so a symbol that gains kHiddenName by merging is indexed at
// that point. The key uses the scope of the first declaration, and the first symbol under a key
// stays.
void index_symbol_by_scope_name(SemanticTables& tables, SymbolId symbol) {
  const Symbol& record = tables.symbol(symbol);
  if (!(record.flags & kHiddenName)) return;
  const ScopeId scope = tables.declaration(record.first_declaration).scope;
  tables.hidden_names.try_emplace(HiddenNameKey{scope, record.name}, symbol);
}

// A symbol without an entry is its own root. The map is const, so paths are not shortened here;
// joining by size in union_symbols is what keeps them short.
SymbolId find_symbol_root(const SymbolUnionFind& union_find, SymbolId symbol) {
  for (;;) {
    const auto it = union_find.find(symbol);
    if (it == union_find.end() || it->second.parent == symbol) return symbol;
    symbol = it->second.parent;
  }
}

void union_symbols(SymbolUnionFind& union_find, SymbolId a, SymbolId b) {
  if (a == b) return;
  const SymbolId root_a = find_symbol_root(union_find, a);
  const SymbolId root_b = find_symbol_root(union_find, b);
  // Must return before the swap below: swapping links inside one ring would cut it in two.
  if (root_a == root_b) return;
  for (const SymbolId symbol : {a, b})
    union_find.try_emplace(symbol, UnionFindEntry{symbol, 1, symbol, symbol});
  // Each group is also a ring through the next links, and swapping one link from each ring joins
  // them. With a and x in one ring and b alone, a to x to a becomes a to b to x to a.
  std::swap(union_find[a].next, union_find[b].next);
  // Looked up after the inserts above, which may move entries. The swap adds none, since both keys
  // are present by then.
  const auto entry_a = union_find.find(root_a);
  const auto entry_b = union_find.find(root_b);
  if (entry_a == union_find.end() || entry_b == union_find.end()) fatal("no entry found for key");
  // The larger group's root stays root, and on a tie it is the root of a. Sizes 1 and 2 leave the
  // second root in place with size 3; the size on the other root is no longer kept up.
  UnionFindEntry& larger =
      entry_b->second.size > entry_a->second.size ? entry_b->second : entry_a->second;
  UnionFindEntry& smaller = &larger == &entry_a->second ? entry_b->second : entry_a->second;
  smaller.parent = larger.key;
  larger.size += smaller.size;
}

SymbolId lookup_member_symbol(const SemanticTables& tables, MemberTableId table, Name name) {
  const MemberEntry* entry = find_in(tables.member_table(table).members, name);
  return entry ? entry->symbol : SymbolId{};
}

// A symbol already given wins, then the scope's own binding, hidden names included, then a hoisted
// var. The result is empty if none of them has the name.
SymbolId resolve_scope_name(const SemanticTables& tables, SymbolId given, ScopeId scope,
                            Name name) {
  if (given) return given;
  if (const SymbolId* symbol = find_in(tables.binding_map(scope), name)) return *symbol;
  if (const DeclarationId* declaration = find_in(tables.hoisted_var_map(scope), name)) {
    return tables.declaration(*declaration).symbol;
  }
  return {};
}

bool is_in_ambient_context(const SemanticBuilder& builder) {
  const ast::Ast& ast = builder.ast;
  if (ast.lang == ast::Lang::Dts) return true;
  const std::vector<NodeId>& path = builder.node_path;
  // Walks from the parent of the last path node out to the root, leaving that last node out. With
  // 3 nodes, i starts at 2 and the body sees 1, then 0; with one node or none the loop does not
  // run, which also avoids wrapping the unsigned size.
  for (size_t i = path.size() > 0 ? path.size() - 1 : 0; i-- > 0;) {
    const NodeId node = path[i];
    switch (ast.kind(node)) {
      case NodeKind::VariableDeclaration:
        if (ast.get<payload::VariableDeclaration>(node).declare) return true;
        break;
      case NodeKind::TsEnumDeclaration:
        if (ast.get<payload::TsEnumDeclaration>(node).declare) return true;
        break;
      case NodeKind::Class:
        if (ast.get<payload::Class>(node).declare) return true;
        break;
      case NodeKind::TsFunction:
        if (ast.get<payload::TsFunction>(node).declare) return true;
        break;
      case NodeKind::TsTypeAliasDeclaration:
        if (ast.get<payload::TsTypeAliasDeclaration>(node).declare) return true;
        break;
      case NodeKind::TsInterfaceDeclaration:
        if (ast.get<payload::TsInterfaceDeclaration>(node).declare) return true;
        break;
      case NodeKind::TsGlobalDeclaration:
        if (ast.get<payload::TsGlobalDeclaration>(node).declare) return true;
        break;
      case NodeKind::TsModuleDeclaration:
        if (ast.get<payload::TsModuleDeclaration>(node).declare) return true;
        break;
      // Other kinds of node neither settle the question nor stop the walk, so a declare on a
      // distant ancestor still counts.
      default: break;
    }
  }
  return false;
}

}  // namespace zarn::semantic
