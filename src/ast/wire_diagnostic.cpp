/*
 * Computes the size of diagnostic records and writes them. The sizes serve to allocate the result
 * before anything is written, so the size functions and the writer must change together: a sum
 * that is too small makes WireWriter abort, one too large leaves bytes unwritten.
 */
#include "ast/wire_diagnostic.h"

namespace zarn::ast {
namespace {

void write_text(WireWriter& writer, std::string_view text) {
  writer.write_u32(wire_u32(text.size(), "byte sequence length exceeds u32"));
  writer.write_array(text);
}

void write_span(WireWriter& writer, Span span) {
  writer.write_u32(span.start);
  writer.write_u32(span.end);
}

}  // namespace

uint64_t wire_diagnostic_size(const Diagnostic& diagnostic) {
  // The fixed part is 1 + 4 + 4 + 4 + 1 + 4 = 18 bytes, and a label's is 12. Message "bad" with
  // one label "x" and no help takes 18 + 3 + 12 + 1 = 34.
  uint64_t size = 18 + diagnostic.message.size();
  if (diagnostic.help) size += 4 + diagnostic.help->size();
  for (const DiagnosticLabel& label : diagnostic.labels) size += 12 + label.text.size();
  return size;
}

uint64_t wire_diagnostics_size(std::span<const Diagnostic> diagnostics) {
  uint64_t size = 0;
  for (const Diagnostic& diagnostic : diagnostics) size += wire_diagnostic_size(diagnostic);
  return size;
}

void write_diagnostics(std::span<const Diagnostic> diagnostics, WireWriter& writer,
                       Utf16OffsetCursor& cursor) {
  for (const Diagnostic& diagnostic : diagnostics) {
    writer.write_u8(static_cast<uint8_t>(diagnostic.severity));
    write_span(writer, cursor.translate(diagnostic.span));
    write_text(writer, diagnostic.message);
    // Help that is present but empty still writes 1 here, then a zero length.
    writer.write_u8(diagnostic.help.has_value());
    if (diagnostic.help) write_text(writer, *diagnostic.help);
    writer.write_u32(wire_u32(diagnostic.labels.size(), "diagnostic label count exceeds u32"));
    for (const DiagnosticLabel& label : diagnostic.labels) {
      write_span(writer, cursor.translate(label.span));
      write_text(writer, label.text);
    }
  }
}

}  // namespace zarn::ast
