// Tables of types: each row gives a source, then the diagnostics of parsing it, the tree built
// ("fail" after a hard error) and where the parse stopped when that was before the end
// (" rest@N"), as parsed_type writes them.

#pragma once

#include "support/gtest_helpers.h"
#include "support/parsed_type.h"

namespace zarn::testing {

inline void expect_types(TypeEntry entry, DumpOptions options, std::initializer_list<Case> cases) {
  expect_cases([&](std::string_view source) { return parsed_type(source, entry, options); }, cases);
}

}  // namespace zarn::testing
