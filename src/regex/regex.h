// Validation of regular-expression literals: their flags, and their patterns by the grammar of
// the mode that the flags choose (Annex B without u or v, Unicode with u, Unicode sets with v).

#pragma once

#include <string_view>

namespace zarn::regex {

// Whether a literal with this pattern, its source text between the slashes, and these flags is a
// valid regular expression. Which rule failed is not said.
bool regex_literal_is_valid(std::string_view pattern, std::string_view flags);

}  // namespace zarn::regex
