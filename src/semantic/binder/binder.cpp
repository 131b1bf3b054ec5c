// The binder's driver: block-function hoisting, the alias pass, and the reports of what the alias
// pass found, each under its own check.

#include "semantic/binder/binder.h"

#include <string>

#include "allocator/failure.h"
#include "semantic/binder/aliases.h"
#include "semantic/binder/findings.h"
#include "semantic/diagnostics.h"

namespace zarn::semantic {
namespace {

// When the options hold none of these bits, run_binder skips all reports. Each finding still tests
// its own check later, so a needless bit here costs only time, while a missing one would silence a
// check that is on.
constexpr uint64_t kAliasCheckBits = 0x1f0080000000;

// Serves two findings that differ only in wording: `already_declared` picks the message for two
// exports of one name, its opposite the one for an export that clashes with a declaration. The
// message names the public name, not the local one, which is why the node has to be an export
// specifier.
void report_duplicate_export(SemanticBuilder& builder, ast::NodeId specifier, ast::NodeId other,
                             bool already_declared) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(specifier) != ast::NodeKind::ExportSpecifier) {
    fatal(
        "internal error: entered unreachable code: namespace export aliases are export "
        "specifiers");
  }
  const ast::NodeId exported = ast.get<ast::payload::ExportSpecifier>(specifier).exported;
  const std::string_view name = node_name_text(ast, exported);
  push_semantic_diagnostic_owned(
      builder, ast.span(specifier),
      format_with_name(already_declared
                           ? "Export '{}' has already been declared"
                           : "Export declaration conflicts with exported declaration of '{}'",
                       name),
      {.labels = make_diagnostic_labels({{"the existing export is declared here", ast.span(other)},
                                         {"this export conflicts with it", ast.span(specifier)}})});
}

void report_import_alias_to_type_only_export(SemanticBuilder& builder, ast::NodeId alias,
                                             ast::NodeId type_only_export) {
  const ast::Ast& ast = builder.ast;
  push_semantic_diagnostic(
      builder, ast.span(alias),
      "An import alias cannot reference a declaration that was exported using 'export type'",
      {.labels = make_diagnostic_labels(
           {{"the declaration was exported as type-only here", ast.span(type_only_export)},
            {"this import alias references it here", ast.span(alias)}})});
}

// Each kind answers to one check and is dropped silently when that check is off. The kinds fill
// different fields: NotDefined and NotLocal carry the local name, Duplicate and Conflict the other
// node, so a case may read only what export_findings set for its kind.
void replay_export_finding(SemanticBuilder& builder, const ExportFinding& finding) {
  const CheckOptions checks = builder.check_options;
  // There is no default, so a new kind without a case here would go unreported.
  switch (finding.kind) {
    case ExportFindingKind::NotDefined:
      if (checks.has(Check::ExportOfUndeclaredName)) {
        report_export_not_defined(builder, builder.text(finding.name), finding.specifier);
      }
      return;
    case ExportFindingKind::NotLocal:
      if (checks.has(Check::NamespaceExportOfNonLocal)) {
        push_semantic_diagnostic_owned(
            builder, builder.ast.span(finding.specifier),
            format_with_name(
                "Cannot export '{}'. Only local declarations can be exported from a module",
                builder.text(finding.name)));
      }
      return;
    case ExportFindingKind::Duplicate:
      if (checks.has(Check::ExportedNameAlreadyExported)) {
        report_duplicate_export(builder, finding.specifier, finding.other, true);
      }
      return;
    case ExportFindingKind::Conflict:
      if (checks.has(Check::ExportConflictsWithDeclaration)) {
        report_duplicate_export(builder, finding.specifier, finding.other, false);
      }
      return;
  }
}

void replay_alias_finding(SemanticBuilder& builder, const AliasFinding& finding) {
  const CheckOptions checks = builder.check_options;
  switch (finding.kind) {
    case AliasFindingKind::Redeclaration:
      if (checks.has(Check::AliasRedeclaration)) {
        report_redeclaration(builder, builder.text(finding.name), finding.redeclared, finding.first,
                             finding.first_flags);
      }
      return;
    case AliasFindingKind::TypeOnlyExport:
      if (checks.has(Check::ImportAliasOfTypeOnlyExport)) {
        report_import_alias_to_type_only_export(builder, finding.alias, finding.type_only_export);
      }
      return;
  }
}

}  // namespace

// Hoisting comes first because it adds symbols and bindings that the alias pass must find, and
// because it renumbers declarations, which would upset ids taken earlier.
void run_binder(SemanticBuilder& builder) {
  hoist_block_functions(builder);
  builder.tables.annex_b_candidates.clear();
  // Runs whatever the checks are, since it also settles the public entries in the tables; only the
  // reporting below is optional.
  const AliasPassFindings findings = resolve_export_aliases(builder);
  if (!(builder.check_options.bits & kAliasCheckBits)) return;
  // All export findings are reported before the alias findings, so the diagnostics do not
  // interleave by source position.
  for (const ExportFinding& finding : findings.exports) replay_export_finding(builder, finding);
  for (const AliasFinding& finding : findings.aliases) replay_alias_finding(builder, finding);
}

}  // namespace zarn::semantic
