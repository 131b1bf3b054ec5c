// The operators and other byte enumerations of payloads, each with `text_of` and `is_valid`, and
// for binary and logical operators `precedence_of`.

#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "ast/precedence.h"

namespace zarn::ast {

#define VALUE(Member, text, ...) Member,
#define ZARN_PAYLOAD_ENUM(Name, values) enum class Name : uint8_t { values };
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
#undef VALUE

#define VALUE(Member, text, ...) text,
#define ZARN_PAYLOAD_ENUM(Name, values)                            \
  inline constexpr std::string_view k##Name##Texts[] = {values};   \
  constexpr bool is_valid(Name value) {                            \
    return static_cast<size_t>(value) < std::size(k##Name##Texts); \
  }                                                                \
  constexpr std::string_view text_of(Name value) {                 \
    return k##Name##Texts[static_cast<size_t>(value)];             \
  }
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
#undef VALUE

// The precedence of the expression that the operator makes.
#define VALUE(Member, text, precedence) Precedence::precedence,
#define ZARN_PAYLOAD_ENUM(Name, values)
#define ZARN_OPERATOR_ENUM(Name, values)                         \
  inline constexpr Precedence k##Name##Precedences[] = {values}; \
  constexpr Precedence precedence_of(Name value) {               \
    return k##Name##Precedences[static_cast<size_t>(value)];     \
  }
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
#undef VALUE

inline constexpr ImportPhase kNoImportPhase{255};

static_assert(std::size(kBinaryOperatorTexts) == 22 && std::size(kAssignmentOperatorTexts) == 16);

}  // namespace zarn::ast
