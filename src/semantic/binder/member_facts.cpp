/*
 * Gathers the member names that classes and functions are known to carry, and looks names up in
 * those sets and in the symbols' member tables. build_member_facts takes the names first from the
 * scopes of classes and then from the recorded property assignments, whose left sides
 * resolve_entity_symbol turns into symbols. lookup_module_export reads the member tables alone,
 * and lookup_name_through_module adds to its answer what the gathered sets say. The builder and
 * its tables are read and not changed here, so they must be filled before; the returned
 * MemberFacts is the only product.
 */
#include "semantic/binder/member_facts.h"

#include <cmath>
#include <vector>

#include "allocator/failure.h"
#include "ast/js_number.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// The infinite case does occur for keys: a literal such as `1e999` overflows a double and gives
// "Infinity".
std::string number_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[ast::kMaxJsNumberLength];
  return std::string(buffer, ast::write_js_number(buffer, value));
}

// Whether a computed key without static text names something through an identifier: `[k]`,
// `[o.k]`, `[(k)]`, `[o?.k]`.
bool key_names_through_identifier(const ast::Ast& ast, NodeId key) {
  // Each turn peels one layer. `[(o?.k)]` goes from the parentheses to the chain, then to the
  // member and to its object `o`, which is an identifier. A computed step on the way, as in
  // `[o[k]]`, gives false.
  for (;;) {
    switch (ast.kind(key)) {
      case NodeKind::ParenthesizedExpression:
        key = ast.get<payload::ParenthesizedExpression>(key).expression;
        break;
      case NodeKind::ChainExpression:
        key = ast.get<payload::ChainExpression>(key).expression;
        break;
      case NodeKind::MemberExpression: {
        const auto member = ast.get<payload::MemberExpression>(key);
        if (member.computed) return false;
        key = member.object;
        break;
      }
      case NodeKind::IdentifierReference: return true;
      default: return false;
    }
  }
}

// Adds what one key tells of `symbol`'s members.
void add_key(const ast::Ast& ast, MemberFacts& facts, SymbolId symbol, NodeId key, bool computed,
             auto&& insert) {
  // Parentheses go first, so that `[("x")]` still counts as static text.
  key = without_parentheses(ast, key);
  if (const std::optional<std::string> text = static_member_key_text(ast, key, computed)) {
    insert(*text);
  } else if (computed && key_names_through_identifier(ast, key)) {
    // The name behind `[k]` is not known, so the symbol is only marked. A computed key such as
    // `[f()]` takes neither branch and leaves no trace.
    facts.mark_computed(symbol);
  }
}

// A name that is not bound gives the null id, which callers test as false.
SymbolId symbol_in_bindings(const SemanticTables& tables, ScopeId scope, const Name& name) {
  const auto& bindings = tables.binding_map(scope);
  const auto found = bindings.find(name);
  return found == bindings.end() ? SymbolId{} : found->second;
}

// Searches the body's bindings, then the scope's own, then the members linked to the scope; parent
// scopes are not consulted. A binding ends the search even when it is an alias that leads nowhere,
// in which case the bound symbol itself is the answer.
SymbolId identifier_in_scope(const SemanticTables& tables, const ScopeFacts* facts,
                             std::string_view text, ScopeId scope, const Scope& record) {
  const Name name = Name::of(text);
  SymbolId hit = record.body ? symbol_in_bindings(tables, record.body, name) : SymbolId{};
  if (!hit) hit = symbol_in_bindings(tables, scope, name);
  if (hit) {
    const SymbolId followed = follow_import_alias(tables, hit, text);
    return followed ? followed : hit;
  }
  // Without facts there are no link runs to search, so the bindings had the last word.
  if (!facts) return {};
  const ScopeLinkRun run = facts->link_ranges[scope.index()];
  for (uint32_t i = run.first; i < run.first + run.count; ++i) {
    const MemberLink& link = checked_element(tables.member_links, i);
    const MemberTable& table = tables.member_table(link.table);
    const auto member = table.members.find(name);
    if (member == table.members.end() || !member_counts(member->second, link.kind)) continue;
    // Through these two kinds of link, a name that also has a public entry counts only when its
    // member has a plain public declaration. Otherwise the next link is tried.
    if ((link.kind == MemberLinkKind::AmbientNamespace ||
         link.kind == MemberLinkKind::SourceModule) &&
        table.public_entries.contains(name) && member->second.plain_public_declaration != 1) {
      continue;
    }
    return member->second.symbol;
  }
  return {};
}

// The name that a property of `f.x` gives, when it has one a member lookup can use.
std::optional<std::string_view> property_name(const ast::Ast& ast, NodeId property) {
  // A property of another kind gives none, which makes resolve_entity_symbol give up on the whole
  // expression.
  switch (ast.kind(property)) {
    case NodeKind::StringLiteral:
    case NodeKind::IdentifierName: return ast.strings.string_pool_get(name_id(ast, property));
    case NodeKind::TemplateLiteral:
      if (const auto text = plain_template_text(ast, property)) {
        return ast.strings.string_pool_get(*text);
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

// `computed` says whether the key stood in brackets. It matters for identifier names and signed
// numbers; strings, numbers and templates read the same either way.
std::optional<std::string> static_member_key_text(const ast::Ast& ast, NodeId key, bool computed) {
  switch (ast.kind(key)) {
    case NodeKind::StringLiteral:
      return std::string(ast.strings.string_pool_get(name_id(ast, key)));
    case NodeKind::IdentifierName:
      if (computed) return std::nullopt;
      return std::string(ast.strings.string_pool_get(name_id(ast, key)));
    case NodeKind::NumericLiteral: return number_text(ast.get<payload::NumericLiteral>(key).value);
    case NodeKind::TemplateLiteral:
      if (const auto text = plain_template_text(ast, key)) {
        return std::string(ast.strings.string_pool_get(*text));
      }
      return std::nullopt;
    case NodeKind::UnaryExpression: {
      if (!computed) return std::nullopt;
      const auto unary = ast.get<payload::UnaryExpression>(key);
      if (unary.op != ast::UnaryOperator::Minus && unary.op != ast::UnaryOperator::Plus) {
        return std::nullopt;
      }
      // The operand may have parentheses of its own, so `[-(1)]` is read like `[-1]`.
      const NodeId operand = without_parentheses(ast, unary.operand);
      if (ast.kind(operand) != NodeKind::NumericLiteral) return std::nullopt;
      return (unary.op == ast::UnaryOperator::Minus ? "-" : "+") +
             number_text(ast.get<payload::NumericLiteral>(operand).value);
    }
    default: return std::nullopt;
  }
}

// Callers take a null result to mean that the symbol they already have stands.
SymbolId follow_import_alias(const SemanticTables& tables, SymbolId symbol, std::string_view name) {
  const DeclarationId first = tables.symbol(symbol).first_declaration;
  if (!first) return {};
  const ScopeId scope = tables.declaration(first).scope;
  const Name key = Name::of(name);
  const auto meaning = tables.declaration_meanings.find(ScopedName{scope, key});
  if (meaning == tables.declaration_meanings.end() || !meaning->second.has_value) return {};
  // The meaning is stored under scope and name, not under the symbol. It applies only if the scope
  // binds the name to this very symbol; without the test, another symbol that shares the name
  // would be replaced by the alias's target.
  return symbol_in_bindings(tables, scope, key) == symbol ? meaning->second.symbol : SymbolId{};
}

// Enum bodies see members by their private visibility, all other links by the public one.
bool member_counts(const MemberEntry& entry, MemberLinkKind kind) {
  const uint8_t needed =
      kind == MemberLinkKind::EnumBody ? member_visibility::kPrivate : member_visibility::kPublic;
  return entry.visibility & needed;
}

// Works in two phases: down to the identifier at the root, then back up through the properties.
// For `f.a.b` the list becomes b, a; after `f` is found, `a` is looked up in the table of `f` and
// `b` in the table of what `a` gave.
SymbolId resolve_entity_symbol(const SemanticBuilder& builder, const ScopeFacts* facts, NodeId node,
                               ScopeId scope) {
  const ast::Ast& ast = builder.ast;
  const SemanticTables& tables = builder.tables;
  // The properties of `f.a.b`, outermost first; they are taken from the innermost.
  std::vector<NodeId> properties;
  node = without_parentheses(ast, node);
  while (ast.kind(node) == NodeKind::MemberExpression) {
    const auto member = ast.get<payload::MemberExpression>(node);
    // A step such as `f[x]` or `f?.x` makes the whole expression unresolvable here.
    if (member.computed || member.optional) return {};
    properties.push_back(member.property);
    node = without_parentheses(ast, member.object);
  }
  if (ast.kind(node) != NodeKind::IdentifierReference) return {};
  // The scope is checked only once the root is known to be an identifier, and before its record is
  // read; a null scope is fatal, not an empty answer.
  if (!scope || scope.index() >= builder.scope_count()) fatal("index out of bounds");
  SymbolId symbol = identifier_in_scope(tables, facts, builder.text(name_id(ast, node)), scope,
                                        builder.scope(scope));
  while (symbol && !properties.empty()) {
    const NodeId property = properties.back();
    properties.pop_back();
    // Each holder along the way has to be a function, so in `N.f.x` a plain namespace `N` ends the
    // search.
    if (!(tables.symbol(symbol).flags & symbol_flags::kFunction)) return {};
    const std::optional<std::string_view> name = property_name(ast, property);
    if (!name) return {};
    const std::optional<AliasResolution> found = lookup_module_export(tables, symbol, *name);
    // A result may come without a target, when the name has a public entry but no member. The loop
    // then ends and the answer is null.
    symbol = found ? found->target : SymbolId{};
  }
  return symbol;
}

std::optional<AliasResolution> lookup_module_export(const SemanticTables& tables, SymbolId symbol,
                                                    std::string_view name) {
  const auto indexed = tables.member_table_index.find(symbol);
  if (indexed == tables.member_table_index.end()) return std::nullopt;
  const MemberTable& table = tables.member_table(indexed->second);
  const Name key = Name::of(name);
  const auto member = table.members.find(key);
  const SymbolId own = member == table.members.end() ? SymbolId{} : member->second.symbol;
  const auto entry = table.public_entries.find(key);
  // A public entry that holds candidates goes before the plain member. With another chain tag the
  // entry is passed over and the member alone decides.
  if (entry != table.public_entries.end() &&
      (entry->second.chain.tag == ChainTag::SingleTarget ||
       entry->second.chain.tag == ChainTag::ChainOfTargets)) {
    const PublicEntry& found = entry->second;
    // The mark and the type-only node are stored twice, once for the result and once for the
    // chain. `target` stays the table's own member, and is null if there is none.
    return AliasResolution{.mark = found.mark,
                           .type_only_export_node = found.type_only_export_node,
                           .chain = found.chain,
                           .found_symbol = found.found_symbol,
                           .chain_mark = found.mark,
                           .chain_type_only_node = found.type_only_export_node,
                           .target = own};
  }
  if (own) return AliasResolution{.target = own};
  return std::nullopt;
}

std::optional<AliasResolution> lookup_name_through_module(const SemanticTables& tables,
                                                          const MemberFacts& member_facts,
                                                          SymbolId symbol, std::string_view name) {
  // Known beats possible. For a class with static members `a` and `[k]`, `a` gives kKnown and `b`
  // gives kPossible; without `[k]`, `b` gives 0.
  uint8_t fact = 0;
  const auto set = member_facts.sets.find(symbol);
  if (set != member_facts.sets.end()) {
    if (set->second.names.contains(std::string(name))) {
      fact = member_fact::kKnown;
    } else if (set->second.has_computed_members) {
      fact = member_fact::kPossible;
    }
  }
  std::optional<AliasResolution> found = lookup_module_export(tables, symbol, name);
  if (found) {
    found->member_fact = fact;
    return found;
  }
  // The name is or may be a member although no symbol stands for it, so the answer carries the
  // fact and no target.
  if (fact) return AliasResolution{.member_fact = fact};
  return std::nullopt;
}

MemberFacts build_member_facts(const SemanticBuilder& builder, const ScopeFacts* facts) {
  const ast::Ast& ast = builder.ast;
  const SemanticTables& tables = builder.tables;
  MemberFacts member_facts;
  for (const Scope& scope : builder.scopes) {
    if (scope.kind != ScopeKind::Class || ast.kind(scope.owner) != NodeKind::Class) continue;
    const auto fields = ast.get<payload::Class>(scope.owner);
    SymbolId symbol;
    if (fields.name) {
      const NodeSemanticLink link = tables.link(fields.name);
      // A name node not linked to a symbol leaves the class out, as there is nothing to file its
      // members under.
      if (link.tag != LinkTag::Symbol) continue;
      symbol = SymbolId{link.id};
    } else if (!fields.is_expression && tables.module_context &&
               tables.module_context->default_export_symbol) {
      symbol = tables.module_context->default_export_symbol;
    } else {
      continue;
    }
    // Recorded before the body is looked at, so a class without static members still has an entry.
    member_facts.insert(symbol, "prototype");
    if (!fields.body) continue;
    const auto insert = [&](std::string_view text) { member_facts.insert(symbol, text); };
    // Only static members count, since those are what `C.x` reaches; instance members are passed
    // over.
    for (const NodeId member : node_list(ast, ast.get<payload::ClassBody>(fields.body).members)) {
      switch (ast.kind(member)) {
        case NodeKind::MethodDefinition: {
          const auto method = ast.get<payload::MethodDefinition>(member);
          if (method.is_static)
            add_key(ast, member_facts, symbol, method.key, method.computed, insert);
          break;
        }
        case NodeKind::TsMethodDefinition: {
          const auto method = ast.get<payload::TsMethodDefinition>(member);
          if (method.is_static)
            add_key(ast, member_facts, symbol, method.key, method.computed, insert);
          break;
        }
        case NodeKind::PropertyDefinition: {
          const auto property = ast.get<payload::PropertyDefinition>(member);
          if (property.is_static) {
            add_key(ast, member_facts, symbol, property.key, property.computed, insert);
          }
          break;
        }
        default: break;
      }
    }
  }
  for (const PropertyAssignmentSite& site : tables.property_assignment_sites) {
    if (ast.kind(site.target) != NodeKind::MemberExpression) continue;
    const auto target = ast.get<payload::MemberExpression>(site.target);
    SymbolId symbol = resolve_entity_symbol(builder, facts, target.object, site.block_scope);
    // resolve_entity_symbol looks into one scope and not its parents, so the function's scope
    // needs a try of its own when the block's scope gives nothing.
    if (!symbol) symbol = resolve_entity_symbol(builder, facts, target.object, site.function_scope);
    if (!symbol || !(tables.symbol(symbol).flags & symbol_flags::kFunction)) continue;
    add_key(ast, member_facts, symbol, target.property, target.computed,
            [&](std::string_view text) {
              // Names that the member table already answers are left out, so that an assignment
              // adds only what the table does not know. Computed keys do not pass through here and
              // still mark the symbol.
              if (!lookup_module_export(tables, symbol, text)) member_facts.insert(symbol, text);
            });
  }
  return member_facts;
}

}  // namespace zarn::semantic
