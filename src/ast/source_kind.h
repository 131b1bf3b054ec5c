// The enumerations that JavaScript sees. Their order is the numbering inside the option words.

#pragma once

#include <array>
#include <cstdint>

namespace zarn::ast {

// Pairs a member's name with its string value, which is what `text_of` returns.
struct EnumMember {
  const char* name;
  const char* value;
};

// Each member array must follow the order of its enumeration, because `text_of` uses the
// enumerator's number as the index without a range check.
enum class SourceType : uint8_t { Module, Script, CommonJs, Unambiguous };
inline constexpr std::array<EnumMember, 4> kSourceTypeMembers{{
    {"Module", "module"},
    {"Script", "script"},
    {"CommonJs", "commonjs"},
    {"Unambiguous", "unambiguous"},
}};

enum class Lang : uint8_t { Js, Ts, Jsx, Tsx, Dts };
inline constexpr std::array<EnumMember, 5> kLangMembers{{
    {"Js", "js"},
    {"Ts", "ts"},
    {"Jsx", "jsx"},
    {"Tsx", "tsx"},
    {"Dts", "dts"},
}};

enum class CommentMode : uint8_t { All, None };
inline constexpr std::array<EnumMember, 2> kCommentModeMembers{{
    {"All", "all"},
    {"None", "none"},
}};

constexpr const char* text_of(SourceType type) {
  return kSourceTypeMembers[static_cast<size_t>(type)].value;
}
constexpr const char* text_of(Lang lang) { return kLangMembers[static_cast<size_t>(lang)].value; }

// Ts, Tsx and Dts count as TypeScript. The test excludes rather than lists, so a new Lang member
// would count too unless it is added here.
constexpr bool is_typescript(Lang lang) { return lang != Lang::Js && lang != Lang::Jsx; }
constexpr bool has_jsx(Lang lang) { return lang == Lang::Jsx || lang == Lang::Tsx; }

}  // namespace zarn::ast
