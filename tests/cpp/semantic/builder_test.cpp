/*
 * Exercises the semantic builder without running the walk: its state right after construction,
 * scopes and binding contexts pushed and popped by hand, and the export check made at the end. A
 * SemanticCase parses the source, builds over the tree, and offers a filtered text dump and a list
 * of diagnostics to compare. Steps the walk would take, such as declaring a name or queueing an
 * export specifier, are done by the tests themselves. The case checks the tables' invariants when
 * it is destroyed, so a test that pushes scopes also pops them first.
 */
#include "semantic/builder.h"

#include "semantic/core_case.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;
using ast::NodeKind;

// `expected` is compared as a whole with the filtered dump, so an extra scope fails a row just as
// a wrong field does.
struct ConstructionCase {
  std::string_view source;
  parser::ParseFlags flags;
  std::string_view expected;
};

TEST(SemanticBuilder, ConstructionMakesTheProgramScopes) {
  // The script rows fix what counts as a directive: another string may come before 'use strict',
  // but an escape inside it or an earlier expression statement leaves the scope sloppy. In the
  // module and CommonJS rows strictness lands on scope 2 while the root keeps strict 0. A module
  // is strict without a directive; CommonJS needs one, and its Function scope has argb 1.
  const ConstructionCase cases[] = {
      {"a", kScript,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "link Program@0 -> scope 1\n"},
      {"'a'; 'use strict'", kScript,
       "scope 1 Root parent 0 var 1 body 0 strict 1 argb 0 owner Program@0\n"
       "link Program@0 -> scope 1\n"},
      {"'use\\x20strict'", kScript,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "link Program@0 -> scope 1\n"},
      {"a; 'use strict'", kScript,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "link Program@0 -> scope 1\n"},
      {"", kModule,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "scope 2 Module parent 1 var 2 body 0 strict 1 argb 0 owner Program@0\n"
       "link Program@0 -> scope 2\n"},
      {"'use strict'", kModule,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "scope 2 Module parent 1 var 2 body 0 strict 1 argb 0 owner Program@0\n"
       "link Program@0 -> scope 2\n"},
      {"", kCommonJs,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "scope 2 Function parent 1 var 2 body 0 strict 0 argb 1 owner Program@0\n"
       "link Program@0 -> scope 2\n"},
      {"'use strict'", kCommonJs,
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
       "scope 2 Function parent 1 var 2 body 0 strict 1 argb 1 owner Program@0\n"
       "link Program@0 -> scope 2\n"},
  };
  for (const auto& [source, flags, expected] : cases) {
    SemanticCase semantic(source, flags);
    EXPECT_EQ(semantic.dump({"scope", "link Program"}), expected) << source;
    // Scope ids start at 1, so the current id equals the count exactly when the scope made last is
    // the current one: 1 for a script, 2 for a module.
    EXPECT_EQ(semantic.builder().current_scope.raw, semantic.builder().scope_count()) << source;
  }
}

TEST(SemanticBuilder, OnlyTypeScriptModulesHaveAModuleSymbol) {
  struct Case {
    std::string_view source;
    parser::ParseFlags flags;
    std::string_view expected;
  };
  // The same export gives no symbol as a JavaScript module or a TypeScript script. In the other
  // two rows the unnamed symbol is declared in scope 1, yet its table is linked to scope 2, where
  // the module's own names live. `a` does not appear because nothing has walked the declaration.
  const Case cases[] = {
      {"export const a = 1;", kModule, ""},
      {"export const a = 1;", kTsScript, ""},
      {"export const a = 1;", kTsModule,
       "symbol s0 '' 0x440 d0\n"
       "decl d0 s0 scope 1 Program@0 0x440\n"
       "table t0 of s0\n"
       "links scope 2: t0 module\n"
       "module s0 t0 implicit 0 default - - none\n"},
      {"export declare const a: number;", kDtsModule,
       "symbol s0 '' 0x440 d0\n"
       "decl d0 s0 scope 1 Program@0 0x440\n"
       "table t0 of s0\n"
       "links scope 2: t0 module\n"
       "module s0 t0 implicit 1 default - - none\n"},
  };
  for (const auto& [source, flags, expected] : cases) {
    SemanticCase semantic(source, flags);
    EXPECT_EQ(semantic.dump({"symbol", "decl", "table", "links", "module"}), expected) << source;
  }
}

TEST(SemanticBuilder, ExplicitExportFormsTurnDtsImplicitExportsOff) {
  // An `export` modifier on a declaration leaves implicit exports on, and so does a default export
  // of a function, interface or class. An export list, even an empty one, a star export, `export
  // =` or a default export of a plain name turns them off, also when a modifier form stands beside
  // it.
  const std::pair<std::string_view, int> cases[] = {
      {"export declare const a: number;", 1},
      {"declare const a: number; export {};", 0},
      {"export declare const a: number; export { a as b };", 0},
      {"export * from 'm';", 0},
      {"declare const a: number; export = a;", 0},
      {"declare const a: number; export default a;", 0},
      {"export default function f(): void;", 1},
      {"export default interface I {}", 1},
      {"export default class C {}", 1},
      {"import a from 'm'; export type { a };", 0},
  };
  for (const auto& [source, implicit] : cases) {
    SemanticCase semantic(source, kDtsModule);
    // The assertion leaves the test before the next line would dereference a missing module
    // context.
    ASSERT_TRUE(semantic.tables().module_context) << source;
    EXPECT_EQ(semantic.tables().module_context->implicit_exports, implicit) << source;
  }
}

TEST(SemanticBuilder, StartsWithTheContextsOfTheLanguage) {
  for (const auto flags : {kModule, kTsModule, kDtsModule}) {
    SemanticCase semantic("", flags);
    const SemanticBuilder& builder = semantic.builder();
    // The starting target is the root even though a module's current scope is 2, and the ambient
    // field is set for declaration files alone.
    EXPECT_EQ(builder.tables.binding_context,
              (BindingContext{kRootScope, 0, 0, flags.lang == ast::Lang::Dts, ExportState::None}));
    EXPECT_EQ(builder.child_context, (ReferenceContext{ReferenceMeaning::Value, 1}));
    EXPECT_EQ(builder.node_context, (ReferenceContext{ReferenceMeaning::Value, 1}));
    // The mask is written out and not compared with kAllChecks, so a change in the bits the
    // builder ends up with shows here.
    EXPECT_EQ(builder.check_options.bits, 0x1FFFFFFF9FFFFu);
    // Links are sized per node and binding maps per scope, so both can be indexed as soon as the
    // builder exists.
    EXPECT_EQ(builder.tables.node_links.size(), semantic.ast().nodes.size());
    EXPECT_EQ(builder.tables.binding_maps.size(), builder.scope_count());
  }
}

TEST(SemanticBuilder, AFailedParseStillGivesTables) {
  // None of these sources parses. The builder still makes the root scope, and its own diagnostics
  // stay empty: parse errors are not repeated there.
  for (const std::string_view source : {"a b c", "let let = 1;", "function (", "'use strict"}) {
    SemanticCase semantic(source);
    EXPECT_EQ(semantic.builder().scope_count(), 1u) << source;
    EXPECT_EQ(semantic.problems(), "") << source;
  }
}

TEST(SemanticBuilder, EnsureScopeMapsOnlyGrows) {
  SemanticCase semantic("{ { } }");
  SemanticBuilder& builder = semantic.builder();
  push_scope(builder, semantic.first(NodeKind::BlockStatement), ScopeKind::Block, false, false);
  // The root is scope 1 and the pushed block is scope 2, so two maps are enough.
  ensure_scope_maps(builder.tables, 2);
  EXPECT_EQ(builder.tables.binding_maps.size(), 2u);
  // A count below the present size must not shrink the maps, or names already bound in the later
  // scopes would be lost.
  ensure_scope_maps(builder.tables, 0);
  EXPECT_EQ(builder.tables.binding_maps.size(), 2u);
  EXPECT_EQ(builder.tables.hoisted_var_maps.size(), 2u);
  pop_scopes_owned_by(builder, semantic.first(NodeKind::BlockStatement));
}

TEST(SemanticBuilder, ScopesTakeTheirVarScopeAndPopByOwner) {
  SemanticCase semantic("function f(a) { { } }");
  SemanticBuilder& builder = semantic.builder();
  const ast::NodeId function = semantic.first(NodeKind::Function);
  // The function's body is not a BlockStatement, so this finds the inner block at offset 16.
  const ast::NodeId block = semantic.first(NodeKind::BlockStatement);
  // The two flags are strictness and argb, in that order. A Function scope is its own var scope,
  // while the view, Block and With scopes below take var 2 from their parent.
  push_scope(builder, function, ScopeKind::Function, true, true);
  push_view_scope(builder, function, ScopeKind::ParametersView);
  pop_scopes_owned_by(builder, function);  // A view stops the pop.
  EXPECT_EQ(builder.current_scope.raw, 3u);
  // Unlike the pop by owner, this removes the current scope even when it is a view, going from 3
  // back to 2.
  pop_scope(builder);
  push_scope(builder, block, ScopeKind::Block, true, false);
  push_scope(builder, block, ScopeKind::With, true, false);
  // Scopes 4 and 5 share the block as owner, so one call removes both and stops at scope 2, which
  // the function owns.
  pop_scopes_owned_by(builder, block);
  EXPECT_EQ(builder.current_scope.raw, 2u);
  pop_scopes_owned_by(builder, function);
  // Popping changes the current scope but erases nothing, so all five scopes are still listed. A
  // node that owns several scopes links to the one pushed last: the block to 5, the function to 3.
  EXPECT_EQ(semantic.dump({"scope", "link"}),
            "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0\n"
            "scope 2 Function parent 1 var 2 body 0 strict 1 argb 1 owner Function@0\n"
            "scope 3 ParametersView parent 2 var 2 body 0 strict 1 argb 0 owner Function@0\n"
            "scope 4 Block parent 2 var 2 body 0 strict 1 argb 0 owner BlockStatement@16\n"
            "scope 5 With parent 4 var 2 body 0 strict 1 argb 0 owner BlockStatement@16\n"
            "link BlockStatement@16 -> scope 5\n"
            "link Function@0 -> scope 3\n"
            "link Program@0 -> scope 1\n");
}

TEST(SemanticBuilder, BindingContextsAreRestoredInStackOrder) {
  SemanticCase semantic("");
  SemanticTables& tables = semantic.tables();
  const BindingContext start = tables.binding_context;
  // Saving copies the context and leaves it in force. The flags then go from 0x1 to 0x2 in place,
  // the first restore brings back 0x1, and the second brings back the starting context.
  save_binding_context(tables);
  tables.binding_context = {kRootScope, 0x1, 0x8007e, 0, ExportState::Export};
  save_binding_context(tables);
  tables.binding_context.flags = 0x2;
  restore_binding_context(tables);
  EXPECT_EQ(tables.binding_context.flags, 0x1u);
  restore_binding_context(tables);
  EXPECT_EQ(tables.binding_context, start);
}

// A JavaScript module's export list names a top-level declaration; the walk queues the
// specifiers and the builder checks them at the end.
TEST(SemanticBuilder, FinishReportsExportsOfUndeclaredNames) {
  struct Case {
    std::string_view source;
    BindingContext context;
    std::string_view expected;
  };
  // Each context stands for what the walk would have set up for the first binding identifier in
  // the source. In the last row the `var` sits in a block but targets the program scope, so the
  // export finds it. In the `let y` row nothing declares `x`, and the report covers offsets 16 to
  // 17, the name inside the braces.
  const Case cases[] = {
      {"var x; export { x };", {kProgramScope, 0x1, 0x8007e}, ""},
      {"let x; export { x };", {kProgramScope, 0x2, 0x8007f}, ""},
      {"function x() {} export { x };", {kProgramScope, 0x8000004, 0x8003b}, ""},
      {"import x from 'm'; export { x };", {kProgramScope, 0x800, 0x1800}, ""},
      {"let y; export { x };", {kProgramScope, 0x2, 0x8007f}, "16-17 Export 'x' is not defined\n"},
      {"{ var x; } export { x };", {kProgramScope, 0x1, 0x8007e}, ""},
  };
  for (const auto& [source, context, expected] : cases) {
    // The round with an empty mask stops before the finishing step, so it shows that declaring and
    // queueing report nothing by themselves.
    for (const uint64_t checks : {kAllChecks.bits, uint64_t{0}}) {
      SemanticCase semantic(source, kModule, {checks});
      SemanticBuilder& builder = semantic.builder();
      const ast::NodeId declared = semantic.first(NodeKind::BindingIdentifier);
      // Most sources have no block, and `first` would record a failure for them where `find`
      // returns an empty id.
      const ast::NodeId block = semantic.find(NodeKind::BlockStatement);
      if (block) push_scope(builder, block, ScopeKind::Block, true, false);
      semantic.declare(declared, context);
      if (block) pop_scopes_owned_by(builder, block);
      builder.export_checks.push_back(semantic.first(NodeKind::ExportSpecifier));
      if (checks) finish_semantic_builder(builder);
      EXPECT_EQ(semantic.problems(), checks ? expected : "") << source;
    }
  }
}

TEST(SemanticBuilder, FinishChecksOnlyModules) {
  SemanticCase semantic("export { x };", kModule);
  SemanticBuilder& builder = semantic.builder();
  builder.export_checks.push_back(semantic.first(NodeKind::ExportSpecifier));
  // A Check value is a bit position, not a mask. The shifted one has to be 64 bits wide because
  // the mask reaches past bit 31. `x` is declared nowhere and its specifier is queued, so the
  // cleared bit is what keeps the finishing step quiet.
  builder.check_options.bits &= ~(uint64_t{1} << static_cast<int>(Check::ExportOfUndeclaredName));
  finish_semantic_builder(builder);
  EXPECT_EQ(semantic.problems(), "");
}

}  // namespace
}  // namespace zarn::testing
