// From the spelling of a token to its value.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ast/escapes.h"
#include "parser/lexer/token.h"

namespace zarn::parser {

using ast::Escape;
using ast::parse_hex_digits;
using ast::parse_unicode_escape_body;

// Replaces `out` by the name with its escapes decoded. The lexer has accepted `name`.
void unescape_identifier(std::string_view name, std::string& out);

// Replaces `out` by the WTF-8 value of the text between a string's or template chunk's delimiters.
void unescape_string(std::string_view text, std::string& out);

// Replaces `out` by the raw text of a template piece: its spelling, with each CR LF and each lone
// CR read as one LF.
void normalize_template_line_ends(std::string_view text, std::string& out);

// The nearest double, ties to even, for the text of a Decimal, Hex, Octal or Binary token.
double numeric_literal_value(TokenKind kind, std::string_view text);

}  // namespace zarn::parser
