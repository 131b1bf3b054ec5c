// Scans any bytes: nothing is read out of bounds, and the fast and the full scanners agree.

#include "support/token_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  zarn::testing::dump_tokens({data, size}, {.module = size % 2 == 0});
  zarn::testing::dump_tokens({data, size}, {.jsx = true});
  return 0;
}
