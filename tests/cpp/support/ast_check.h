#pragma once

#include <stdexcept>
#include <string>

#include "parser/parse.h"

namespace zarn::testing {

// Fails a test and crashes a fuzz target alike.
inline void require(bool holds, std::string_view what) {
  if (!holds) throw std::logic_error(std::string(what));
}

// Checks what every reader of a parse result relies on, over all nodes, reachable or not.
void check_parse_result(const parser::ParseResult& result);

}  // namespace zarn::testing
