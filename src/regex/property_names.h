// The Unicode property names and values that \p{...} and \P{...} may name.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zarn::regex {

// A sorted list of ASCII names, compared byte by byte and case-sensitively, a name that begins
// another sorting first; the names stand end to end in one text.
struct PropertyNameTable {
  std::string_view text;
  // Where each name ends in `text`; the next begins there.
  std::span<const uint16_t> ends;

  template <size_t N>
  constexpr PropertyNameTable(const char (&names)[N], std::span<const uint16_t> ends)
      : text(names, N - 1), ends(ends) {}

  size_t size() const { return ends.size(); }
  std::string_view name(size_t index) const {
    const size_t start = index == 0 ? 0 : ends[index - 1];
    return text.substr(start, ends[index] - start);
  }
  bool contains(std::string_view name) const;
};

// General_Category values, by long name and alias.
extern const PropertyNameTable kGeneralCategoryValues;
// The values of Script and of Script_Extensions.
extern const PropertyNameTable kScriptValues;
// Binary properties, by long name and alias.
extern const PropertyNameTable kBinaryProperties;
// Binary properties of strings, which only the v flag allows.
extern const PropertyNameTable kPropertiesOfStrings;

}  // namespace zarn::regex
