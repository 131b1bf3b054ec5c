// What the alias pass finds, kept in lists and reported once the pass is done, so that the order
// of the reports follows the lists and not the maps the pass probes.

#pragma once

#include <cstdint>
#include <vector>

#include "ast/ids.h"
#include "semantic/tables.h"

namespace zarn::semantic {

enum class ExportFindingKind : uint8_t { NotDefined, NotLocal, Duplicate, Conflict };

struct ExportFinding {
  ExportFindingKind kind;
  ast::NodeId specifier{};
  // NotDefined and NotLocal: the exported local name.
  ast::StrId name{};
  // Duplicate and Conflict: the earlier export or the declaration it clashes with.
  ast::NodeId other{};
};

enum class AliasFindingKind : uint8_t { Redeclaration, TypeOnlyExport };

struct AliasFinding {
  AliasFindingKind kind;
  // Redeclaration: the name, the redeclaring node, the first declaration's node and flags.
  ast::StrId name{};
  ast::NodeId redeclared{};
  ast::NodeId first{};
  SymbolFlags first_flags = 0;
  // TypeOnlyExport: the import alias and the type-only export it reaches.
  ast::NodeId alias{};
  ast::NodeId type_only_export{};
};

struct AliasPassFindings {
  std::vector<ExportFinding> exports;
  std::vector<AliasFinding> aliases;
};

}  // namespace zarn::semantic
