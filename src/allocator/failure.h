// The two ways in which the library gives up.

#pragma once

#include <stdexcept>
#include <string_view>

namespace zarn {

// Writes `text` to stderr and aborts. Only for broken invariants that no input can reach.
[[noreturn, gnu::cold]] void fatal(std::string_view text);

// A size limit that a huge input can reach. It abandons the call but leaves the process alive.
struct LimitError : std::length_error {
  using std::length_error::length_error;
};

// Throws a LimitError; out of line, so that the callers' hot paths stay small.
[[noreturn, gnu::cold]] void limit_exceeded(const char* text);

}  // namespace zarn
