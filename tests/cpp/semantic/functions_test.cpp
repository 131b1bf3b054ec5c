// Functions and TypeScript signatures in the semantic walk: their scopes, where and with which
// flags their names and parameters are declared, which declarations conflict, the Annex B
// candidates, the scope of a body whose parameters evaluate expressions, and the early errors of
// names and of where a function declaration may stand.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;

TEST(Functions, Scopes) {
  struct Row {
    parser::ParseFlags flags;
    std::string_view source;
    std::string_view scopes;
  };
  const Row rows[] = {
      // A function declaration's name belongs to the code around it, an expression's to its own
      // scope; parameters and vars to the function's scope.
      {kScript, "function f(a) { var b; } (function g() {});",
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | f=s0\n"
       "scope 2 Function parent 1 var 2 body 0 strict 0 argb 1 owner Function@0 | a=s1 b=s2\n"
       "scope 3 Function parent 1 var 3 body 0 strict 0 argb 1 owner Function@26 | g=s3\n"},
      // Strictness comes from the function's own directives, or from the code around it.
      {kScript, "function f() { 'use strict'; function g() {} } function h() {}",
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | f=s0 h=s2\n"
       "scope 2 Function parent 1 var 2 body 0 strict 1 argb 1 owner Function@0 | g=s1\n"
       "scope 3 Function parent 2 var 3 body 0 strict 1 argb 1 owner Function@29\n"
       "scope 4 Function parent 1 var 4 body 0 strict 0 argb 1 owner Function@47\n"},
      // Parameter expressions give the body a var scope of its own, named by the function's.
      {kScript, "function f(a = 1) { var b; }",
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | f=s0\n"
       "scope 2 Function parent 1 var 2 body 3 strict 0 argb 1 owner Function@0 | a=s1\n"
       "scope 3 FunctionBody parent 2 var 3 body 0 strict 0 argb 0 owner FunctionBody@18 | b=s2\n"},
      // In TypeScript the type parameters, the `this` parameter, the parameters and the return
      // type each get a view; the names still belong to the function's scope.
      {kTsScript, "function f<T>(this: T, a: T): T {}",
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | f=s0\n"
       "scope 2 Function parent 1 var 2 body 0 strict 0 argb 1 owner Function@0 | T=s1 a=s2\n"
       "scope 3 TypeParametersView parent 2 var 2 body 0 strict 0 argb 0 owner "
       "TsTypeParameterDeclaration@10\n"
       "scope 4 ParametersView parent 2 var 2 body 0 strict 0 argb 0 owner TsThisParameter@14\n"
       "scope 5 ParametersView parent 2 var 2 body 0 strict 0 argb 0 owner FormalParameters@13\n"
       "scope 6 ReturnAnnotationView parent 2 var 2 body 0 strict 0 argb 0 owner "
       "TsTypeAnnotation@28\n"},
      {kTsScript, "declare function f(a): void; interface I<T> {}",
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | I=s2 f=s0\n"
       "scope 2 Function parent 1 var 2 body 0 strict 0 argb 1 owner TsFunction@0 | a=s1\n"
       "scope 3 ParametersView parent 2 var 2 body 0 strict 0 argb 0 owner FormalParameters@18\n"
       "scope 4 ReturnAnnotationView parent 2 var 2 body 0 strict 0 argb 0 owner "
       "TsTypeAnnotation@21\n"
       "scope 5 Block parent 1 var 1 body 0 strict 0 argb 0 owner TsInterfaceDeclaration@29 | "
       "T=s3\n"
       "scope 6 TypeParametersView parent 5 var 1 body 0 strict 0 argb 0 owner "
       "TsTypeParameterDeclaration@40\n"},
  };
  for (const auto& [flags, source, scopes] : rows) {
    WalkCase walk(source, flags);
    EXPECT_EQ(walk.dump({"scope"}), scopes) << source;
    EXPECT_EQ(walk.report(), "") << source;
  }
}

TEST(Functions, NamesAndTheirFlags) {
  struct Row {
    parser::ParseFlags flags;
    std::string_view source;
    std::string_view symbols;
  };
  const Row rows[] = {
      {kScript, "function f() {} async function g() {} function* h() {}",
       "symbol s0 'f' 0x8000004 d0\nsymbol s1 'g' 0x8100004 d1\nsymbol s2 'h' 0x8100004 d2\n"},
      // Names bound inside their own construct are hidden from the code around it.
      {kScript, "(function f() {}); (class C {}); if (x) function g() {}",
       "symbol s0 'f' 0x9000004 d0\nsymbol s1 'C' 0x2000008 d1\nsymbol s2 'g' 0xc000004 d2\n"},
      {kDtsScript, "declare function f(a): void; declare class C {} interface I {}",
       "symbol s0 'f' 0x4004 d0\nsymbol s1 'a' 0xc001 d1\nsymbol s2 'C' 0x4008 d2\n"
       "symbol s3 'I' 0x4080 d3\n"},
      {kTsScript, "class C<T> { m(a) {} }",
       "symbol s0 'C' 0x8 d0\nsymbol s1 'T' 0x200 d1\nsymbol s2 'a' 0x8001 d2\n"},
      // A TypeScript module's nameless default export is the module's default symbol.
      {kTsModule, "export default function () {}",
       "symbol s0 '' 0x440 d0\nsymbol s1 '' 0x8060004 d1\n"},
      {kTsModule, "export default class {}", "symbol s0 '' 0x440 d0\nsymbol s1 '' 0x60008 d1\n"},
      {kTsModule, "export default function (): void; export default function () {}",
       "symbol s0 '' 0x440 d0\nsymbol s1 '' 0x8060004 d1 d2\n"},
      {kTsModule, "export default function f() {}",
       "symbol s0 '' 0x440 d0\nsymbol s1 'f' 0x8060004 d1\n"},
      {kModule, "export default function () {}", ""},
  };
  for (const auto& [flags, source, symbols] : rows) {
    WalkCase walk(source, flags);
    EXPECT_EQ(walk.dump({"symbol"}), symbols) << source;
  }
}

TEST(Functions, WhichDeclarationsConflict) {
  struct Row {
    parser::ParseFlags flags;
    std::string_view source;
    bool conflicts;
  };
  const Row rows[] = {
      // A module scope and the blocks of strict code are lexical: a name is declared once.
      {kModule, "function f() {} function f() {}", true},
      {kScript, "function f() {} function f() {}", false},
      {kScript, "{ function f() {} function f() {} }", false},
      {kScript, "'use strict'; { function f() {} function f() {} }", true},
      {kModule, "{ function f() {} function f() {} }", true},
      // Sloppy blocks let only plain functions merge.
      {kScript, "{ function f() {} async function f() {} }", true},
      {kScript, "{ function* f() {} function f() {} }", true},
      {kScript, "{ function f() {} let f; }", true},
      // Functions and vars share a name in scripts and function bodies, not in modules.
      {kScript, "var f; function f() {} function g() {} var g;", false},
      {kModule, "var f; function f() {}", true},
      {kScript, "function g() { function f() {} var f; }", false},
      {kScript, "let f; function f() {}", true},
      {kScript, "class C {} function C() {}", true},
      // Names hidden in their own scope meet nothing of the code around them.
      {kScript, "(function f(f) { var f; }); (class C {}); let C;", false},
      {kScript, "if (x) function f() {} let f;", false},
      // Parameters against the body's names.
      {kScript, "function f(a) { var a; } function g(a = 1) { var a; }", false},
      {kScript, "function f(a) { let a; }", true},
      {kScript, "function f(a = 1) { let a; }", true},
      {kScript, "function f(a) { { let a; } }", false},
      // TypeScript: overloads, and the merges of classes and interfaces.
      {kTsScript, "function f(): void; function f() {}", false},
      {kTsScript, "declare function f(): void; let f;", true},
      {kTsScript, "class C {} interface C {} interface C {}", false},
      {kTsScript, "class C {} class C {}", true},
      {kTsScript, "interface I {} let I;", false},
      // Type parameters are types only: a duplicate is the type checker's to report.
      {kTsScript, "function f<T, T>(T) {}", false},
  };
  for (const auto& [flags, source, conflicts] : rows) {
    WalkCase walk(source, flags);
    const std::string report = walk.report();
    EXPECT_EQ(report.find("has already been declared") != std::string::npos, conflicts)
        << source << "\n"
        << report;
  }
}

TEST(Functions, AnnexBCandidates) {
  struct Row {
    parser::ParseFlags flags;
    std::string_view source;
    // The scope and name of each candidate.
    std::string_view candidates;
  };
  const Row rows[] = {
      {kScript, "{ function f() {} function f() {} } function g() {}", "2 f\n2 f\n"},
      {kScript, "if (x) function f() {} else function g() {}", "1 f\n1 g\n"},
      {kScript, "switch (x) { case 1: function f() {} }", "2 f\n"},
      {kScript, "function f() { { function g() {} } }", "3 g\n"},
      {kScript, "{ async function f() {} function* g() {} (function h() {}); }", ""},
      {kScript, "'use strict'; { function f() {} }", ""},
      {kModule, "{ function f() {} }", ""},
  };
  for (const auto& [flags, source, candidates] : rows) {
    WalkCase walk(source, flags);
    std::string out;
    for (const AnnexBCandidate& candidate : walk.tables().annex_b_candidates) {
      out += std::to_string(candidate.block.raw) + " " +
             std::string(walk.builder().text(walk.name_of(candidate.name))) + "\n";
    }
    EXPECT_EQ(out, candidates) << source;
  }
}

TEST(Functions, AVarOfABodyWithItsOwnScopeIsJoinedWithItsParameter) {
  struct Row {
    std::string_view source;
    bool body_scope;
    bool joined;
  };
  const Row rows[] = {
      {"function f(a = 1) { var a; }", true, true},
      {"function f(a, { [k]: b }) { var a; }", true, true},
      {"function f(a, ...[b = 1]) { { var a; } }", true, true},
      // A function declaration of the parameter's name is a binding of its own.
      {"function f(a = 1) { function a() {} }", true, false},
      // Without a body scope the var is one more declaration of the parameter's symbol.
      {"function f(a, { b: [c] }) { var a; }", false, false},
  };
  for (const auto& [source, body_scope, joined] : rows) {
    WalkCase walk(source, kScript);
    const Scope& function = walk.builder().scope(ScopeId{2});
    EXPECT_EQ(function.body != ScopeId{}, body_scope) << source;
    const SymbolId parameter{walk.tables().link(walk.name_node("a", 0)).id};
    const SymbolId body_name{walk.tables().link(walk.name_node("a", 1)).id};
    const SymbolUnionFind& unions = walk.tables().symbol_union_find;
    EXPECT_EQ(find_symbol_root(unions, parameter) == find_symbol_root(unions, body_name) &&
                  parameter != body_name,
              joined)
        << source;
  }
  WalkCase walk("function f(a) { var a; }", kScript);
  EXPECT_EQ(walk.dump({"symbol s1"}), "symbol s1 'a' 0x8001 d1 d2\n");
}

TEST(Functions, EarlyErrorsOfNames) {
  expect_reports(
      kScript,
      {
          // The body's directive makes the parameters and the name strict code.
          {"function f(eval) { 'use strict'; }",
           "'eval' is not allowed as a binding identifier in strict mode @ `eval`\n"},
          {"function arguments() { 'use strict'; } (function eval() {});",
           "'arguments' is not allowed as a binding identifier in strict mode @ `arguments`\n"},
          {"function eval(arguments) {}", ""},
          {"'use strict'; function f(interface, ...yield) {}",
           "'interface' is reserved in strict mode and cannot be used as a binding identifier @ "
           "`interface`\n"
           "'yield' is reserved in strict mode and cannot be used as a binding identifier @ "
           "`yield`\n"},
          // Class code is strict.
          {"class eval { m(arguments) {} }",
           "'eval' is not allowed as a binding identifier in strict mode @ `eval`\n"
           "'arguments' is not allowed as a binding identifier in strict mode @ `arguments`\n"},
      });
}

TEST(Functions, DeclarationPlacement) {
  constexpr std::string_view kStrict =
      "In strict mode code, functions can only be declared at top level or inside a block";
  constexpr std::string_view kSloppy =
      "In non-strict mode code, functions can only be declared at top level, inside a block, or "
      "as the body of an if statement";
  const auto report = [](std::string_view message, std::string_view at) {
    return std::string(message) + " @ `" + std::string(at) + "`\n";
  };
  expect_reports(kScript,
                 {
                     {"if (x) function f() {} else function g() {}", ""},
                     {"l: m: function f() {} { l: function g() {} }", ""},
                     {"if (x) l: function f() {}", report(kSloppy, "function f() {}")},
                     {"while (x) l: function f() {}", report(kSloppy, "function f() {}")},
                     {"'use strict'; if (x) function f() {}", report(kStrict, "function f() {}")},
                     {"'use strict'; l: function f() {}", report(kStrict, "function f() {}")},
                     {"switch (x) { case 1: function f() {} }", ""},
                 });
  expect_reports(kModule, {{"export function f() {} export default function () {}", ""}});
}

// The `export` of a function ends with its name: its parameters and locals are not exported.
TEST(Functions, ExportsEndAtTheFunctionName) {
  constexpr std::string_view kTwice =
      "export function f(a) { const t = 1; } export function g(b) { const t = 1; } "
      "export class C { m(c) { var t; } } export class D { m(c) { var t; } }";
  expect_reports(kModule, {{kTwice, ""}});
  WalkCase walk(kTwice, kTsModule);
  EXPECT_EQ(walk.report(), "");
  EXPECT_EQ(walk.dump({"table"}),
            "table t0 of s0 C=s7/pub 0xb 0xb/vis 1/priv 0x0/plain 1 "
            "D=s10/pub 0xb 0xb/vis 1/priv 0x0/plain 1 f=s1/pub 0x9 0x9/vis 1/priv 0x0/plain 1 "
            "g=s4/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n");
}

TEST(Functions, TypeParametersOfMergedDeclarationsAreShared) {
  WalkCase walk("class C<T> {} interface C<T, U> {} function f<T>() {}", kTsScript);
  EXPECT_EQ(walk.report(), "");
  EXPECT_EQ(walk.dump({"symbol"}),
            "symbol s0 'C' 0x88 d0 d2\nsymbol s1 'T' 0x200 d1 d3\nsymbol s2 'U' 0x200 d4\n"
            "symbol s3 'f' 0x8000004 d5\nsymbol s4 'T' 0x200 d6\n");
}

// `infer U` declares U in the scope of the conditional type whose extends clause holds it, and
// sees it through a view of its own while its constraint is walked.
TEST(Functions, InferTypeParametersBelongToTheirConditionalType) {
  WalkCase walk("type A<T> = T extends (infer U extends V)[] ? U : never;", kTsScript);
  SemanticBuilder& builder = walk.builder();
  const ast::NodeId conditional = walk.first(ast::NodeKind::TsConditionalType);
  const ast::NodeId infer = walk.first(ast::NodeKind::TsInferType);
  const ScopeId block = push_scope(builder, conditional, ScopeKind::Block, false, false);
  const ScopeId view = push_view_scope(builder, conditional, ScopeKind::ConditionalExtendsView);
  builder.node_path = {walk.ast().root, conditional, infer};
  const uint32_t scopes = builder.scope_count();
  const uint32_t references = walk.tables().references.size();
  visit_type_parameter(builder, walk.ast().get<ast::payload::TsInferType>(infer).type_parameter);
  builder.node_path.clear();
  EXPECT_EQ(builder.current_scope, view);
  pop_scope(builder);
  pop_scopes_owned_by(builder, conditional);
  const SymbolId u{walk.tables().link(walk.name_node("U")).id};
  ASSERT_TRUE(u);
  EXPECT_EQ(walk.tables().declaration(walk.tables().symbol(u).first_declaration).scope, block);
  EXPECT_EQ(walk.tables().binding_map(block).at(Name::of("U")), u);
  // The view made for the parameter maps U to that symbol, and the constraint was walked in it.
  const ScopeId infer_view = ScopeId::of_index(scopes);
  EXPECT_EQ(builder.scope(infer_view).kind, ScopeKind::InferView);
  EXPECT_EQ(walk.tables().binding_map(infer_view).at(Name::of("U")), u);
  EXPECT_EQ(walk.tables().references[references].scope, infer_view);
  EXPECT_EQ(walk.builder().text(walk.tables().references[references].name), "V");
}

TEST(Functions, SignatureParametersAreNotValueUses) {
  WalkCase walk("function f(a = b): void; function f(a = c) {}", kTsScript);
  EXPECT_EQ(walk.dump({"ref"}),
            "ref r0 'b' scope 3 IdentifierReference@15 typeof flags 0 resolved -\n"
            "ref r1 'c' scope 6 IdentifierReference@40 value flags 1 resolved -\n");
}

}  // namespace
}  // namespace zarn::testing
