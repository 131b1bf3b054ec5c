// Classes and interfaces in the semantic walk: their scopes, what their members' keys refer to,
// the early errors of class bodies, and which private names the enclosing classes declare.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;
using ast::NodeKind;

TEST(Classes, Scopes) {
  WalkCase walk("class C extends B { static { var a; } m(b) {} } (class D {});", kScript);
  EXPECT_EQ(walk.report(), "");
  EXPECT_EQ(
      walk.dump({"scope"}),
      "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | C=s0\n"
      "scope 2 Class parent 1 var 1 body 0 strict 1 argb 0 owner Class@0\n"
      "scope 3 StaticBlock parent 2 var 3 body 0 strict 1 argb 1 owner StaticBlock@20 | a=s1\n"
      "scope 4 Function parent 2 var 4 body 0 strict 1 argb 1 owner Function@39 | b=s2\n"
      "scope 5 Class parent 1 var 1 body 0 strict 1 argb 0 owner Class@49 | D=s3\n");
  EXPECT_EQ(walk.dump({"ref"}),
            "ref r0 'B' scope 2 IdentifierReference@16 value flags 1 resolved -\n");
}

// Keys that are plain names refer to nothing; a computed key of a member that is only a type is
// a value named inside a type, not a use of it.
TEST(Classes, WhatMemberKeysReferTo) {
  WalkCase script("class C { [a]() {} [b] = c; 'd' = 1; e; static { f; } }", kScript);
  EXPECT_EQ(script.dump({"ref"}),
            "ref r0 'a' scope 2 IdentifierReference@11 value flags 1 resolved -\n"
            "ref r1 'b' scope 2 IdentifierReference@20 value flags 1 resolved -\n"
            "ref r2 'c' scope 2 IdentifierReference@25 value flags 1 resolved -\n"
            "ref r3 'f' scope 4 IdentifierReference@49 value flags 1 resolved -\n");
  WalkCase typescript(
      "abstract class C { declare [a]: T; abstract [b]: T; [c]: T; [d](): void; @e [f](): void; }",
      kTsScript);
  EXPECT_EQ(typescript.dump({"ref"}),
            "ref r0 'a' scope 2 IdentifierReference@28 typeof flags 0 resolved -\n"
            "ref r1 'T' scope 2 IdentifierReference@32 type flags 0 resolved -\n"
            "ref r2 'b' scope 2 IdentifierReference@45 typeof flags 0 resolved -\n"
            "ref r3 'T' scope 2 IdentifierReference@49 type flags 0 resolved -\n"
            "ref r4 'c' scope 2 IdentifierReference@53 value flags 1 resolved -\n"
            "ref r5 'T' scope 2 IdentifierReference@57 type flags 0 resolved -\n"
            "ref r6 'd' scope 2 IdentifierReference@61 typeof flags 0 resolved -\n"
            "ref r7 'e' scope 2 IdentifierReference@74 value flags 1 resolved -\n"
            "ref r8 'f' scope 2 IdentifierReference@77 value flags 1 resolved -\n");
}

TEST(Classes, Interfaces) {
  WalkCase walk("interface I<T> extends J<T> { a: T; [k]: T; 'b'(): void }", kTsScript);
  EXPECT_EQ(walk.report(), "");
  EXPECT_EQ(walk.dump({"symbol"}), "symbol s0 'I' 0x80 d0\nsymbol s1 'T' 0x200 d1\n");
  EXPECT_EQ(walk.dump({"ref"}),
            "ref r0 'J' scope 2 IdentifierReference@23 type flags 0 resolved -\n"
            "ref r1 'T' scope 2 IdentifierReference@25 type flags 0 resolved -\n"
            "ref r2 'T' scope 2 IdentifierReference@33 type flags 0 resolved -\n"
            "ref r3 'k' scope 2 IdentifierReference@37 typeof flags 0 resolved -\n"
            "ref r4 'T' scope 2 IdentifierReference@41 type flags 0 resolved -\n");
}

// A class's base is a value; its type arguments and the interfaces it implements are types.
TEST(Classes, Heritage) {
  WalkCase walk("class C<T> extends B<T> implements I<T> {}", kTsScript);
  EXPECT_EQ(walk.dump({"ref"}),
            "ref r0 'B' scope 2 IdentifierReference@19 value flags 1 resolved -\n"
            "ref r1 'T' scope 2 IdentifierReference@21 type flags 0 resolved -\n"
            "ref r2 'I' scope 2 IdentifierReference@35 type flags 0 resolved -\n"
            "ref r3 'T' scope 2 IdentifierReference@37 type flags 0 resolved -\n");
}

TEST(Classes, EarlyErrorsOfClassBodies) {
  expect_reports(
      kScript,
      {
          {"class A { constructor() {} m() {} constructor() {} 'constructor'() {} }",
           "A class can only have one constructor @ `constructor` | first constructor defined "
           "here @ `constructor`\n"
           "A class can only have one constructor @ `'constructor'` | first constructor defined "
           "here @ `constructor`\n"},
          {"class A { constructor() {} static constructor() {} }", ""},
          // A getter and a setter may share a private name, when both are static or neither is.
          {"class A { get #x() {} set #x(v) {} static get #y() {} static set #y(v) {} }", ""},
          {"class A { get #x() {} static set #x(v) {} }",
           "Duplicate private name '#x' @ `static set #x(v) {}` | first declared here @ `get #x() "
           "{}`\n"},
          {"class A { get #x() {} set #x(v) {} #x; #x() {} }",
           "Duplicate private name '#x' @ `#x;` | first declared here @ `get #x() {}`\n"
           "Duplicate private name '#x' @ `#x() {}` | first declared here @ `get #x() {}`\n"},
          {"class A { set #x(v) {} set #x(v) {} #y; static #z; }",
           "Duplicate private name '#x' @ `set #x(v) {}` | first declared here @ `set #x(v) {}`\n"},
          {"class A { static prototype = 1; static 'prototype'() {} }",
           "Classes may not have a static property named 'prototype' @ `prototype`\n"
           "Classes may not have a static property named 'prototype' @ `'prototype'`\n"},
          {"class A { static ['prototype'] = 1; prototype() {} static #prototype; }", ""},
      });
  expect_reports(
      kTsScript,
      {
          // TypeScript leaves constructors to the type checker (overloads share the name).
          {"class A { constructor(); constructor() {} constructor() {} }", ""},
          {"declare class A { static prototype: number }", ""},
          {"class A { static prototype(): void; }",
           "Classes may not have a static property named 'prototype' @ `prototype`\n"},
          {"abstract class A { abstract m() {} abstract n(): void; }",
           "An abstract method cannot have an implementation @ `abstract m() {}`\n"},
      });
}

// Whether the classes around the use of `#x` in each source declare it.
TEST(Classes, PrivateNamesOfEnclosingClasses) {
  struct Row {
    std::string_view source;
    bool declared;
  };
  const Row rows[] = {
      {"class A { #x; m() { this.#x } }", true},
      {"class A { m() { this.#x } #x = 1 }", true},
      {"class A { #x; m() { class B { n(o) { o.#x } } } }", true},
      {"class A { static #x() {} m() { A.#x() } }", true},
      {"class A { get #x() {} m() { this.#x } }", true},
      {"class A { x; m() { this.#y; this.#x } }", false},
      {"class A { #y; m() { class B { #x; } this.#x } }", false},
      // Long bodies, whose names are kept in a set: the same answers.
      {"class A { a; b; c; d; e; f; g; h; i; j; k; l; m; n; o; p; q() { this.#x } #x; }", true},
      {"class A { #a; #b; #c; #d; #e; #f; #g; #h; #i; #j; #k; #l; #m; #n; #o; #p; #q; "
       "r() { this.#x } x; }",
       false},
      {"class A { #a; #b; #c; #d; #e; #f; #g; #h; #i; #j; #k; #l; #m; #n; #o; #p; #q; "
       "static set #x(v) {} r() { class B { s(o) { o.#x } } } }",
       true},
  };
  for (const auto& [source, declared] : rows) {
    WalkCase walk(source, kScript);
    const ast::Ast& ast = walk.ast();
    // The last private name of the source is the use; its path holds the bodies around it.
    ast::NodeId use;
    for (ast::NodeId node{0}; node.index < ast.nodes.size(); ++node.index) {
      if (ast.kind(node) == NodeKind::MemberExpression &&
          ast.kind(ast.get<ast::payload::MemberExpression>(node).property) ==
              NodeKind::PrivateIdentifier) {
        use = ast.get<ast::payload::MemberExpression>(node).property;
      }
    }
    SemanticBuilder& builder = walk.builder();
    builder.node_path = {ast.root};
    for (ast::NodeId node{0}; node.index < ast.nodes.size(); ++node.index) {
      const ast::Span body = ast.span(node);
      if (ast.kind(node) == NodeKind::ClassBody && body.start < ast.span(use).start &&
          ast.span(use).end < body.end) {
        builder.node_path.push_back(node);
      }
    }
    builder.node_path.push_back(use);
    EXPECT_EQ(private_name_declared(builder, "x"), declared) << source;
    builder.node_path.clear();
  }
  WalkCase walk("#x in y; class A { #x; }", kScript);
  EXPECT_FALSE(private_name_declared(walk.builder(), "x"));
}

}  // namespace
}  // namespace zarn::testing
