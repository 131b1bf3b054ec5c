// Which symbol each reference resolves to, per scope kind, with the per-symbol reference lists.
// Every case also checks that the specialised and the general walks agree (resolve_case.h).

#include "semantic/resolve_case.h"

namespace zarn::testing {
namespace {

TEST(ResolveScopes, BlocksFunctionsClassesCatchWith) {
  expect_cases([](std::string_view source) { return resolved(source, kScript); },
               {
                   // A block's binding shadows the outer one; an undeclared name stays unresolved.
                   {"var x; { let x; x; } x; y;",
                    "x@16 value -> x@13\n"
                    "x@21 value -> x@4\n"
                    "y@24 value -> -\n"
                    "refs x@4: r1\n"
                    "refs x@13: r0\n"},
                   {"function f(a) { var b; return a + b + f + g; }",
                    "a@30 value -> a@11\n"
                    "b@34 value -> b@20\n"
                    "f@38 value -> f@9\n"
                    "g@42 value -> -\n"
                    "refs f@9: r2\n"
                    "refs a@11: r0\n"
                    "refs b@20: r1\n"},
                   {"class C { m() { return C; } } C;",
                    "C@23 value -> C@6\n"
                    "C@30 value -> C@6\n"
                    "refs C@6: r0 r1\n"},
                   {"try {} catch (e) { e; } e;",
                    "e@19 value -> e@14\n"
                    "e@24 value -> -\n"
                    "refs e@14: r0\n"},
                   // `with` scopes bind nothing: names inside resolve as outside.
                   {"var o; with (o) { x; o; }",
                    "o@13 value -> o@4\n"
                    "x@18 value -> -\n"
                    "o@21 value -> o@4\n"
                    "refs o@4: r0 r2\n"},
                   // Globals stay unresolved and keep their value-use flags.
                   {"x = 1; x; x++;",
                    "x@0 value -> - flags 2\n"
                    "x@7 value -> -\n"
                    "x@10 value -> - flags 3\n"},
               });
}

TEST(ResolveScopes, ArgumentsStopsAtTheFunction) {
  expect_cases([](std::string_view source) { return resolved(source, kScript); },
               {
                   // The walk ends at the function's scope, whatever an outer scope declares.
                   {"function f() { arguments; } var arguments; arguments;",
                    "arguments@15 value -> -\n"
                    "arguments@43 value -> arguments@32\n"
                    "refs arguments@32: r1\n"},
                   // An arrow function is no boundary: the walk goes on to the enclosing function.
                   {"var f = () => arguments; function g() { return () => arguments; }",
                    "arguments@14 value -> -\n"
                    "arguments@53 value -> -\n"},
                   // The function expression's own name is hidden from its `arguments`.
                   {"(function arguments() { return arguments; });", "arguments@31 value -> -\n"},
                   // Only the exact name is stopped.
                   {"var argumentsX; function f() { argumentsX; }",
                    "argumentsX@31 value -> argumentsX@4\n"
                    "refs argumentsX@4: r0\n"},
               });
}

}  // namespace
}  // namespace zarn::testing
