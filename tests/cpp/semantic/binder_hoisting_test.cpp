// Block functions of sloppy code that the binder also binds in their var scope.

#include "semantic/binder_case.h"

namespace zarn::testing {
namespace {

std::string hoisted(std::string_view source, parser::ParseFlags flags = kScript) {
  return BinderCase(source, flags).hoisted();
}

// Which block functions get a var binding: `name@offset scope symbol` per hoisted one.
TEST(BinderHoisting, DecidesByTheLexicalDeclarationsOnThePathFromTheVarScope) {
  expect_cases([](std::string_view source) { return hoisted(source); },
               {
                   {"{ function f() {} }", "f@11 scope 1 s1\n"},
                   {"{ function f() {} function f() {} }", "f@11 scope 1 s1\nf@27 scope 1 s1\n"},
                   {"{ let f; { function f() {} } }", ""},
                   {"{ { function f() {} } let f; }", ""},
                   {"let f; { function f() {} }", ""},
                   {"{ let f; } { function f() {} }", "f@22 scope 1 s2\n"},
                   {"{ function f() {} } { let f; }", "f@11 scope 1 s2\n"},
                   {"{ class f {} { function f() {} } }", ""},
                   {"{ async function f() {} { function f() {} } }", ""},
                   {"{ function* f() {} { function f() {} } }", ""},
                   {"{ async function f() {} }", ""},
                   // A nested function starts from its own var scope.
                   {"let f; function g() { { function f() {} } }", "f@33 scope 2 s3\n"},
                   {"function g(f) { { function f() {} } }", ""},
                   {"function g() { var f; { function f() {} } }", "f@33 scope 2 s1\n"},
                   {"function g() { { function arguments() {} } }", ""},
                   {"{ function arguments() {} }", "arguments@11 scope 1 s1\n"},
                   {"try {} catch (f) { { function f() {} } }", "f@30 scope 1 s2\n"},
                   {"try {} catch ({ f }) { { function f() {} } }", ""},
                   {"if (c) function f() {}", "f@16 scope 1 s1\n"},
                   {"let f; if (c) function f() {}", ""},
                   {"{ function f() {} if (c) function f() {} }", "f@11 scope 1 s2\n"},
                   {"'use strict'; { function f() {} }", ""},
                   {"switch (x) { case 1: function f() {} }", "f@30 scope 1 s1\n"},
               });
  EXPECT_EQ(hoisted("{ function f() {} }", kModule), "");
}

// The var symbol, its declaration right after the block function's, the root binding and the
// class that joins the two bindings.
TEST(BinderHoisting, MakesAVarSymbolJoinedWithTheBlockFunction) {
  EXPECT_EQ(BinderCase("{ function f() {} } g;").dump({"scope 1", "symbol", "decl"}),
            "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | f=s1\n"
            "symbol s0 'f' 0x8000004 d0\n"
            "symbol s1 'f' 0x1 d1\n"
            "decl d0 s0 scope 2 BindingIdentifier@11 0x8000004\n"
            "decl d1 s1 scope 1 BindingIdentifier@11 0x1\n"
            "union s0 s1\n");
}

// A hoisted declaration that merges into an existing var lands after its function's declaration,
// and the var's first declaration becomes the earliest one; the further declarations and the
// hoisted-var map follow the new order.
TEST(BinderHoisting, RenumbersDeclarationsIntoSourceOrder) {
  EXPECT_EQ(BinderCase("{ function f() {} } { var f; }").dump({"scope", "symbol", "decl"}),
            "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | f=s1\n"
            "scope 2 Block parent 1 var 1 body 0 strict 0 argb 0 owner BlockStatement@0 | f=s0\n"
            "scope 3 Function parent 2 var 3 body 0 strict 0 argb 1 owner Function@2\n"
            "scope 4 Block parent 1 var 1 body 0 strict 0 argb 0 owner BlockStatement@20 | "
            "hoisted f=d2\n"
            "symbol s0 'f' 0x8000004 d0\n"
            "symbol s1 'f' 0x1 d1 d2\n"
            "decl d0 s0 scope 2 BindingIdentifier@11 0x8000004\n"
            "decl d1 s1 scope 1 BindingIdentifier@11 0x1\n"
            "decl d2 s1 scope 1 BindingIdentifier@26 0x1\n"
            "union s0 s1\n");
}

}  // namespace
}  // namespace zarn::testing
