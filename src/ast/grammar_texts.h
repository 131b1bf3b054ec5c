// The texts that the printer writes as they are stored, checked to be what a lexer reads back as
// one token of the intended kind: names, the spellings of numbers and strings, the raw texts of
// template pieces and the bodies and flags of regular expressions.

#pragma once

#include <optional>
#include <string_view>

namespace zarn::ast::grammar {

// Whether the text is an IdentifierName without escapes.
bool is_identifier_name(std::string_view text);

enum class WordClass : uint8_t {
  Plain,
  // A reserved word, which no reference, binding or label may be.
  Reserved,
  // Reserved in strict code only.
  StrictReserved,
};
WordClass word_class(std::string_view name);

struct NumberSpelling {
  bool valid = false;
  // A legacy octal literal or a decimal one with a leading zero, which strict code forbids.
  bool legacy = false;
};
// Whether the text is exactly one numeric literal that is no BigInt.
NumberSpelling check_number_spelling(std::string_view text);

// Whether the digits of a BigInt, with their separators left out as the printer leaves them out,
// make a BigInt literal once an "n" follows.
bool is_bigint_digits(std::string_view digits);

struct StringSpelling {
  bool valid = false;
  // A legacy octal escape or \8 or \9, which strict code forbids.
  bool legacy_escape = false;
};
// Whether the text is exactly one string literal, quotes included.
StringSpelling check_string_spelling(std::string_view text);

// Whether the text reads back as one template piece between its delimiters. Only a tagged
// template may hold an escape that is not valid.
bool is_template_piece(std::string_view raw, bool tagged);

// What is wrong with a regular expression literal of this body and these flags; nothing when it
// reads back as one.
std::optional<std::string_view> regexp_problem(std::string_view pattern, std::string_view flags);

bool has_line_terminator(std::string_view text);

// Whether the text is one name of a JSX tag: an identifier that may hold '-' after its first
// character and may begin with '#', without escapes.
bool is_jsx_name(std::string_view text);

// Whether the text is one JSX attribute string, quotes included: JSX strings have no escapes, so
// the quote that opens one closes it.
bool is_jsx_string(std::string_view text);

// Whether the text holds a lone surrogate, which only an escape can write.
bool has_lone_surrogate(std::string_view text);

}  // namespace zarn::ast::grammar
