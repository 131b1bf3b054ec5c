/*
 * Ends the process or throws; neither function returns.
 */
#include "allocator/failure.h"

#include <cstdio>
#include <cstdlib>

namespace zarn {

void fatal(std::string_view text) {
  // The precision bounds the read, as a string_view need not end in a null.
  std::fprintf(stderr, "zarn: %.*s\n", static_cast<int>(text.size()), text.data());
  std::abort();
}

void limit_exceeded(const char* text) { throw LimitError(text); }

}  // namespace zarn
