// The bytes that a JSON string of a source map holds escaped.

#pragma once

#include <cstddef>
#include <cstdint>

#include "ast/byte_scan.h"

namespace zarn::codegen {

// '"', '\\' and the control characters.
inline ast::ByteMatches needs_json_escape(ast::ByteBlock b) {
  return (b < 0x20) | (b == '"') | (b == '\\');
}

// The letter of the two-byte escape of a byte, or 0 for a control character that takes six bytes,
// such as "\u0001", and for a byte that needs no escape.
constexpr char json_escape_letter(uint8_t byte) {
  switch (byte) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

// The bytes that its escape adds to a byte.
constexpr size_t json_escape_growth(uint8_t byte) {
  if (json_escape_letter(byte) != 0) return 1;
  return byte < 0x20 ? 5 : 0;
}

}  // namespace zarn::codegen
