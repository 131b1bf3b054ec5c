// The FlatAstBuffer: a whole Ast and its diagnostics in one block of bytes.
//
//   header       a FlatAstHeader: the counts and lengths of what follows, the root, what the
//                source was parsed as and the length of its leading ASCII run
//   spans        two u32 per node, in UTF-16 units
//   kinds        one byte per node, padded to a multiple of 8
//   payloads     16 bytes per node; StrIds stay byte offsets
//   extra data
//   string store padded to a multiple of 4
//   comments     four u32 each: start and end in UTF-16 units, then in bytes
//   diagnostics  WireDiagnostic records

#pragma once

#include <cstddef>
#include <span>

#include "ast/ast.h"
#include "ast/diagnostic.h"
#include "ast/flat_ast_header.h"
#include "ast/utf16_offsets.h"

namespace zarn::ast {

uint64_t flat_ast_size(const Ast& ast, std::span<const Diagnostic> diagnostics);

// Writes every byte of `buffer`, whose size is flat_ast_size().
void write_flat_ast(const Ast& ast, std::span<const Diagnostic> diagnostics,
                    const Utf16OffsetTable& offsets, std::span<std::byte> buffer);

}  // namespace zarn::ast
