// The expression walk: the meaning and flags of each reference, the order of the walk, the scopes
// of arrow functions, the property assignment sites of TypeScript code, chains of any length, and
// the early errors of expressions.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;

// One line per reference, in the order recorded: its name, meaning, flags and scope.
std::string references(std::string_view source, parser::ParseFlags flags = kScript) {
  WalkCase walk(source, flags);
  // Indexed by the numeric value of the reference's meaning, so the words must stay in the order
  // of that enum.
  constexpr std::string_view kMeanings[] = {"value", "type", "namespace", "typeof", "any"};
  std::string out;
  for (const Reference& reference : walk.tables().references) {
    out.append(walk.builder().text(reference.name)).append(" ");
    out.append(kMeanings[static_cast<uint8_t>(reference.meaning)]).append(" ");
    out.append(std::to_string(reference.flags)).append(" @");
    // Scope ids count from 1, and the root scope prints as @1.
    out.append(std::to_string(reference.scope.raw)).append("\n");
  }
  return out;
}

// The flags are bits: `x += 1` reads and writes, 1 | 2 = 3. Parentheses do not hide a target. In a
// destructuring pattern the names bound are written, while a computed key such as k and a default
// such as e are read.
TEST(Expressions, ReferenceMeaningsAndFlags) {
  // Flags: 1 read, 2 written, 3 both; 0 neither.
  expect_cases(
      [](std::string_view source) { return references(source); },
      {
          {"x = 1;", "x value 2 @1\n"},
          {"x += 1; x ||= 1;", "x value 3 @1\nx value 3 @1\n"},
          {"x++; --y;", "x value 3 @1\ny value 3 @1\n"},
          {"(x) = 1; ((y)) += 1;", "x value 2 @1\ny value 3 @1\n"},
          {"delete x; delete (y); typeof z;", "x value 0 @1\ny value 0 @1\nz value 1 @1\n"},
          // Writing a member reads its object.
          {"a.b = 1; a[k] = 1; a.b++;", "a value 1 @1\na value 1 @1\nk value 1 @1\na value 1 @1\n"},
          {"delete a.b;", "a value 1 @1\n"},
          {"[a, , ...b] = c;", "a value 2 @1\nb value 2 @1\nc value 1 @1\n"},
          {"({ a, b: [c], [k]: d = e, ...f } = g);",
           "a value 2 @1\nc value 2 @1\nk value 1 @1\nd value 2 @1\ne value 1 @1\n"
           "f value 2 @1\ng value 1 @1\n"},
          {"a = b = c;", "a value 2 @1\nb value 2 @1\nc value 1 @1\n"},
      });
  // Names in type position carry flags 0, and so do both sides of an assignment inside a declared
  // namespace. A cast around a target adds a type reference without turning the write into a read.
  expect_cases([](std::string_view source) { return references(source, kTsScript); },
               {
                   // Type wrappers keep a target a target.
                   {"(a as T) = 1; (b satisfies U) = 1; c! = 1; (<V>d) = 1;",
                    "a value 2 @1\nT type 0 @1\nb value 2 @1\nU type 0 @1\nc value 2 @1\n"
                    "V type 0 @1\nd value 2 @1\n"},
                   {"f<T>(a); new g<U>(b); h<V>;",
                    "f value 1 @1\nT type 0 @1\na value 1 @1\ng value 1 @1\nU type 0 @1\n"
                    "b value 1 @1\nh value 1 @1\nV type 0 @1\n"},
                   // Ambient code uses no values.
                   {"declare namespace N { x = y; }", "x value 0 @2\ny value 0 @2\n"},
               });
}

TEST(Expressions, WalkOrder) {
  // Recorded from left to right whatever the operator precedence, with a callee before its
  // arguments and a computed key before its value. Plain member names like .b make no reference.
  // In the method e the name f is recorded in scope 2, the method's own.
  expect_cases(
      [](std::string_view source) { return references(source); },
      {
          {"a + b * c - d;", "a value 1 @1\nb value 1 @1\nc value 1 @1\nd value 1 @1\n"},
          {"a.b(c)[d](e).f;", "a value 1 @1\nc value 1 @1\nd value 1 @1\ne value 1 @1\n"},
          {"a ? b : c ?? d;", "a value 1 @1\nb value 1 @1\nc value 1 @1\nd value 1 @1\n"},
          {"t`${a}${b}`; `${c}`;", "t value 1 @1\na value 1 @1\nb value 1 @1\nc value 1 @1\n"},
          {"new A(...b, c); import(d, e);",
           "A value 1 @1\nb value 1 @1\nc value 1 @1\nd value 1 @1\ne value 1 @1\n"},
          {"({ [a]: b, c, ...d, e() { f; } });",
           "a value 1 @1\nb value 1 @1\nc value 1 @1\nd value 1 @1\nf value 1 @2\n"},
          {"a?.b.c?.(d); (e, f);", "a value 1 @1\nd value 1 @1\ne value 1 @1\nf value 1 @1\n"},
      });
}

// The kind, parent, strictness and arguments boundary of each scope after the program's own.
std::string scopes(std::string_view source, parser::ParseFlags flags = kScript) {
  WalkCase walk(source, flags);
  std::string out;
  // Starts at 1 to leave out the first scope, the program's. Ids are one more than indexes, hence
  // the index + 1 printed below, which makes the numbers match the parent column.
  for (uint32_t index = 1; index < walk.builder().scope_count(); ++index) {
    const Scope& scope = walk.builder().scope(ScopeId::of_index(index));
    out += std::to_string(index + 1) + " " + std::to_string(static_cast<int>(scope.kind)) + "<" +
           std::to_string(scope.parent.raw) + " " +
           std::string(ast::fmt_node_kind(walk.ast().kind(scope.owner)));
    if (scope.strict) out += " strict";
    if (scope.arguments_boundary) out += " argb";
    out += "\n";
  }
  return out;
}

// An arrow with a braced body has a single scope: in `() => () => { { } }` the body braces add
// none, and scope 4 belongs to the inner block. A directive in the body makes the arrow's scope
// itself strict. No arrow shows argb, since arrows have no arguments object of their own.
TEST(Expressions, ArrowFunctionScopes) {
  // Kinds: 2 function, 3 block, 9 type parameters.
  expect_cases([](std::string_view source) { return scopes(source); },
               {
                   {"() => 1;", "2 2<1 ArrowFunctionExpression\n"},
                   {"() => { 'use strict'; };", "2 2<1 ArrowFunctionExpression strict\n"},
                   {"() => () => { { } };",
                    "2 2<1 ArrowFunctionExpression\n3 2<2 ArrowFunctionExpression\n"
                    "4 3<3 BlockStatement\n"},
                   {"'use strict'; async (a) => a;", "2 2<1 ArrowFunctionExpression strict\n"},
               });
  // The type parameters get a scope inside the arrow's, so the arrow is scope 2 and they are scope
  // 3 with parent 2.
  expect_cases(
      [](std::string_view source) { return scopes(source, kTsScript); },
      {{"<T,>() => 1;", "2 2<1 ArrowFunctionExpression\n3 9<2 TsTypeParameterDeclaration\n"}});
  // The parameters and the body are walked in the arrow's scope.
  EXPECT_EQ(references("(a = b) => c;"), "b value 1 @2\nc value 1 @2\n");
}

// The export state must not leak into the arrow's body. If it did, the two inner t constants, or
// an inner t and the exported one, would meet in the module's table and be reported as duplicates.
TEST(Expressions, ArrowFunctionsAreNotExported) {
  // Names declared in the body of an exported arrow are not exports of the module.
  expect_reports(
      kModule,
      {{"export const f = () => { const t = 1; }; export const g = () => { const t = 2; };", ""},
       {"export const f = () => { const t = 1; }; export const t = 2;", ""}});
}

// Each property assignment site: the target's text and the function-level and block scopes.
std::string property_sites(std::string_view source, parser::ParseFlags flags = kTsScript) {
  WalkCase walk(source, flags);
  std::string out;
  for (const PropertyAssignmentSite& site : walk.tables().property_assignment_sites) {
    // The span indexes the same text that was parsed, so the slice is the target as written,
    // parentheses included.
    const ast::Span span = walk.ast().span(site.target);
    out += std::string(source.substr(span.start, span.size())) + " " +
           std::to_string(site.function_scope.raw) + " " + std::to_string(site.block_scope.raw) +
           "\n";
  }
  return out;
}

TEST(Expressions, PropertyAssignmentSites) {
  // A site needs a plain `=` and a target made of a name with fixed keys. Hence f['x'] counts,
  // whereas f[a].b, `+=` and this.x do not. In `if (a) { for (;;) f.x = 1; }` the if block is
  // scope 2 and the loop scope 3, so the site reads 1 3. Within the initializer of o both scopes
  // are 0, but inside the arrow they are set again.
  expect_cases([](std::string_view source) { return property_sites(source); },
               {
                   {"f.x = 1; f.a.b = 1; f['x'] = 1; (f).y = 1;",
                    "f.x 1 1\nf.a.b 1 1\nf['x'] 1 1\n(f).y 1 1\n"},
                   {"f[a].b = 1; (0, f).x = 1; f.x += 1; f?.x; this.x = 1; f = 1;", ""},
                   // The scopes of the code around the site: function, then block.
                   {"function g() { f.x = 1; { f.y = 1; } }", "f.x 2 2\nf.y 2 3\n"},
                   {"if (a) { for (;;) f.x = 1; }", "f.x 1 3\n"},
                   {"const o = { m: f.x = 1 }; () => { f.y = 1; };", "f.x 0 0\nf.y 2 2\n"},
                   {"namespace N { f.x = 1; }", "f.x 2 2\n"},
               });
  // In a module the top level is scope 2, below the root, so both numbers are 2 and not 1.
  EXPECT_EQ(property_sites("f.x = 1;", kTsModule), "f.x 2 2\n");
  // The same assignment in a JavaScript module records nothing.
  EXPECT_EQ(property_sites("f.x = 1;", kModule), "");
}

TEST(Expressions, ChainsOfAnyLengthAreWalkedInALoop) {
  // Should stay even: the last link added is then number 99,999, which is odd and appends `.b`. An
  // even last link would append `(c)`, leaving a call as the assignment target.
  constexpr int kLinks = 100'000;
  std::string sum = "a0";
  std::string members = "a";
  for (int i = 1; i < kLinks; ++i) {
    sum.append(" + a").append(std::to_string(i));
    members += i % 2 ? ".b" : "(c)";
  }
  WalkCase walk(sum + ";" + members + " = 1;", kModule);
  const auto& recorded = walk.tables().references;
  // The sum gives 100,000 names. The member chain gives a plus one c for each even i from 2 to
  // 99,998, that is 1 + 49,999 = 50,000. The total is asserted first because the lines below index
  // into the list.
  ASSERT_EQ(recorded.size(), kLinks + kLinks / 2);
  EXPECT_EQ(walk.builder().text(recorded[0].name), "a0");
  EXPECT_EQ(walk.builder().text(recorded[kLinks - 1].name),
            std::string("a").append(std::to_string(kLinks - 1)));
  // The second statement starts right after the sum's names. Its innermost object a comes first,
  // then the argument of the first call.
  EXPECT_EQ(walk.builder().text(recorded[kLinks].name), "a");
  EXPECT_EQ(walk.builder().text(recorded[kLinks + 1].name), "c");
  EXPECT_EQ(walk.report(), "");
  // Each node entered on the way down must have been left again, even in chains this long.
  EXPECT_TRUE(walk.builder().node_path.empty());
}

TEST(Expressions, SuperCalls) {
  constexpr std::string_view kUseArrow =
      " | help: Use an arrow function instead of a regular function to inherit the 'super' "
      "binding\n";
  const std::string use_arrow(kUseArrow);
  const std::string message = "'super()' is only valid in a constructor of a derived class @ ";
  // What counts is the function around the call. Arrows are looked through, and a computed key of
  // an inner class belongs to the outer constructor. Fields, static blocks, methods, nested
  // functions and an object's constructor() method do not qualify. The advice to add an extends
  // clause appears when the place is right but the class has no parent. The closing true goes with
  // expected texts that include the help.
  expect_reports(
      kScript,
      {
          {"class A extends B { constructor() { super(); } }", ""},
          {"class A extends B { constructor() { () => super(); } }", ""},
          {"class A extends B { constructor() { class C { [super()] = 1; } } }", ""},
          {"class A { constructor() { super(); } }",
           message +
               "`super()` | help: Add an 'extends' clause to the class or remove the 'super()' "
               "call\n"},
          {"class A extends B { m() { super(); } }", message + "`super()`" + use_arrow},
          {"class A extends B { x = super(); }", message + "`super()`" + use_arrow},
          {"class A extends B { static { super(); } }", message + "`super()`" + use_arrow},
          {"class A extends B { constructor() { function f() { super(); } } }",
           message + "`super()`" + use_arrow},
          {"({ constructor() { super(); } });", message + "`super()`" + use_arrow},
      },
      true);
}

TEST(Expressions, AwaitPlacement) {
  constexpr std::string_view kAwait =
      "Await expressions are only allowed within async functions and at the top level of modules";
  const std::string outside = std::string(kAwait) + " @ `await x`\n";
  // A computed class key is evaluated in the enclosing async function, so await is fine there, but
  // a static block has its own rule and message. Parameter defaults are refused even though the
  // function is async, and so are those of a plain arrow nested in one.
  expect_reports(kModule,
                 {
                     {"await x;", ""},
                     {"async function f() { await x; } async () => await x;", ""},
                     {"async function f() { class C { [await x] = 1; } }", ""},
                     {"async function f() { (a = await x) => a; }",
                      "Await expression is not allowed in formal parameters @ `await x`\n"},
                     {"class C { static { await x; } }",
                      "Cannot use await in class static initialization block @ `await x`\n"},
                     {"async function f(a = await x) {}",
                      "Await expression is not allowed in formal parameters @ `await x`\n"},
                 });
  // A namespace body or an enum member is not the top level of the module, although nothing but
  // the module surrounds it.
  expect_reports(kTsModule,
                 {{"namespace N { await x; }", outside}, {"enum E { A = await x }", outside}});
}

TEST(Expressions, YieldPlacement) {
  const std::string outside = "A yield expression is only allowed in a generator body @ `yield`\n";
  // Mirrors the rules for await: a nested generator has its own body, a computed class key belongs
  // to the generator around it, and parameter defaults are refused.
  expect_reports(kScript, {
                              {"function* g() { yield; yield* a; }", ""},
                              {"function* g() { function* h() { yield; } }", ""},
                              {"function* g() { class C { [yield] = 1; } }", ""},
                              {"function* g(a = yield) {}",
                               "Yield expression is not allowed in formal parameters @ `yield`\n"},
                          });
  // A namespace in a function is misplaced as well.
  expect_reports(kTsScript, {{"function* g() { namespace N { yield; } }",
                              outside +
                                  "A namespace declaration is only allowed at the top level of a "
                                  "namespace or module @ `namespace N { yield; }`\n"}});
}

TEST(Expressions, DuplicateProto) {
  // Identifier and string keys count when they have the `key: value` form. Shorthand, computed
  // keys, methods and accessors do not, and a nested object starts its own count. With three
  // entries there are two reports, and both point back to the first one.
  expect_reports(
      kScript,
      {
          {"({ __proto__: 1, '__proto__': 2, __proto__: 3 });",
           "Duplicate '__proto__' property in object literal @ `'__proto__': 2` | first defined "
           "here @ `__proto__: 1`\n"
           "Duplicate '__proto__' property in object literal @ `__proto__: 3` | first defined "
           "here @ `__proto__: 1`\n"},
          {"({ __proto__, __proto__: 1 }); ({ ['__proto__']: 1, __proto__: 2 });", ""},
          {"({ __proto__() {}, __proto__: 1, get __proto__() {} });", ""},
          {"({ __proto__: 1, a: { __proto__: 2 } });", ""},
      });
}

TEST(Expressions, AssignmentsToEvalAndArguments) {
  const std::string message = "Cannot assign to 'eval' or 'arguments' in strict mode @ ";
  // Sloppy code may assign to both names. In strict code an assignment or pattern reports just the
  // identifier, while an update reports the whole expression, as in `eval++`. Property names and
  // longer names such as evaluate are left alone.
  expect_reports(kScript,
                 {
                     {"eval = 1; arguments++; [eval] = a;", ""},
                     {"'use strict'; eval = 1; arguments += 1;",
                      message + "`eval`\n" + message + "`arguments`\n"},
                     {"'use strict'; eval++; --arguments;",
                      message + "`eval++`\n" + message + "`--arguments`\n"},
                     {"'use strict'; [eval] = a; ({ b: arguments } = c); [...eval] = d;",
                      message + "`eval`\n" + message + "`arguments`\n" + message + "`eval`\n"},
                     {"'use strict'; ({ eval = 1 } = a); [arguments = 1] = b;",
                      message + "`eval`\n" + message + "`arguments`\n"},
                     {"'use strict'; eval.x = 1; a.eval = 1; evaluate = 1;", ""},
                 });
  // A module is strict without a directive.
  expect_reports(kModule, {{"eval = 1;", message + "`eval`\n"}});
}

TEST(Expressions, PrivateNamesInIn) {
  // The name may be declared after its use, as static #x is here, and may come from an outer
  // class, as for the class B inside A. Having a different private name does not help.
  expect_reports(kScript,
                 {
                     {"class A { #x; m(o) { return #x in o; } }", ""},
                     {"class A { m(o) { return #x in o; } static #x() {} }", ""},
                     {"class A { #x; m() { class B { n(o) { #x in o; } } } }", ""},
                     {"class A { #y; m(o) { #x in o; } }",
                      "Private field '#x' must be declared in an enclosing class @ `#x`\n"},
                 });
}

TEST(Expressions, WithoutChecksTheTablesAreTheSame) {
  const std::string_view source =
      "'use strict'; eval = 1; ({ __proto__: 1, __proto__: 2 }); class A { m() { super(); } } "
      "async () => { await x; }; f.x = 1; delete y; 010;";
  WalkCase checked(source, kTsScript);
  WalkCase unchecked(source, kTsScript, CheckOptions{0});
  // Makes sure that the source really does trigger checks; without this the comparison below would
  // prove little.
  EXPECT_NE(checked.report(), "");
  EXPECT_EQ(unchecked.report(), "");
  // Turning the checks off may silence reports but must not change what is recorded.
  EXPECT_EQ(dump_semantic_tables(unchecked.builder()), dump_semantic_tables(checked.builder()));
  // The one site is `f.x = 1`, recorded with the checks off as well.
  EXPECT_EQ(unchecked.tables().property_assignment_sites.size(), 1u);
}

}  // namespace
}  // namespace zarn::testing
