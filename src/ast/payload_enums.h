// The operators and other byte enumerations of payloads, each with `text_of` and `is_valid`.

#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace zarn::ast {

#define VALUE(Member, text) Member,
#define ZARN_PAYLOAD_ENUM(Name, values) enum class Name : uint8_t { values };
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
#undef VALUE

#define VALUE(Member, text) text,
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

inline constexpr ImportPhase kNoImportPhase{255};

static_assert(std::size(kBinaryOperatorTexts) == 22 && std::size(kAssignmentOperatorTexts) == 16);

}  // namespace zarn::ast
