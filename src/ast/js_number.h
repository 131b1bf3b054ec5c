#pragma once

#include <cstddef>

namespace zarn::ast {

// The longest text: a sign, "0.00000" and 17 digits.
inline constexpr size_t kMaxJsNumberLength = 25;

// Writes ECMAScript's Number::toString of a finite value into `buffer`, which has room for
// kMaxJsNumberLength bytes, and returns the end of the text.
char* write_js_number(char* buffer, double value);

}  // namespace zarn::ast
