/*
 * These tests drive the redeclaration check by hand: most of them parse a small source only to get
 * identifier nodes, then declare those nodes with flag words, exclusion masks and target scopes of
 * their own. `declare` takes a name, which of its occurrences to use and the binding context, and
 * the reports pile up in the builder in the order of the calls. Tests that need nested scopes push
 * them on the builder first, and the current scope, as distinct from the target scope, tells where
 * the declaration stands. Two tests instead hand whole TypeScript sources to `expect_reports`.
 * Expected texts give a span as start and exclusive end offsets, or as the quoted source text in
 * those two.
 */
#include "semantic/core_case.h"
#include "semantic/member_tables.h"
#include "semantic/walk_case.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;
using ast::NodeKind;

// The binding contexts of the declaration forms, with the target filled in by the case.
struct Form {
  // Bits the declaration gives its symbol. The low bits say what kind it is; 0x4000, shared by the
  // overload and the ambient class, and 0x8000000, shared by the functions with a body, qualify
  // the kind.
  SymbolFlags flags;
  // Bits the declaration can't share a symbol with, tested against those already there. An enum
  // (0x10) followed by a const enum (0x803df) meets in bit 0x10 and clashes; a second plain enum
  // (0x803af) leaves that bit out and merges.
  SymbolFlags excludes;
  ExportState export_state = ExportState::None;
};
// Lacks the 0x4 bit that the TypeScript `kVar` mask has, so in JavaScript a var can follow a
// function of its name: 0x8000004 & 0x8007a is 0.
constexpr Form kVarJs{0x1, 0x8007a};
constexpr Form kVar{0x1, 0x8007e};
constexpr Form kLet{0x2, 0x8007f};
constexpr Form kParameter{0x8001, 0x8007e};
constexpr Form kFunctionJs{0x8000004, 0x8003a};
constexpr Form kFunction{0x8000004, 0x80033};
// The added 0x8000000 makes two bodies exclude one another, while an overload (0x4004) doesn't
// carry that bit and can still come before its implementation.
constexpr Form kFunctionBody{0x8000004, 0x80033 | 0x8000000};
constexpr Form kOverload{0x4004, 0x80033};
constexpr Form kClass{0x8, 0x8033b};
// Same mask as `kClass`; only the 0x4000 bit tells them apart, and the outcome of the class and
// function rows rests on it.
constexpr Form kAmbientClass{0x4008, 0x8033b};
constexpr Form kInterface{0x80, 0x80330};
constexpr Form kTypeAlias{0x100, 0x803b8};
constexpr Form kEnum{0x10, 0x803af};
constexpr Form kConstEnum{0x20, 0x803df};
constexpr Form kNamespace{0x440, 0x80023};
constexpr Form kTypeNamespace{0x400, 0};
constexpr Form kImport{0x800, 0x1800};
// Same words as `kFunction`, so only the export state can make this pair clash.
constexpr Form kExportFunction{0x8000004, 0x80033, ExportState::Export};
constexpr Form kExportConst{0x2002, 0x8007f, ExportState::Export};

// Two declarations of `x`, in the root scope of a script or the module scope of a module.
TEST(Redeclaration, WhichDeclarationsMerge) {
  struct Case {
    parser::ParseFlags flags;
    Form first;
    Form second;
    bool conflicts;
  };
  // Many pairs appear in both orders, because the masks aren't symmetric and the later declaration
  // is the one being tested. Masks alone don't settle the table: a function and then a class gives
  // 0x8000004 & 0x8033b = 0, yet the row expects a clash. The class and function rows, the import
  // rows with `kVar` and the export rows depend on rules beyond the masks.
  const Case cases[] = {
      {kTsScript, kOverload, kFunction, false},
      {kTsScript, kFunctionBody, kFunctionBody, true},
      {kTsScript, kInterface, kInterface, false},
      {kTsScript, kInterface, kClass, false},
      {kTsScript, kClass, kInterface, false},
      {kTsScript, kInterface, kFunction, false},
      {kTsScript, kInterface, kVar, false},
      {kTsScript, kInterface, kNamespace, false},
      {kTsScript, kClass, kNamespace, false},
      {kTsScript, kNamespace, kClass, false},
      {kTsScript, kClass, kClass, true},
      {kTsScript, kEnum, kEnum, false},
      {kTsScript, kEnum, kNamespace, false},
      {kTsScript, kEnum, kConstEnum, true},
      {kTsScript, kConstEnum, kConstEnum, false},
      {kTsScript, kConstEnum, kTypeNamespace, false},
      {kTsScript, kConstEnum, kNamespace, true},
      {kTsScript, kNamespace, kFunction, false},
      {kTsScript, kNamespace, kEnum, false},
      {kTsScript, kNamespace, kNamespace, false},
      {kTsScript, kNamespace, kTypeAlias, false},
      {kTsScript, kTypeNamespace, kLet, false},
      {kTsScript, kTypeAlias, kLet, false},
      {kTsScript, kLet, kTypeAlias, false},
      {kTsScript, kTypeAlias, kTypeAlias, true},
      // A class and a function of one name clash unless the class is ambient.
      {kTsScript, kFunction, kClass, true},
      {kTsScript, kClass, kFunction, true},
      {kTsScript, kFunction, kAmbientClass, false},
      {kTsScript, kAmbientClass, kFunction, false},
      {kScript, kFunctionJs, kVarJs, false},
      {kScript, kVarJs, kFunctionJs, false},
      {kScript, kVarJs, kVarJs, false},
      {kScript, kParameter, kVarJs, false},
      {kScript, kLet, kVarJs, true},
      {kScript, kVarJs, kLet, true},
      {kScript, kLet, kLet, true},
      // In a JavaScript module an import clashes with any value of its name.
      {kModule, kImport, kVar, true},
      {kModule, kVar, kImport, true},
      {kModule, kImport, kImport, true},
      {kScript, kImport, kVarJs, false},
      // In TypeScript the declarations of one name are all exported or all local where their
      // meanings meet.
      {kTsModule, kFunction, kExportFunction, true},
      {kTsModule, kExportFunction, kFunction, true},
      {kTsModule, kInterface, kExportConst, false},
      {kTsModule, kExportConst, kInterface, false},
  };
  for (const auto& [flags, first, second, conflicts] : cases) {
    // The text is the same for all rows and only lends two `x` nodes; the forms decide what they
    // declare. A new case per row keeps one row's symbols out of the next.
    SemanticCase semantic("var x; var x;", flags);
    // Read before anything is pushed, so it is the root scope for a script and the module scope
    // for a module.
    const ScopeId target = semantic.builder().current_scope;
    for (int nth = 0; nth < 2; ++nth) {
      const Form& form = nth == 0 ? first : second;
      semantic.declare("x", nth, {target, form.flags, form.excludes, 0, form.export_state});
    }
    // The count is exact, so a clash reported twice fails as surely as a missed one.
    EXPECT_EQ(semantic.builder().diagnostics.size(), conflicts ? 1u : 0u)
        << text_of(flags.lang) << " " << text_of(flags.source_type) << std::hex << " 0x"
        << first.flags << " then 0x" << second.flags << "\n"
        << semantic.problems();
  }
}

// Every declaration made so far in the scope counts against the next one, whichever side it
// is on; declarations in another block of the same namespace do not.
TEST(Redeclaration, AllExportedOrAllLocalOverManyDeclarations) {
  // Spans are shown as their text, so this string can't tell which `f` is meant, only the kind of
  // the first declaration and the number of reports.
  constexpr std::string_view kLocalFirst =
      "Identifier 'f' has already been declared @ `f` | 'f' was first declared as a function here "
      "@ `f` | cannot be redeclared here @ `f`\n";
  // In the rows mixing an interface and a const, the const shares no meaning with the interfaces,
  // so its export state doesn't count. The report comes from the local interface meeting the
  // exported one, hence "as an interface" even where the const stands first.
  expect_reports(
      kTsModule,
      {
          {"function f(): void; function f(): void; export function f(): void;", kLocalFirst},
          {"export function f(): void; export function f(): void; function f(): void;",
           kLocalFirst},
          {"interface I {} export const I = 1; export interface I {}",
           "Identifier 'I' has already been declared @ `I` | 'I' was first declared as an "
           "interface here @ `I` | cannot be redeclared here @ `I`\n"},
          {"export const I = 1; interface I {} export interface I {} type T = 1;",
           "Identifier 'I' has already been declared @ `I` | 'I' was first declared as an "
           "interface here @ `I` | cannot be redeclared here @ `I`\n"},
          {"namespace N { function f(): void; } namespace N { export function f(): void; }", ""},
          {"namespace N { function f(): void; export function g(): void; function f(): void; "
           "export function f(): void; }",
           kLocalFirst},
      });
}

// A function signature meets a class of its name only when some declaration of the class is
// outside an ambient context, however many declarations came before.
TEST(Redeclaration, ClassesAndFunctionsOverManyDeclarations) {
  constexpr std::string_view kAsFunction =
      "Identifier 'C' has already been declared @ `C` | 'C' was first declared as a function here "
      "@ `C` | cannot be redeclared here @ `C`\n";
  // Once a class that isn't ambient joins, it is reported and so is a function signature after it,
  // which gives the doubled text. An earlier ambient class doesn't excuse them. Unlike the export
  // rule above, this one reaches across blocks of a namespace: the first block of the last row is
  // accepted, and both declarations of the second are reported.
  expect_reports(
      kTsModule,
      {
          {"declare class C {} function C(): void; function C(): void;", ""},
          {"declare class C {} function C(): void; function C(): void; class C {}", kAsFunction},
          {"declare class C {} function C(): void; class C {} function C(): void;",
           std::string(kAsFunction) + std::string(kAsFunction)},
          {"namespace N { export declare class C {} export function C(): void; } "
           "namespace N { export class C {} export function C(): void; }",
           std::string(kAsFunction) + std::string(kAsFunction)},
      });
}

TEST(Redeclaration, ReportsAtTheNewDeclaration) {
  SemanticCase semantic("let a; var a;");
  semantic.declare("a", 0, {kRootScope, 0x2, 0x8007f});
  semantic.declare("a", 1, {kRootScope, 0x1, 0x8007a});
  // The report sits on the second `a` (11-12), with the first (4-5) as a label.
  EXPECT_EQ(semantic.problems(),
            "11-12 Identifier 'a' has already been declared [4-5 'a' was first declared as a "
            "variable here] [11-12 cannot be redeclared here] help: Consider removing or renaming "
            "this declaration of 'a'\n");
  // The rejected var still lands on the symbol of the let, as its d1, but adds no flags: the word
  // stays 0x2 and doesn't become 0x3.
  EXPECT_EQ(semantic.dump({"symbol"}), "symbol s0 'a' 0x2 d0 d1\n");
}

TEST(Redeclaration, RunsOnlyWithItsCheck) {
  // Clears the one bit of this check and leaves the others set. The 1 is widened to 64 bits before
  // the shift, since shifting a plain int by 32 or more is undefined.
  SemanticCase semantic(
      "let a; let a;", kScript,
      {kAllChecks.bits & ~(uint64_t{1} << static_cast<int>(Check::Redeclaration))});
  semantic.declare("a", 0, {kRootScope, 0x2, 0x8007f});
  semantic.declare("a", 1, {kRootScope, 0x2, 0x8007f});
  EXPECT_EQ(semantic.problems(), "");
}

// A var passes the blocks between its statement and its var scope: a lexical name in one of them
// clashes, whether declared before the var or after it.
TEST(Redeclaration, AVarMeetsLexicalNamesOnItsWay) {
  struct Case {
    std::string_view source;
    std::vector<std::pair<int, Form>> declarations;  // Block depth and form, for x in order.
    std::string_view expected;
  };
  // In the second and third rows the var comes first and is bound in the root scope, so the later
  // let finds no `x` in its own scope and must still learn that a var passed through. In the last
  // row the let's block is inside the var's block, off the var's way, so nothing clashes.
  const Case cases[] = {
      {"{ let x; { var x; } }",
       {{1, kLet}, {2, kVarJs}},
       "15-16 Identifier 'x' has already been declared [6-7 'x' was first declared as a variable "
       "here] [15-16 cannot be redeclared here] help: Consider removing or renaming this "
       "declaration of 'x'\n"},
      {"{ var x; let x; }",
       {{1, kVarJs}, {1, kLet}},
       "13-14 Identifier 'x' has already been declared [6-7 'x' was first declared as a variable "
       "here] [13-14 cannot be redeclared here] help: Consider removing or renaming this "
       "declaration of 'x'\n"},
      {"{ { var x; } let x; }",
       {{2, kVarJs}, {1, kLet}},
       "17-18 Identifier 'x' has already been declared [8-9 'x' was first declared as a variable "
       "here] [17-18 cannot be redeclared here] help: Consider removing or renaming this "
       "declaration of 'x'\n"},
      {"{ let y; { var x; } } var x;", {{2, kVarJs}, {0, kVarJs}}, ""},
      {"{ { let x; } var x; }", {{2, kLet}, {1, kVarJs}}, ""},
  };
  for (const auto& [source, declarations, expected] : cases) {
    SemanticCase semantic(source);
    SemanticBuilder& builder = semantic.builder();
    std::vector<ast::NodeId> blocks;
    // Inserting at the front reverses the id order, which puts the outer block first because the
    // inner one has the lower id. This relies on the blocks of a source forming a single nested
    // chain; siblings would break the use of depth as an index.
    for (ast::NodeId id{0}; id.index < semantic.ast().nodes.size(); ++id.index) {
      if (semantic.ast().kind(id) == NodeKind::BlockStatement) blocks.insert(blocks.begin(), id);
    }
    // Each block gets its scope once, outermost first.
    std::vector<ScopeId> scopes{kRootScope};
    for (const ast::NodeId block : blocks) {
      scopes.push_back(push_scope(builder, block, ScopeKind::Block, false, false));
    }
    // Counts occurrences of `x` in the text, so a row must list its declarations in source order.
    int nth = 0;
    for (const auto& [depth, form] : declarations) {
      // Depth 0 is the root scope and depth 1 the outermost block. The current scope has to be set
      // even for a var, whose target is the root: the blocks between the two are what the check
      // looks through.
      builder.current_scope = scopes[depth];
      const ScopeId target = form.flags == 0x1 ? kRootScope : scopes[depth];
      semantic.declare("x", nth++, {target, form.flags, form.excludes});
    }
    builder.current_scope = kRootScope;
    EXPECT_EQ(semantic.problems(), expected) << source;
  }
}

TEST(Redeclaration, CatchParameters) {
  struct Case {
    std::string_view source;
    Form body_declaration;
    bool own_body_scope;
    bool reported;
  };
  // A var may reuse the name of a plain catch parameter but not one bound by a pattern; a let may
  // reuse neither.
  const Case cases[] = {
      {"try {} catch (e) { var e; }", kVarJs, false, false},
      {"try {} catch ({ e }) { var e; }", kVarJs, false, true},
      {"try {} catch ([e]) { var e; }", kVarJs, false, true},
      {"try {} catch (e) { let e; }", kLet, false, true},
      {"try {} catch ({ e = 1 }) { let e; }", kLet, true, true},
      {"try {} catch ({ e = 1 }) { var e; }", kVarJs, true, true},
  };
  for (const auto& [source, body_declaration, own_body_scope, reported] : cases) {
    SemanticCase semantic(source);
    SemanticBuilder& builder = semantic.builder();
    const ast::NodeId clause = semantic.first(NodeKind::CatchClause);
    const ast::NodeId body = semantic.ast().get<ast::payload::CatchClause>(clause).body;
    const ScopeId scope = push_scope(builder, clause, ScopeKind::Block, false, false);
    // All rows use the same flags, so a plain parameter and a pattern can be told apart only
    // through the tree. For a var the masks are silent (0x10001 & 0x8007a is 0), while a let in
    // the same scope meets bit 0x1.
    semantic.declare("e", 0, {scope, 0x10001, 0x8007f});
    ScopeId body_scope = scope;
    // With a scope of its own the body no longer shares a table with the parameter, so the clash
    // has to be found across two scopes.
    if (own_body_scope) body_scope = push_scope(builder, body, ScopeKind::Block, false, false);
    const ScopeId target = body_declaration.flags == 0x1 ? kRootScope : body_scope;
    semantic.declare("e", 1, {target, body_declaration.flags, body_declaration.excludes});
    // Inner scope first. The call is also made in rows where the body owns no scope.
    pop_scopes_owned_by(builder, body);
    pop_scopes_owned_by(builder, clause);
    EXPECT_EQ(builder.diagnostics.size(), reported ? 1u : 0u) << source << semantic.problems();
  }
}

TEST(Redeclaration, DuplicateParameters) {
  struct Case {
    std::string_view source;
    bool strict;
    bool reported;
  };
  // Repeated names pass only in a sloppy plain function with a simple list; strict code, arrows,
  // methods, patterns, defaults and rest parameters are reported.
  const Case cases[] = {
      {"function f(a, a) {}", false, false},    {"function f(a, b, a) {}", false, false},
      {"function f(a, a) {}", true, true},      {"(a, a) => 0", false, true},
      {"({ m(a, a) {} })", false, true},        {"function f(a, [a]) {}", false, true},
      {"function f(a, a = 1) {}", false, true}, {"function f(a, ...a) {}", false, true},
  };
  for (const auto& [source, strict, reported] : cases) {
    SemanticCase semantic(source);
    SemanticBuilder& builder = semantic.builder();
    const ast::NodeId parameters = semantic.first(NodeKind::FormalParameters);
    // Strictness comes from the row and not from the source, which has no directive; that is how
    // the same text can appear with both outcomes.
    const ScopeId scope = push_scope(builder, parameters, ScopeKind::Function, strict, true);
    // No walk runs here, so the path from the root to the parameters is filled in by hand.
    builder.node_path = {semantic.ast().root, parameters};
    semantic.declare("a", 0, {scope, 0x8001, 0x8007e});
    // The masks would let this merge (0x8001 & 0x8007e is 0), so a report has to come from the
    // rule for duplicate parameters.
    semantic.declare("a", 1, {scope, 0x8001, 0x8007e});
    builder.node_path.clear();
    pop_scopes_owned_by(builder, parameters);
    EXPECT_EQ(semantic.problems().empty(), !reported) << source << semantic.problems();
    if (reported) {
      EXPECT_NE(semantic.problems().find("as a parameter here"), std::string::npos);
    }
  }
}

// A lexical declaration in a function body that has its own scope, or in a catch body, may not
// take a parameter's name.
TEST(Redeclaration, ALexicalNameInABodyMeetsTheParameters) {
  SemanticCase semantic("function f(a = 1) { let a; }");
  SemanticBuilder& builder = semantic.builder();
  const ast::NodeId function = semantic.first(NodeKind::Function);
  const ast::NodeId body = semantic.first(NodeKind::FunctionBody);
  const ScopeId scope = push_scope(builder, function, ScopeKind::Function, false, true);
  semantic.declare("a", 0, {scope, 0x8001, 0x8007e});
  // A second scope below the function's, so `a` as a let and `a` as a parameter live in different
  // tables and a lookup in the body alone would miss the clash.
  const ScopeId body_scope = push_scope(builder, body, ScopeKind::FunctionBody, false, false);
  semantic.declare("a", 1, {body_scope, 0x2, 0x8007f});
  semantic.declare("f", 0, {body_scope, 0x2, 0x8007f});  // Not a parameter's name.
  pop_scopes_owned_by(builder, body);
  pop_scopes_owned_by(builder, function);
  EXPECT_EQ(semantic.problems(),
            "24-25 Identifier 'a' has already been declared [11-12 'a' was first declared as a "
            "parameter here] [24-25 cannot be redeclared here] help: Consider removing or "
            "renaming this declaration of 'a'\n");
}

TEST(Redeclaration, EnumMembersCheckBeforeInserting) {
  SemanticCase semantic("enum E { A, B, A }", kTsScript);
  SemanticTables& tables = semantic.tables();
  const DeclarationId e = semantic.declare("E", 0, {kRootScope, 0x10, 0x803af});
  const MemberTableId table = namespace_member_table(tables, tables.declaration(e).symbol);
  for (const auto& [name, nth] : {std::pair{"A", 0}, {"B", 0}, {"A", 1}}) {
    const ast::NodeId node = semantic.name_node(name, nth);
    const ast::StrId text = semantic.name_of(node);
    // Looked up before the insertion: empty for the first `A` and for `B`, and the first `A`'s
    // symbol for the second `A`.
    const SymbolId existing = lookup_member_symbol(tables, table, Name::of(name));
    RedeclarationCheck check;
    check.route = DeclarationRoute::Member;
    check.table = table;
    check.target = kRootScope;
    check.flags = 0x80000;
    check.excludes = 0x803ff;
    check.name = text;
    check.node = node;
    check.member_candidate = existing;
    // Must run before the insertion, while the table still holds only the earlier members. The
    // same candidate then goes to both calls, so they agree on what is already there.
    check_redeclaration(semantic.builder(), check);
    insert_symbol_in_scope(tables, semantic.ast(), table, {}, {},
                           {kRootScope, 0x80000, 0x803ff, text, node}, existing);
  }
  EXPECT_EQ(semantic.problems(),
            "15-16 Identifier 'A' has already been declared [9-10 'A' was first declared as an "
            "enum member here] [15-16 cannot be redeclared here] help: Consider removing or "
            "renaming this declaration of 'A'\n");
  // The second `A` added no entry: the table still has just s1 and s2.
  EXPECT_EQ(semantic.dump({"table"}),
            "table t0 of s0 A=s1/pub 0x0 0x0/vis 2/priv 0xb/plain 0 B=s2/pub 0x0 0x0/vis 2/priv "
            "0xb/plain 0\n");
}

// The TypeScript default export of a module: a later declaration of the default's name is
// compared with it.
TEST(Redeclaration, ADefaultExportIsAnExplicitCandidate) {
  SemanticCase semantic("export default class C {} function C() {}", kTsModule);
  semantic.declare("C", 0, {kProgramScope, 0x8, 0x8033b, 0, ExportState::ExportDefault});
  // The masks don't meet (0x8 & 0x80033 is 0); the class isn't ambient, so the function of its
  // name still clashes with it.
  semantic.declare("C", 1, {kProgramScope, 0x8000004, 0x80033});
  EXPECT_EQ(semantic.problems(),
            "35-36 Identifier 'C' has already been declared [21-22 'C' was first declared as a "
            "class here] [35-36 cannot be redeclared here] help: Consider removing or renaming "
            "this declaration of 'C'\n");
}

}  // namespace
}  // namespace zarn::testing
