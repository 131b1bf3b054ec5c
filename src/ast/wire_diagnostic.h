// The WireDiagnostic records that end both result Buffers:
//
//   u8 severity, u32 start, u32 end, text message, u8 has help, [text help],
//   u32 label count, and for each label: u32 start, u32 end, text
//
// A text is a u32 length and that many bytes of UTF-8. Offsets are in UTF-16 units.

#pragma once

#include <span>

#include "ast/diagnostic.h"
#include "ast/utf16_offsets.h"
#include "ast/wire_writer.h"

namespace zarn::ast {

uint64_t wire_diagnostic_size(const Diagnostic& diagnostic);
uint64_t wire_diagnostics_size(std::span<const Diagnostic> diagnostics);

// The count for a result's header.
inline uint32_t wire_diagnostic_count(std::span<const Diagnostic> diagnostics) {
  return wire_u32(diagnostics.size(), "diagnostic count exceeds u32");
}

void write_diagnostics(std::span<const Diagnostic> diagnostics, WireWriter& writer,
                       Utf16OffsetCursor& cursor);

}  // namespace zarn::ast
