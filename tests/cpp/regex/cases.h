#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "regex/regex.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {

// For each of no flag (Annex B), u and v: "y" when the pattern is valid, "n" when not; "ynn" is
// valid only in Annex B mode.
inline std::string validity_by_mode(std::string_view pattern) {
  std::string validity;
  for (const std::string_view flags : {"", "u", "v"}) {
    validity += regex::regex_literal_is_valid(pattern, flags) ? 'y' : 'n';
  }
  return validity;
}

// Rows of pattern and validity_by_mode.
inline void expect_validity(std::initializer_list<Case> cases) {
  expect_cases(validity_by_mode, cases);
}

// Rows of pattern and "y" or "n", with these flags.
inline void expect_validity_with(std::string_view flags, std::initializer_list<Case> cases) {
  expect_cases(
      [flags](std::string_view pattern) {
        return regex::regex_literal_is_valid(pattern, flags) ? "y" : "n";
      },
      cases);
}

}  // namespace zarn::testing
