/*
 * Maps a node's kind to the sort of statement it is, in one switch that can run at compile time.
 * The result depends on the kind alone, so no node data is read, and anything outside the switch's
 * cases comes back as None.
 */
#pragma once

#include <cstdint>

#include "ast/node_kind.h"

namespace zarn::ast {

// None is zero, so a value-initialized category means no statement. Values follow the order of
// declaration, so a new enumerator renumbers those after it.
enum class StatementCategory : uint8_t {
  None,
  Block,
  Break,
  Continue,
  Debugger,
  DoWhile,
  Empty,
  Expression,
  ForIn,
  ForOf,
  For,
  If,
  Labeled,
  Return,
  Switch,
  Throw,
  Try,
  While,
  With,
  Declaration,
  Import,
  ExportNamed,
  ExportDefault,
  ExportAll,
  TsExportAssignment,
  TsNamespaceExport,
};
// Pins both ends of the run from 19 to 25: an enumerator inserted before or inside it stops the
// build. Swapping two between the ends, such as Import and ExportAll, would go unnoticed.
static_assert(StatementCategory::Declaration == StatementCategory{19} &&
              StatementCategory::TsNamespaceExport == StatementCategory{25});

// None for every kind that is not a statement.
constexpr StatementCategory statement_category(NodeKind kind) {
  using enum StatementCategory;
  // The case labels stay qualified because both enums have a TsExportAssignment; the bare names
  // are categories.
  switch (kind) {
    case NodeKind::BlockStatement: return Block;
    case NodeKind::BreakStatement: return Break;
    case NodeKind::ContinueStatement: return Continue;
    case NodeKind::DebuggerStatement: return Debugger;
    case NodeKind::DoWhileStatement: return DoWhile;
    case NodeKind::EmptyStatement: return Empty;
    case NodeKind::ExpressionStatement: return Expression;
    case NodeKind::ForInStatement: return ForIn;
    case NodeKind::ForOfStatement: return ForOf;
    case NodeKind::ForStatement: return For;
    case NodeKind::IfStatement: return If;
    case NodeKind::LabeledStatement: return Labeled;
    case NodeKind::ReturnStatement: return Return;
    case NodeKind::SwitchStatement: return Switch;
    case NodeKind::ThrowStatement: return Throw;
    case NodeKind::TryStatement: return Try;
    case NodeKind::WhileStatement: return While;
    case NodeKind::WithStatement: return With;
    // These kinds share one category. A Class or Function node yields Declaration wherever in the
    // tree it stands.
    case NodeKind::VariableDeclaration:
    case NodeKind::Class:
    case NodeKind::Function:
    case NodeKind::TsFunction:
    case NodeKind::TsTypeAliasDeclaration:
    case NodeKind::TsInterfaceDeclaration:
    case NodeKind::TsEnumDeclaration:
    case NodeKind::TsModuleDeclaration:
    case NodeKind::TsGlobalDeclaration:
    case NodeKind::TsImportEqualsDeclaration: return Declaration;
    case NodeKind::ImportDeclaration: return Import;
    case NodeKind::ExportNamedDeclaration: return ExportNamed;
    case NodeKind::ExportDefaultDeclaration: return ExportDefault;
    case NodeKind::ExportAllDeclaration: return ExportAll;
    case NodeKind::TsExportAssignment: return TsExportAssignment;
    case NodeKind::TsNamespaceExportDeclaration: return TsNamespaceExport;
    // A statement kind added to NodeKind without a case here silently becomes None.
    default: return None;
  }
}

}  // namespace zarn::ast
