// Early error: a name declared twice where its declarations cannot merge.

#include <optional>

#include "allocator/failure.h"
#include "semantic/declare.h"
#include "semantic/diagnostics.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
using namespace symbol_flags;
namespace payload = ast::payload;

// The meanings of a flags word that the export-mismatch rule compares: 1 value, 2 type,
// 4 namespace.
uint8_t meaning_class(SymbolFlags flags) {
  // The three bits are independent, so a word that merges several kinds gets the union: a class
  // merged with a value namespace gives 3 | 5 = 7. Flags that match no test, such as those of a
  // plain import, give 0, which declaration_conflicts treats as nothing to compare.
  uint8_t meaning = 0;
  if (flags & (kVarLike | kBlockScoped | kFunction | kEnumMember)) meaning |= 1;
  // 5 is value plus namespace. The `else` only spares a second test, since 5 already holds the 4.
  if (flags & kValueNamespace) {
    meaning |= 5;
  } else if (flags & kNamespace) {
    meaning |= 4;
  }
  // 3 is value plus type. An enum member also gets both, but through two tests: value above and
  // type in the branch below.
  if (flags & (kClass | kEnum | kConstEnum)) {
    meaning |= 3;
  } else if (flags & (kInterface | kTypeAlias | kEnumMember)) {
    meaning |= 2;
  }
  return meaning;
}

// Calls `visit` with the symbol's declarations in order, the first one first, until it returns
// true; returns whether one did.
template <typename Visit>
bool any_declaration(const SemanticTables& tables, SymbolId symbol, Visit visit) {
  // The first declaration is held by the symbol itself and the rest in a side map, so a symbol
  // declared once may have no entry there.
  if (visit(tables.symbol(symbol).first_declaration)) return true;
  const auto further = tables.further_declarations.find(symbol);
  if (further == tables.further_declarations.end()) return false;
  for (const DeclarationId id : further->second) {
    if (visit(id)) return true;
  }
  return false;
}

// Hands the declarations of `symbol` (the first, then the further ones) from the `seen`th on to
// `take`, and counts them in `seen`: a summary kept across calls takes in only the new ones.
template <typename Take>
void take_new_declarations(const SemanticTables& tables, SymbolId symbol, uint32_t& seen,
                           Take take) {
  // With `seen` at 1 and two further declarations, `count` is 3: the loop takes further[0] and
  // further[1] and leaves `seen` at 3, so the next call does nothing until another is added. This
  // relies on declarations being appended only, never removed or reordered.
  const auto further = tables.further_declarations.find(symbol);
  const size_t count =
      1 + (further == tables.further_declarations.end() ? 0 : further->second.size());
  // `further` is dereferenced only for `seen` of 1 or more, and such a value is below `count` only
  // if the map has an entry.
  for (; seen < count; ++seen) {
    take(tables.declaration(seen == 0 ? tables.symbol(symbol).first_declaration
                                      : further->second[seen - 1]));
  }
}

// Folds merge_symbol_flags over the declarations of `symbol` in `scope` that follow `after`.
SymbolFlags merge_declaration_flags(const SemanticTables& tables, ScopeId scope, SymbolFlags flags,
                                    SymbolId symbol, DeclarationId after) {
  // `passed` is updated after the merge test, so `after` itself is not folded in: the caller has
  // already put its flags into `flags`. The visitor returns false throughout because every later
  // declaration has to be seen.
  bool passed = false;
  any_declaration(tables, symbol, [&](DeclarationId id) {
    if (passed) {
      const Declaration& declaration = tables.declaration(id);
      if (declaration.scope == scope) flags = merge_symbol_flags(flags, declaration.flags);
    }
    passed = passed || id == after;
    return false;
  });
  return flags;
}

// Mode DeclarationsInScope without a declaration in its scope has nothing to compare.
std::optional<CandidateInfo> candidate_info(const SemanticTables& tables,
                                            const ConflictCandidate& candidate) {
  // The other modes go to conflict_candidate_info, which in turn comes back here for
  // DeclarationsInScope. Each mode is settled by one of the two functions, so the calls cannot
  // loop.
  if (candidate.mode != ConflictCandidate::Mode::DeclarationsInScope) {
    return conflict_candidate_info(tables, candidate);
  }
  DeclarationId found;
  any_declaration(tables, candidate.symbol, [&](DeclarationId id) {
    if (tables.declaration(id).scope != candidate.scope) return false;
    found = id;
    return true;
  });
  if (!found) return std::nullopt;
  const Declaration& declaration = tables.declaration(found);
  // The flags are those of the declarations in this scope only, not the symbol's own, which also
  // cover its other scopes. The node is the first declaration in the scope, the one a report
  // points to.
  return CandidateInfo{
      merge_declaration_flags(tables, candidate.scope, declaration.flags, candidate.symbol, found),
      declaration.node};
}

// Whether the form of a parameter list lets it repeat a name: a plain list of a function, without
// a rest parameter, whose parameters are all identifiers without initializer.
bool has_repeatable_form(const ast::Ast& ast, NodeId list) {
  const auto parameters = ast.get<payload::FormalParameters>(list);
  if (parameters.kind == ast::FormalParameterKind::Method ||
      parameters.kind == ast::FormalParameterKind::Arrow || parameters.rest) {
    return false;
  }
  // The range indexes raw words of `extra_data`, each read as a node id. A null entry or another
  // kind of node makes the whole list unrepeatable; an empty list passes.
  for (uint32_t i = parameters.parameters.start; i < parameters.parameters.end; ++i) {
    const NodeId parameter{ast.extra_data[i]};
    if (!parameter || ast.kind(parameter) != NodeKind::FormalParameter) return false;
    const auto fields = ast.get<payload::FormalParameter>(parameter);
    if (ast.kind(fields.target) != NodeKind::BindingIdentifier || fields.initializer) return false;
  }
  return true;
}

// Whether a parameter list may repeat a name: a plain list of a function in sloppy code.
bool allows_duplicate_parameters(SemanticBuilder& builder, NodeId list) {
  // Strictness is read on each call and kept out of the cache below, which holds only the form of
  // the list.
  if (builder.scope(builder.current_scope).strict) return false;
  // A cache of one entry, keyed by the list node: a list with many repeated names has its
  // parameters scanned once rather than once per repeat.
  if (builder.repeatable_form_list != list) {
    builder.repeatable_form_list = list;
    builder.repeatable_form = has_repeatable_form(builder.ast, list);
  }
  return builder.repeatable_form;
}

// Two parameters of one name: reported unless the enclosing list allows it.
bool duplicate_parameter_reported(SemanticBuilder& builder) {
  // Walks outwards from the innermost node. Meeting a function or the Program before a parameter
  // list means that the use is not inside a list of that function, so nothing is reported.
  const std::vector<NodeId>& path = builder.node_path;
  for (size_t i = path.size(); i-- > 0;) {
    switch (builder.ast.kind(path[i])) {
      case NodeKind::Program:
      case NodeKind::Function:
      case NodeKind::ArrowFunctionExpression: return false;
      case NodeKind::FormalParameters: return !allows_duplicate_parameters(builder, path[i]);
      default: break;
    }
  }
  return false;
}

// True only for the outermost block of a catch clause. A block nested in it has that block as
// parent, whose owner is not a CatchClause, so its names may shadow the parameter.
bool is_catch_body_scope(const SemanticBuilder& builder, ScopeId scope) {
  const Scope& block = builder.scope(scope);
  if (block.kind != ScopeKind::Block || !block.parent) return false;
  const NodeId clause = builder.scope(block.parent).owner;
  return builder.ast.kind(clause) == NodeKind::CatchClause &&
         builder.ast.get<payload::CatchClause>(clause).body == block.owner;
}

// A var may share the name of a catch parameter that is a plain identifier, not one bound by a
// pattern.
bool catch_parameter_is_identifier(const SemanticBuilder& builder, ScopeId scope) {
  const NodeId clause = builder.scope(scope).owner;
  // Only the catch-clause visitor gives catch-parameter flags; anything else is left alone.
  if (builder.ast.kind(clause) != NodeKind::CatchClause) return true;
  const NodeId parameter = builder.ast.get<payload::CatchClause>(clause).parameter;
  return parameter && builder.ast.kind(parameter) == NodeKind::BindingIdentifier;
}

void report(SemanticBuilder& builder, const RedeclarationCheck& check, NodeId first,
            SymbolFlags first_flags) {
  report_redeclaration(builder, builder.text(check.name), check.node, first, first_flags);
}

}  // namespace

// Makes the lookup key from the name's text; callers that already hold a Name use the overload
// below.
RedeclarationCheck redeclaration_check_for(const SemanticBuilder& builder,
                                           const DeclarationPlan& plan, ast::StrId name,
                                           NodeId node) {
  return redeclaration_check_for(builder, plan, name, Name::of(builder.text(name)), node);
}

// Collects what check_redeclaration compares against, without changing the builder. The symbols
// found are those in the tables at the time of this call.
RedeclarationCheck redeclaration_check_for(const SemanticBuilder& builder,
                                           const DeclarationPlan& plan, ast::StrId name,
                                           const Name& text, NodeId node) {
  const SemanticTables& tables = builder.tables;
  RedeclarationCheck check;
  check.route = plan.route;
  check.table = plan.table;
  check.target = plan.target;
  check.hoist_scope = plan.target;
  // Members of the module's own table are matched against the vars hoisted in the program scope
  // instead of the plan's target. Only the Member route reads `hoist_scope` in
  // check_redeclaration.
  const bool module_table =
      tables.module_context && plan.table == tables.module_context->member_table;
  if (plan.route == DeclarationRoute::Member && module_table) check.hoist_scope = kProgramScope;
  check.flags = plan.flags;
  check.excludes = plan.excludes;
  check.name = name;
  check.node = node;
  check.scope_candidate = plan.scoped_candidate;
  if (plan.route != DeclarationRoute::DefaultExport && plan.table) {
    const SymbolId member = lookup_member_symbol(tables, plan.table, text);
    // A symbol reachable both by scope and by member table is kept as the scoped candidate only,
    // so that one clash is not compared twice.
    if (member != plan.scoped_candidate) check.member_candidate = member;
  }
  // A default export is compared through its stored node and flags rather than a symbol, hence the
  // separate explicit candidate.
  if (plan.target == kProgramScope && tables.module_context &&
      tables.module_context->default_export_symbol) {
    const auto meaning = tables.declaration_meanings.find(ScopedName{kProgramScope, text});
    if (meaning != tables.declaration_meanings.end() && meaning->second.default_declared) {
      check.has_explicit_candidate = true;
      check.explicit_node = meaning->second.default_node;
      check.explicit_flags = meaning->second.default_flags;
    }
  }
  return check;
}

void check_redeclaration(SemanticBuilder& builder, const RedeclarationCheck& check) {
  // Tested before the name's text is fetched, so a disabled check costs no lookup.
  if (!builder.check_options.has(Check::Redeclaration)) return;
  check_redeclaration(builder, check, Name::of(builder.text(check.name)));
}

// Works in steps: the symbols already holding the name, then vars hoisted through the scope, then
// either the scopes a var passes or the parameters around a body. The first conflict ends the
// check, except for repeated parameters.
void check_redeclaration(SemanticBuilder& builder, const RedeclarationCheck& check,
                         const Name& name) {
  if (!builder.check_options.has(Check::Redeclaration)) return;
  SemanticTables& tables = builder.tables;
  const ast::Ast& ast = builder.ast;
  const bool typescript = ast::is_typescript(ast.lang);
  const SymbolFlags flags = check.flags;
  const SymbolFlags excludes = check.excludes;
  const ScopeId target = check.target;
  using Mode = ConflictCandidate::Mode;

  // Each source below adds at most one candidate, so three slots are enough.
  ConflictCandidate candidates[3];
  int count = 0;
  if (check.scope_candidate) {
    candidates[count++] = {Mode::WholeSymbol, target, {}, 0, check.scope_candidate};
  }
  if (check.member_candidate && check.member_candidate != check.scope_candidate &&
      check.route != DeclarationRoute::DefaultExport) {
    // On the Scoped route a member symbol counts only by its declarations in the target scope. If
    // it was declared solely in other scopes, candidate_info returns nothing and the loop passes
    // over it.
    const Mode mode =
        check.route == DeclarationRoute::Scoped ? Mode::DeclarationsInScope : Mode::WholeSymbol;
    candidates[count++] = {mode, target, {}, 0, check.member_candidate};
  }
  if (check.has_explicit_candidate) {
    candidates[count++] = {Mode::Explicit, {}, check.explicit_node, check.explicit_flags, {}};
  }

  bool reported = false;
  for (int i = 0; i < count; ++i) {
    const ConflictCandidate& candidate = candidates[i];
    const std::optional<CandidateInfo> info = candidate_info(tables, candidate);
    if (!info) continue;
    const SymbolFlags other = info->flags;
    // An explicit candidate has a null symbol, for which declaration_conflicts returns false.
    // Skipping the call when neither side is exported loses nothing, as its summary catches up on
    // the next call.
    const bool export_mismatch = typescript && ((flags | other) & kExported) &&
                                 declaration_conflicts(tables, target, flags, candidate.symbol);
    // Holds in both orders: an import after a value and a value after an import.
    const bool import_against_value =
        !typescript && target == kProgramScope && ast.source_type == ast::SourceType::Module &&
        (((other & kValue) && (flags & kImport)) || ((flags & kValue) && (other & kImport)));
    const bool class_function = typescript && (flags & (kFunction | kClass)) &&
                                (other & (kFunction | kClass)) &&
                                class_function_conflict(tables, candidate, flags, other);
    if (export_mismatch || import_against_value || (other & excludes) || class_function) {
      report(builder, check, info->node, other);
      return;
    }
    // Reached only if `excludes` did not already match. The loop goes on after this report, and
    // `reported` then keeps the later steps from reporting the same name again.
    if ((flags & kParameter) && (other & kParameter) && duplicate_parameter_reported(builder)) {
      report(builder, check, info->node, other);
      reported = true;
    }
  }
  if (reported) return;

  // In `{ var x; let x; }` the var is bound in the var scope, not in the block, so no candidate
  // above shows it; the hoisted map of the block does.
  if (excludes & kVarLike) {
    const ScopeId hoist = check.route == DeclarationRoute::Member ? check.hoist_scope : target;
    if (hoist) {
      const auto& hoisted = tables.hoisted_var_map(hoist);
      const auto it = hoisted.find(name);
      // An entry whose index lies beyond the declarations table, or whose declaration has no
      // symbol, is not a conflict.
      if (it != hoisted.end() && it->second.index() < tables.declarations.size()) {
        const Declaration& declaration = tables.declaration(it->second);
        if (declaration.symbol) {
          report(builder, check, declaration.node, declaration.flags);
          return;
        }
      }
    }
  }

  if (flags & kVarLike) {
    // Parameters do not hoist through blocks, so the walk below is not for them.
    if (flags & (kParameter | kCatchParameter)) return;
    // A var passes the scopes between its own and its var scope.
    for (ScopeId scope = builder.current_scope; scope && scope != target;
         scope = builder.scope(scope).parent) {
      const auto& map = tables.binding_map(scope);
      const auto it = map.find(name);
      // `continue` still moves to the parent scope. For `{ let x; { var x; } }` the inner block
      // has no entry and the outer one gives the conflict. The target itself is left out, as the
      // candidates covered it.
      if (it == map.end()) continue;
      const Symbol& symbol = tables.symbol(it->second);
      // `kVarLike` is masked out because a var may repeat another var-like binding.
      if (symbol.flags & (kValue & ~kVarLike)) {
        report(builder, check, first_declaration_node(tables, it->second), symbol.flags);
        return;
      }
      // `catch ([e]) { var e; }` is reported, while `catch (e) { var e; }` is allowed.
      if ((symbol.flags & kCatchParameter) && !catch_parameter_is_identifier(builder, scope)) {
        report(builder, check, first_declaration_node(tables, it->second), symbol.flags);
        return;
      }
    }
    return;
  }

  // A lexical declaration in a function body or catch body may not take a parameter's name.
  const Scope& scope = builder.scope(target);
  // Parameters live in the parent of the body's scope, so the candidates for the target miss them:
  // `function f(a) { let a; }` and `catch (e) { let e; }` are caught here.
  if ((scope.kind == ScopeKind::FunctionBody || is_catch_body_scope(builder, target)) &&
      scope.parent) {
    const auto& map = tables.binding_map(scope.parent);
    const auto it = map.find(name);
    if (it != map.end()) {
      const Symbol& symbol = tables.symbol(it->second);
      // Another kind of binding in the parent scope may be shadowed, so only parameters that the
      // declaration also excludes count.
      if ((symbol.flags & (kParameter | kCatchParameter)) && (symbol.flags & excludes)) {
        report(builder, check, first_declaration_node(tables, it->second), symbol.flags);
      }
    }
  }
}

// Tells whether a new declaration with `flags` shares a meaning with earlier ones in `scope` that
// differ from it in being exported or not. After a local `interface A` the local side is 2;
// `export class A` has meaning 3, and 3 & 2 is a conflict. An exported interface beside a local
// const gives 1 & 2 = 0, which is none.
bool declaration_conflicts(SemanticTables& tables, ScopeId scope, SymbolFlags flags,
                           SymbolId symbol) {
  const uint8_t meaning = meaning_class(flags);
  if (!symbol || (flags & (kExportedDefault | kAlias)) || meaning == 0) return false;
  // The summary is kept per symbol and scope, so repeated checks read each declaration once. A
  // declaration already taken in is not read again: a later change to its flags or scope would not
  // show.
  ExportMeaningSummary& summary = tables.export_meanings[{symbol, scope}];
  take_new_declarations(tables, symbol, summary.seen, [&](const Declaration& declaration) {
    if (declaration.scope != scope || (declaration.flags & (kExportedDefault | kAlias))) return;
    uint8_t& side = (declaration.flags & kExported) ? summary.exported : summary.local;
    side |= meaning_class(declaration.flags);
  });
  // The new declaration is compared with the opposite side: exported against local, local against
  // exported.
  return ((flags & kExported) ? summary.local : summary.exported) & meaning;
}

CandidateInfo conflict_candidate_info(const SemanticTables& tables,
                                      const ConflictCandidate& candidate) {
  switch (candidate.mode) {
    case ConflictCandidate::Mode::WholeSymbol:
      return {tables.symbol(candidate.symbol).flags,
              first_declaration_node(tables, candidate.symbol)};
    case ConflictCandidate::Mode::DeclarationsInScope: {
      const std::optional<CandidateInfo> info = candidate_info(tables, candidate);
      // Callers of this function must know that the scope holds a declaration; candidate_info is
      // the variant that allows for none.
      if (!info) fatal("a scoped conflict candidate has a declaration in that scope");
      return *info;
    }
    case ConflictCandidate::Mode::Explicit: return {candidate.flags, candidate.node};
  }
  fatal("unknown conflict candidate mode");
}

// Depends on which side is new: a new class must itself be non-ambient, while a new function needs
// a non-ambient class among the candidate's declarations.
bool class_function_conflict(SemanticTables& tables, const ConflictCandidate& candidate,
                             SymbolFlags flags, SymbolFlags candidate_flags) {
  if (flags & kClass) return !(flags & kAmbient) && (candidate_flags & kFunction);
  // The flags are tested first, so a summary is made only for candidates that hold a class. Merged
  // flags cannot tell which declaration was ambient, so the declarations themselves are asked.
  return (flags & kFunction) && (candidate_flags & kClass) &&
         has_non_ambient_class_declaration(tables, candidate);
}

bool has_non_ambient_class_declaration(SemanticTables& tables, const ConflictCandidate& candidate) {
  const auto non_ambient_class = [](SymbolFlags flags) {
    return (flags & kClass) && !(flags & kAmbient);
  };
  // An explicit candidate has no symbol to look up, so its own flags decide.
  if (candidate.mode == ConflictCandidate::Mode::Explicit) {
    return non_ambient_class(candidate.flags);
  }
  const bool whole = candidate.mode == ConflictCandidate::Mode::WholeSymbol;
  // A null scope in the key stands for the whole symbol and keeps that summary apart from those
  // for single scopes.
  ClassDeclarationSummary& summary =
      tables.class_declarations[{candidate.symbol, whole ? ScopeId{} : candidate.scope}];
  take_new_declarations(tables, candidate.symbol, summary.seen,
                        [&](const Declaration& declaration) {
                          if ((whole || declaration.scope == candidate.scope) &&
                              non_ambient_class(declaration.flags)) {
                            // Once set, this stays set, as later calls look only at new
                            // declarations.
                            summary.non_ambient = true;
                          }
                        });
  return summary.non_ambient;
}

// `symbol` must be a real symbol with a first declaration; neither is tested here.
NodeId first_declaration_node(const SemanticTables& tables, SymbolId symbol) {
  return tables.declaration(tables.symbol(symbol).first_declaration).node;
}

}  // namespace zarn::semantic
