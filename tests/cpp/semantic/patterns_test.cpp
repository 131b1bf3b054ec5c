// Patterns, parameters, decorators, identifier references and member expressions: the scopes that
// decorators are evaluated in, and the early errors of single names and member accesses.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;

// The name and scope kind of each reference, in the order recorded.
std::string reference_scopes(std::string_view source, parser::ParseFlags flags) {
  WalkCase walk(source, flags);
  std::string out;
  for (const Reference& reference : walk.tables().references) {
    // The number after `<` is the raw id of the parent scope. The root is scope 1 with parent 0,
    // so `a in 0<0` is a reference made in the root, and `a in 5<1` one made in a class scope
    // directly under it. The kinds are printed as enumerator values, so reordering `ScopeKind`
    // changes the expected strings.
    out += std::string(walk.builder().text(reference.name)) + " in " +
           std::to_string(static_cast<int>(walk.builder().scope(reference.scope).kind)) + "<" +
           std::to_string(walk.builder().scope(reference.scope).parent.raw) + "\n";
  }
  return out;
}

// The name, meaning and flags of each reference, in the order recorded.
std::string references(std::string_view source, parser::ParseFlags flags) {
  WalkCase walk(source, flags);
  // Indexed by the numeric value of the reference's meaning, so the order and number of names here
  // must match that enumeration.
  constexpr std::string_view kMeanings[] = {"value", "type", "namespace", "typeof", "any"};
  std::string out;
  for (const Reference& reference : walk.tables().references) {
    out += std::string(walk.builder().text(reference.name)) + " " +
           std::string(kMeanings[static_cast<uint8_t>(reference.meaning)]) + " " +
           std::to_string(reference.flags) + "\n";
  }
  return out;
}

// In the last row the outer class is scope 2 and its method scope 3, so `5<3` shows that `a` is
// evaluated in the inner class; in the outer one it would print `5<1`.
TEST(Patterns, DecoratorScopes) {
  // Kinds: 0 root, 2 function, 5 class, 6 class decorator.
  expect_cases([](std::string_view source) { return reference_scopes(source, kTsScript); },
               {
                   // A class declaration's decorators run before the class exists.
                   {"@a class C {}", "a in 0<0\n"},
                   // A class expression's see its name, each in a scope of its own.
                   {"(@a @b class C {});", "a in 6<2\nb in 6<2\n"},
                   // A member's and a parameter's see the class.
                   {"class C { @a m(@b p) {} @c x; }", "a in 5<1\nb in 5<1\nc in 5<1\n"},
                   {"class C { m() { return class { @a n() {} }; } }", "a in 5<3\n"},
               });
  // Scope 1 is the root and scope 2 the class, which makes the decorator's scope number 3. It is
  // not strict although class code is, and its var scope is the root rather than a scope of its
  // own.
  WalkCase walk("(@a class C {});", kTsScript);
  const Scope& decorator = walk.builder().scope(ScopeId{3});
  EXPECT_EQ(decorator.kind, ScopeKind::ClassDecorator);
  EXPECT_EQ(decorator.var_scope, kRootScope);
  EXPECT_EQ(decorator.strict, 0);
}

// The same distinction shows in the body scopes of functions: a parameter `{ [k]: b }` gives the
// body a scope of its own, `{ b: [c] }` does not. The nested rows check that the search goes down
// through rest elements, arrays and property values.
TEST(Patterns, PatternsThatHoldExpressions) {
  // Whether the parameter pattern of `function f(P) {}` holds a default value or a computed key.
  expect_cases(
      [](std::string_view pattern) {
        const std::string source = "function f(" + std::string(pattern) + ") {}";
        const SemanticCase parsed(source);
        const ast::NodeId parameter = parsed.first(ast::NodeKind::FormalParameter);
        // Only the parameter's target, the binding pattern itself, is handed to the check.
        const ast::NodeId target =
            parsed.ast().get<ast::payload::FormalParameter>(parameter).target;
        return std::string(pattern_has_expression(parsed.ast(), target) ? "yes" : "no");
      },
      {
          {"a", "no"},
          {"{ a: [b], ...c }", "no"},
          {"[a, , ...b]", "no"},
          {"{ [k]: v }", "yes"},
          {"[a = 1]", "yes"},
          {"[...[{ a = 1 }]]", "yes"},
          {"{ a: { b: [c = 1] } }", "yes"},
      });
}

// Names that a pattern binds, here `v` and `r`, are declarations and so do not appear. The
// annotation `T` comes before the parameter's own default `x`, as in the source, while the default
// `w` inside the pattern comes before both.
TEST(Patterns, ParameterEntries) {
  // Decorators, the pattern, its defaults and the type annotation of each parameter, in order.
  EXPECT_EQ(references("class C { m(@d { [k]: v = w }: T = x, ...[r = y]: U) {} }", kTsScript),
            "d value 1\nk value 1\nw value 1\nT type 0\nx value 1\ny value 1\nU type 0\n");
  expect_reports(
      kTsScript,
      {
          {"class C { constructor(private a, readonly b = 1, @d public c?: T) {} }", ""},
          {"class C { constructor(private constructor) {} }",
           "A parameter property cannot be named 'constructor' @ `private constructor`\n"},
          {"class C { constructor(public { a }, protected [b]) {} }",
           "A parameter property must use an identifier binding @ `public { a }`\n"
           "A parameter property must use an identifier binding @ `protected [b]`\n"},
      });
}

TEST(Patterns, ComputedKeysOfPatternsInTypesNameValues) {
  // Nothing in a function type is evaluated, so neither the key `k` nor the default `w` carries
  // the flag 1 that value references have in the previous test.
  EXPECT_EQ(references("type F = ({ [k]: v = w }: T) => void;", kTsScript),
            "k typeof 0\nw type 0\nT type 0\n");
}

// An arrow function has no `arguments` of its own, so the initializer's ban reaches into it, while
// a `function` expression brings its own and is accepted. A computed key is evaluated outside the
// initializer, so there `arguments` is that of `f`.
TEST(Patterns, ArgumentsInClassInitializers) {
  const std::string message =
      "'arguments' is not allowed in class field initializers or static blocks @ `arguments`\n";
  expect_reports(kScript, {
                              {"class A { x = arguments; }", message},
                              {"class A { static { arguments; } }", message},
                              {"class A { x = () => arguments; }", message},
                              {"class A { x = function () { arguments; }; }", ""},
                              {"function f() { class A { [arguments] = 1; } }", ""},
                              {"function f() { arguments; } class B { m() { arguments; } }", ""},
                          });
}

// Arrow functions take over the permission of the code around them; a plain `function` does not,
// even as an object's property value or inside a method. A computed class key is judged by the
// code around the class: `[super.x]` is accepted when the class stands in a method of `A`, and
// rejected at the top of a script.
TEST(Patterns, SuperProperties) {
  const std::string message = "'super' property access is not allowed in this context @ ";
  expect_reports(kScript,
                 {
                     {"class A { m() { super.x; } static n() { super['y']; } }", ""},
                     {"({ m() { super.x; }, get y() { return super.y; } });", ""},
                     {"class A { x = super.y; static { super.z; } w = () => super.v; }", ""},
                     {"class A { m() { class B { [super.x] = 1; } } }", ""},
                     {"class A { [super.x] = 1; }", message + "`super.x`\n"},
                     {"function f() { super.x; }", message + "`super.x`\n"},
                     {"({ f: function () { super.x; } });", message + "`super.x`\n"},
                     {"class A { m() { function f() { super.x; } } }", message + "`super.x`\n"},
                     {"super.x;", message + "`super.x`\n"},
                 });
  expect_reports(kModule, {{"super.x = 1;", message + "`super.x`\n"}});
}

// A private name may be used before its declaration, as in the second row, so a use can only be
// judged once the whole class body is known. Inner classes see the names of outer ones, and a
// public `x` does not declare `#x`. Access through `super` is an error even when the name is
// declared, and that report quotes the whole member expression instead of the name.
TEST(Patterns, PrivateNamesOfMembers) {
  const std::string undeclared =
      "Private field '#x' must be declared in an enclosing class @ `#x`\n";
  expect_reports(
      kScript, {
                   {"class A { #x; m() { this.#x; } }", ""},
                   {"class A { m() { this.#x; } #x = 1; }", ""},
                   {"class A { #x; m() { class B { n(o) { o.#x; } } } }", ""},
                   {"class A { static #s() {} m() { A.#s(); } get #g() {} n() { this.#g; } }", ""},
                   {"class A { x; m() { this.#x; } }", undeclared},
                   {"class A { m() { this.#x = 1; } }", undeclared},
                   {"class A extends B { #x; m() { super.#x; } }",
                    "Private fields cannot be accessed on 'super' @ `super.#x`\n"},
               });
  // An overload signature and its implementation share one private name, so the pair is no
  // duplicate.
  expect_reports(kTsScript, {{"class A { #m(): void; #m() {} n() { this.#m(); } }", ""}});
}

}  // namespace
}  // namespace zarn::testing
