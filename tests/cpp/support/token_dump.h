#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/lexer/lexer.h"

namespace zarn::testing {

struct LexOptions {
  // Try the fast scanners before the full ones, as the parser does.
  bool fast = true;
  // Scan every token as the inside of a JSX tag.
  bool jsx = false;
  bool module = false;
};

struct LexedSource {
  // With the Eof, unless an error came first.
  std::vector<parser::Token> tokens;
  std::vector<ast::Comment> comments;
  std::vector<ast::Span> legacy_comments;
  parser::LexErrorCode error = parser::LexErrorCode::None;
  ast::Span error_span;

  bool operator==(const LexedSource&) const = default;
};

// Scans a whole source. In place of a parser, it re-scans a '/' as a regular expression at the
// start and after '=', '(' or ',', and a '}' that closes a substitution as a template chunk.
LexedSource lex_source(std::string_view source, LexOptions options = {});

// The same, having required that the fast and the full scanners agree.
LexedSource lex_both_ways(std::string_view source, LexOptions options = {});

// The tokens before the Eof as `Kind@start-end`, each followed by its flags (`^` line break before,
// `\` escape, `!` invalid escape) and by `=value` if it has one; then `error code@start-end`.
std::string dump_tokens(std::string_view source, LexOptions options = {});

}  // namespace zarn::testing
