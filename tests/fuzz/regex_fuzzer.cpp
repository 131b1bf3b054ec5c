// Validates any bytes as a regular-expression literal: the flags are the bytes after the last '/',
// the pattern the bytes before it. Nothing is read out of bounds, nothing recurses without bound.

#include <string_view>

#include "regex/regex.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  const std::string_view input(data, size);
  const size_t slash = input.rfind('/');
  if (slash == std::string_view::npos) {
    zarn::regex::regex_literal_is_valid(input, "");
    zarn::regex::regex_literal_is_valid(input, "v");
    return 0;
  }
  zarn::regex::regex_literal_is_valid(input.substr(0, slash), input.substr(slash + 1));
  return 0;
}
