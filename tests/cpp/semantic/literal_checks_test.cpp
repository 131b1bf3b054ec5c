// The strict-mode checks of numeric literals and the checks of `delete`.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

// The digits decide the message: `010` and `07` count as octal, while an 8 or 9, as in `08` and
// `019.5`, makes the literal a decimal with a leading zero. Sloppy code accepts both forms.
TEST(LiteralChecks, NumbersInStrictCode) {
  const auto octal = [](std::string_view literal) {
    return "Octal literals are not allowed in strict mode @ `" + std::string(literal) +
           "` | help: Use the 0o prefix for octal literals (e.g., 0o77), or a decimal equivalent\n";
  };
  const auto leading_zero = [](std::string_view literal) {
    return "Decimals with leading zeros are not allowed in strict mode @ `" + std::string(literal) +
           "` | help: Remove the leading zero, or use 0o for octal, 0x for hex, or 0b for binary "
           "notation\n";
  };
  // The trailing `true` goes with expected texts that have a help part. The last row shows that a
  // directive inside a function is enough to make its literals strict.
  expect_reports(kScript,
                 {
                     {"010; 08; 019.5;", ""},
                     {"'use strict'; 010;", octal("010")},
                     {"'use strict'; 08; 019.5;", leading_zero("08") + leading_zero("019.5")},
                     {"'use strict'; 0; 0.5; 0x10; 0o10; 0b1; 1e10; 0n;", ""},
                     {"function f() { 'use strict'; return 07; }", octal("07")},
                 },
                 true);
  // Module code is strict without a directive, and a numeric property key is checked like a
  // literal in an expression.
  expect_reports(kModule, {{"({ 010: a });", octal("010")}}, true);
  // Literal types name no numbers.
  expect_reports(kTsModule, {{"let a: 010 | -08;", ""}});
}

// Parentheses are seen through, so `((x))` still counts as a variable, but the sequence `(0, x)`
// yields a value and is accepted. Reports quote the whole `delete` expression.
TEST(LiteralChecks, Delete) {
  const std::string variable = "Deleting a variable in strict mode is not allowed @ ";
  const std::string private_member = "Private properties cannot be deleted @ ";
  expect_reports(
      kScript, {
                   {"delete x; delete x.y; delete x[y];", ""},
                   {"'use strict'; delete x; delete ((x));",
                    variable + "`delete x`\n" + variable + "`delete ((x))`\n"},
                   {"'use strict'; delete x.y; delete x[y]; delete a?.b; delete (0, x);", ""},
                   {"class A { #y; m() { delete this.#y; delete this?.#y; delete (this.#y); } }",
                    private_member + "`delete this.#y`\n" + private_member + "`delete this?.#y`\n" +
                        private_member + "`delete (this.#y)`\n"},
               });
}

}  // namespace
}  // namespace zarn::testing
