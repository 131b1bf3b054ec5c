/*
 * Numbers the lexer's errors and holds their texts, both expanded from lex_errors.def in the same
 * order, so that a code's value is the index of its texts.
 */
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace zarn::parser {

enum class [[nodiscard]] LexErrorCode : uint8_t{
#define ZARN_LEX_ERROR(Code, message, help) Code,
#include "parser/lexer/lex_errors.def"
#undef ZARN_LEX_ERROR
    None = 255,
};

constexpr bool failed(LexErrorCode code) { return code != LexErrorCode::None; }

struct MessageTexts {
  std::string_view message;
  // Empty when there is none.
  std::string_view help;
};

inline constexpr MessageTexts kLexErrorTexts[] = {
#define ZARN_LEX_ERROR(Code, message, help) {message, help},
#include "parser/lexer/lex_errors.def"
#undef ZARN_LEX_ERROR
};
static_assert(std::size(kLexErrorTexts) == 21);

// Only for a code that failed() accepts: None would index entry 255 of a table of 21.
constexpr std::string_view lex_error_message(LexErrorCode code) {
  return kLexErrorTexts[static_cast<size_t>(code)].message;
}
constexpr std::string_view lex_error_help(LexErrorCode code) {
  return kLexErrorTexts[static_cast<size_t>(code)].help;
}

}  // namespace zarn::parser
