// Class escapes: \d, \s, \w and their complements, and \p{...} and \P{...} with the Unicode
// property names and values they may name.

#include "ast/unicode.h"
#include "regex/pattern_reader.h"
#include "regex/property_names.h"

namespace zarn::regex {
namespace {

bool is_property_name_character(uint8_t c) { return ast::is_ascii_letter(c) || c == '_'; }
bool is_property_value_character(uint8_t c) {
  return is_property_name_character(c) || ast::is_decimal_digit(c);
}

// The longest run of such characters at the position, which it passes.
std::string_view read_run(PatternReader& reader, bool (*belongs)(uint8_t)) {
  const size_t start = reader.position();
  while (reader.peek() != kEnd && belongs(reader.byte_ahead(0))) reader.skip(1);
  return reader.text().substr(start, reader.position() - start);
}

// The table of values for "name=value".
const PropertyNameTable* values_of(std::string_view property) {
  if (property == "General_Category" || property == "gc") return &kGeneralCategoryValues;
  if (property == "Script" || property == "sc" || property == "Script_Extensions" ||
      property == "scx") {
    return &kScriptValues;
  }
  return nullptr;
}

// Inside the braces of \p or \P, up to the '}'; whether the property is one of strings.
std::optional<bool> read_property(PatternReader& reader) {
  const size_t start = reader.position();
  const std::string_view property = read_run(reader, is_property_name_character);
  if (!property.empty() && reader.eat('=')) {
    const PropertyNameTable* values = values_of(property);
    const std::string_view value = read_run(reader, is_property_value_character);
    if (values == nullptr || !values->contains(value)) return std::nullopt;
    return false;
  }
  reader.move_to(start);
  const std::string_view value = read_run(reader, is_property_value_character);
  if (kGeneralCategoryValues.contains(value) || kBinaryProperties.contains(value)) return false;
  if (reader.mode().unicode_sets && kPropertiesOfStrings.contains(value)) return true;
  return std::nullopt;
}

}  // namespace

bool PropertyNameTable::contains(std::string_view name) const {
  size_t low = 0;
  size_t high = size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = this->name(middle).compare(name);
    if (order == 0) return true;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

std::optional<bool> read_class_escape(PatternReader& reader) {
  const char32_t c = reader.peek();
  if (c == kEnd) return std::nullopt;
  reader.advance();
  if (std::u32string_view(U"dDsSwW").find(c) != std::u32string_view::npos) return false;
  if ((c != 'p' && c != 'P') || !reader.eat('{')) return std::nullopt;
  const std::optional<bool> of_strings = read_property(reader);
  // The complement of a set of strings is not a class.
  if (!of_strings || !reader.eat('}') || (c == 'P' && *of_strings)) return std::nullopt;
  return of_strings;
}

}  // namespace zarn::regex
