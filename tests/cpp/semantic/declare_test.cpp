/*
 * Drives symbol declaration directly, without the walk. A test parses a snippet, finds nodes by
 * name or kind, declares them by hand with chosen flags, and compares a text dump of the tables
 * with what is expected. Tests with nested scopes push and pop those scopes themselves, and the
 * namespace ones also keep the context and member links in step. Ids such as s0, d0 and scope 2
 * follow the order of the calls, so moving a declaration changes the expected text. The later
 * tests call the table helpers alone, some with made-up symbols that must be cleared before the
 * case ends.
 */
#include "semantic/declare.h"

#include "semantic/core_case.h"
#include "semantic/member_tables.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;
using ast::NodeKind;

// The third number is a mask of flags that the new declaration clashes with. 0x8007a lacks bit
// 0x1, so a second var joins the first, while 0x8007f holds both 0x1 and 0x2, so a const after a
// let conflicts.
constexpr BindingContext kVar{kRootScope, 0x1, 0x8007a};
constexpr BindingContext kLet{kRootScope, 0x2, 0x8007f};
// Shares bit 0x2 with kLet, so either mask 0x8007f catches the other kind.
constexpr BindingContext kConst{kRootScope, 0x2002, 0x8007f};

TEST(DeclareSymbol, DeclarationsOfOneNameShareASymbol) {
  struct Case {
    std::string_view source;
    std::vector<BindingContext> contexts;  // One for each binding identifier, in order.
    std::string_view expected;
  };
  // The last two cases differ in the export state alone. The requested flags are 0x60001 in both:
  // with Export they are stored as 0x20001, so 0x40000 is dropped, and without a state they are
  // stored as plain 0x1.
  const Case cases[] = {
      {"var x; var x;",
       {kVar, kVar},
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | x=s0\n"
       "symbol s0 'x' 0x1 d0 d1\n"
       "decl d0 s0 scope 1 BindingIdentifier@4 0x1\n"
       "decl d1 s0 scope 1 BindingIdentifier@11 0x1\n"},
      // A conflicting declaration is recorded but leaves the symbol's flags alone.
      {"let x; const x = 1;",
       {kLet, kConst},
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | x=s0\n"
       "symbol s0 'x' 0x2 d0 d1\n"
       "decl d0 s0 scope 1 BindingIdentifier@4 0x2\n"
       "decl d1 s0 scope 1 BindingIdentifier@13 0x2002\n"},
      {"var x; let y;",
       {kVar, kLet},
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | x=s0 y=s1\n"
       "symbol s0 'x' 0x1 d0\n"
       "symbol s1 'y' 0x2 d1\n"
       "decl d0 s0 scope 1 BindingIdentifier@4 0x1\n"
       "decl d1 s1 scope 1 BindingIdentifier@11 0x2\n"},
      // Export bits come from the export state alone.
      {"var x;",
       {{kRootScope, 0x1 | 0x60000, 0x8007a, 0, ExportState::Export}},
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | x=s0\n"
       "symbol s0 'x' 0x20001 d0\n"
       "decl d0 s0 scope 1 BindingIdentifier@4 0x20001\n"},
      {"var x;",
       {{kRootScope, 0x1 | 0x60000, 0x8007a}},
       "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | x=s0\n"
       "symbol s0 'x' 0x1 d0\n"
       "decl d0 s0 scope 1 BindingIdentifier@4 0x1\n"},
  };
  for (const auto& [source, contexts, expected] : cases) {
    SemanticCase semantic(source);
    std::vector<ast::NodeId> bindings;
    // Bindings are gathered in node id order, and the expected offsets show that this is source
    // order for these snippets. That is what pairs contexts[i] with the i-th name.
    for (ast::NodeId id{0}; id.index < semantic.ast().nodes.size(); ++id.index) {
      if (semantic.ast().kind(id) == NodeKind::BindingIdentifier) bindings.push_back(id);
    }
    // Must stop the test on a mismatch, because the loop below indexes bindings by the length of
    // contexts.
    ASSERT_EQ(bindings.size(), contexts.size()) << source;
    for (size_t i = 0; i < contexts.size(); ++i) {
      const ast::NodeId node = bindings[i];
      const BindingContext& context = contexts[i];
      const DeclarationId declaration = semantic.declare(node, context);
      // Holds for the conflicting const as well: its node is linked to the symbol it failed to
      // merge with.
      EXPECT_EQ(semantic.tables().link(node).tag, LinkTag::Symbol);
      EXPECT_EQ(semantic.tables().link(node).id,
                semantic.tables().declaration(declaration).symbol.raw);
    }
    // The strings passed to dump pick lines by how they begin, so "symbol" takes each symbol line
    // and "symbol s1" narrows the choice.
    EXPECT_EQ(semantic.dump({"scope", "symbol", "decl"}), expected) << source;
  }
}

// `(function f() { var f; })`: the var finds only the hidden name and takes the name over, while
// the index keeps the hidden symbol reachable.
TEST(DeclareSymbol, AVarDisplacesAHiddenName) {
  SemanticCase semantic("(function f() { var f; })");
  SemanticBuilder& builder = semantic.builder();
  const ast::NodeId function = semantic.first(NodeKind::Function);
  // The two bools come out as strict 0 and argb 1 in the scope line below.
  const ScopeId scope = push_scope(builder, function, ScopeKind::Function, false, true);
  // Differs from the 0x8000004 used for functions elsewhere in these tests by bit 0x1000000, and
  // this is the declaration that ends up hidden.
  semantic.declare("f", 0, {scope, 0x9000004, 0x8003b});
  // The mask 0x8007a shares no bit with 0x9000004, so there is no clash. Even so the var does not
  // merge: it gets a symbol of its own, s1, with flags 0x1.
  semantic.declare("f", 1, {scope, 0x1, 0x8007a});
  pop_scopes_owned_by(builder, function);
  // The scope line maps f to s1, and s0 appears on the hidden line instead. A lookup by name in
  // the scope therefore gives the var, while the first symbol keeps its declaration d0.
  EXPECT_EQ(semantic.dump({"scope 2", "symbol", "hidden"}),
            "scope 2 Function parent 1 var 2 body 0 strict 0 argb 1 owner Function@1 | f=s1\n"
            "symbol s0 'f' 0x9000004 d0\n"
            "symbol s1 'f' 0x1 d1\n"
            "hidden scope 2 'f' s0\n");
  // Two symbols, one name: displacing does not rename either of them.
  EXPECT_EQ(semantic.tables().symbols[1].name, semantic.tables().symbols[0].name);
}

TEST(DeclareSymbol, TypeScriptDefaultExportsShareTheDefaultSymbol) {
  SemanticCase semantic("export default function f() {} class C {}", kTsModule);
  SemanticBuilder& builder = semantic.builder();
  // The export state adds 0x60000 to the flags, giving 0x8060004 on d1. The symbol is filed in the
  // module's table under the key default, not under f, and the scope line lists no name.
  const DeclarationId named =
      semantic.declare("f", 0, {kProgramScope, 0x8000004, 0x80033, 0, ExportState::ExportDefault});
  // The name is the empty {0, 0}, so nothing but the default export can bring this class together
  // with f. The export bits are written into the flags here, since no export state accompanies the
  // request.
  const DeclarationRequest anonymous{
      kProgramScope, 0x8 | 0x60000, 0x8033b, {0, 0}, semantic.first(NodeKind::Class)};
  // Goes below semantic.declare, so the Class node gets no link. The dump asks for lines starting
  // with "link C" and expects none.
  insert_symbol(builder.tables, builder.ast, anonymous, false);
  // Index 1, because s0 is the symbol of the module itself, the owner of table t0.
  EXPECT_EQ(builder.tables.declaration(named).symbol.index(), 1u);
  // The symbol's flags are the union of its two declarations: 0x8060004 | 0x60008 = 0x806000c. The
  // meaning line still describes the function, with the flags of d1, so the class has not replaced
  // it.
  EXPECT_EQ(semantic.dump({"scope 2", "symbol s1", "decl d1", "decl d2", "link B", "link C",
                           "table", "meaning", "module"}),
            "scope 2 Module parent 1 var 2 body 0 strict 1 argb 0 owner Program@0\n"
            "symbol s1 'f' 0x806000c d1 d2\n"
            "decl d1 s1 scope 2 BindingIdentifier@24 0x8060004\n"
            "decl d2 s1 scope 2 Class@31 0x60008\n"
            "link BindingIdentifier@24 -> s1\n"
            "table t0 of s0 default=s1/pub 0xb 0xb/vis 1/priv 0x0/plain 1\n"
            "meaning scope 2 'f' s1 function 1 value 1 default BindingIdentifier@24 0x8060004\n"
            "module s0 t0 implicit 0 default s1 'f' function\n");
}

TEST(DeclareSymbol, ModuleExportsAreMembersOfTheModuleTable) {
  SemanticCase semantic("export const a = 1; const b = 2; import c from 'm';", kDtsModule);
  // Stored as 0x6002 | 0x20000 = 0x26002. The next declaration names no export state and gets the
  // same bit, because a declaration file's module exports such names implicitly.
  semantic.declare("a", 0, {kProgramScope, 0x6002, 0x8007f, 1, ExportState::Export});
  semantic.declare("b", 0, {kProgramScope, 0x6002, 0x8007f, 1});  // Exported implicitly.
  semantic.declare("c", 0, {kProgramScope, 0x800, 0x1800, 1});    // Aliases are not.
  // Exported names live in the member table and not among the scope's names, so the scope line
  // lists c alone. A lookup that reads just the scope's names would miss a and b.
  EXPECT_EQ(semantic.dump({"scope 2", "symbol", "table"}),
            "scope 2 Module parent 1 var 2 body 0 strict 1 argb 0 owner Program@0 | c=s3\n"
            "symbol s0 '' 0x440 d0\n"
            "symbol s1 'a' 0x26002 d1\n"
            "symbol s2 'b' 0x26002 d2\n"
            "symbol s3 'c' 0x800 d3\n"
            "table t0 of s0 a=s1/pub 0x9 0x9/vis 1/priv 0x0/plain 1 "
            "b=s2/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n");
}

// Enters a namespace body the way the namespace walk does, for `symbol` whose table the body
// sees.
ScopeId enter_namespace(SemanticCase& semantic, SymbolId symbol, ast::NodeId block,
                        ScopeId binding_scope, bool implicit_exports) {
  SemanticTables& tables = semantic.tables();
  // Taken before the push below, so it is the index of the link about to be added. Both the
  // context and the link range refer to the link by this index.
  const uint32_t first = static_cast<uint32_t>(tables.member_links.size());
  const MemberTableId table = namespace_member_table(tables, symbol);
  tables.member_links.push_back({table, MemberLinkKind::Namespace});
  tables.namespace_contexts.push_back({NamespaceContextForm::Namespace,
                                       1,
                                       block,
                                       table,
                                       first,
                                       1,
                                       binding_scope,
                                       {},
                                       implicit_exports,
                                       1});
  const ScopeId scope =
      push_scope(semantic.builder(), block, ScopeKind::TsModuleBlock, false, false);
  // The scope id exists only once push_scope has returned, whereas the context is already on the
  // stack by then, so the field is filled in afterwards.
  tables.namespace_contexts.back().block_scope = scope;
  // Ties the single link to the scope. This is what the dump prints as "links scope 2: t0
  // namespace".
  tables.member_link_ranges.push_back({scope, first, 1});
  return scope;
}

void leave_namespace(SemanticCase& semantic, ast::NodeId block) {
  // Pops whichever context is on top, so namespaces must be left in the reverse of the order
  // entered. Links and ranges are not removed, which is why the final dump still lists them for
  // each of the three bodies.
  semantic.tables().namespace_contexts.pop_back();
  pop_scopes_owned_by(semantic.builder(), block);
}

TEST(DeclareSymbol, NamespaceExportsAreMembers) {
  SemanticCase semantic(
      "namespace N { export const a = 1; const b = 2 }\n"
      "declare namespace M { const c: number }\n"
      "declare global { var g: number }",
      kTsScript);
  SemanticTables& tables = semantic.tables();
  // Finds a block by position, counting from 0. The && keeps nth from being counted down on other
  // nodes: block(1) takes it from 1 to 0 at the first block and returns the second. With too few
  // blocks the result is a default NodeId.
  const auto block = [&](int nth) {
    ast::NodeId found;
    for (ast::NodeId id{0}; id.index < semantic.ast().nodes.size(); ++id.index) {
      if (semantic.ast().kind(id) == NodeKind::TsModuleBlock && nth-- == 0) return id;
    }
    return found;
  };
  const DeclarationId n = semantic.declare("N", 0, {kRootScope, 0x440, 0x80023});
  // Implicit exports are off for N, so a needs its Export state to enter table t0, and b stays a
  // plain name of scope 2 with its flags 0x2002 unchanged.
  ScopeId body = enter_namespace(semantic, tables.declaration(n).symbol, block(0), {}, false);
  semantic.declare("a", 0, {body, 0x2002, 0x8007f, 0, ExportState::Export});
  semantic.declare("b", 0, {body, 0x2002, 0x8007f});
  leave_namespace(semantic, block(0));

  const DeclarationId m = semantic.declare("M", 0, {kRootScope, 0x4400, 0, 1});
  // Implicit exports are on for the declared namespace: c has no export state, yet it becomes a
  // member of t1 and its flags grow from 0x6002 to 0x26002.
  body = enter_namespace(semantic, tables.declaration(m).symbol, block(1), {}, true);
  semantic.declare("c", 0, {body, 0x6002, 0x8007f, 1});
  leave_namespace(semantic, block(1));

  const ast::NodeId global = semantic.first(NodeKind::TsGlobalDeclaration);
  // declare_symbol has no context parameter, so the context is placed in the tables before the
  // call. It is cleared again right after, so that it does not outlast this declaration.
  tables.binding_context = {kRootScope, 0x4400, 0, 1};
  // The node passed is the whole global declaration, not a binding identifier, and d5 accordingly
  // records TsGlobalDeclaration@88.
  const DeclarationId g = declare_symbol(
      semantic.builder(),
      semantic.name_of(semantic.ast().get<ast::payload::TsGlobalDeclaration>(global).name), global);
  tables.binding_context = {};
  // Passing the root as binding scope makes g visible outside its block. It shows up twice, as
  // g=s6 among the names of scope 1 and as a member of t2, while scope 4 lists no names although
  // d6 was declared there.
  body = enter_namespace(semantic, tables.declaration(g).symbol, block(2), kRootScope, true);
  semantic.declare("g", 0, {body, 0x4001, 0x8007e, 1});
  leave_namespace(semantic, block(2));

  // Names within a scope line are sorted rather than listed in the order declared: M comes before
  // N although N was declared first.
  EXPECT_EQ(semantic.dump({"scope", "symbol", "decl", "table", "links"}),
            "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | M=s3 N=s0 g=s6 "
            "global=s5\n"
            "scope 2 TsModuleBlock parent 1 var 2 body 0 strict 0 argb 0 owner TsModuleBlock@12 "
            "| b=s2\n"
            "scope 3 TsModuleBlock parent 1 var 3 body 0 strict 0 argb 0 owner TsModuleBlock@68\n"
            "scope 4 TsModuleBlock parent 1 var 4 body 0 strict 0 argb 0 owner TsModuleBlock@103\n"
            "symbol s0 'N' 0x440 d0\n"
            "symbol s1 'a' 0x22002 d1\n"
            "symbol s2 'b' 0x2002 d2\n"
            "symbol s3 'M' 0x4400 d3\n"
            "symbol s4 'c' 0x26002 d4\n"
            "symbol s5 'global' 0x4400 d5\n"
            "symbol s6 'g' 0x24001 d6\n"
            "decl d0 s0 scope 1 BindingIdentifier@10 0x440\n"
            "decl d1 s1 scope 2 BindingIdentifier@27 0x22002\n"
            "decl d2 s2 scope 2 BindingIdentifier@40 0x2002\n"
            "decl d3 s3 scope 1 BindingIdentifier@66 0x4400\n"
            "decl d4 s4 scope 3 BindingIdentifier@76 0x26002\n"
            "decl d5 s5 scope 1 TsGlobalDeclaration@88 0x4400\n"
            "decl d6 s6 scope 4 BindingIdentifier@109 0x24001\n"
            "table t0 of s0 a=s1/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n"
            "table t1 of s3 c=s4/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n"
            "table t2 of s5 g=s6/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n"
            "links scope 2: t0 namespace\n"
            "links scope 3: t1 namespace\n"
            "links scope 4: t2 namespace\n");
}

// The declarations of a merged interface bind one type-parameter symbol in each of their
// parameter scopes.
TEST(DeclareSymbol, MergedDeclarationsShareTypeParameters) {
  SemanticCase semantic("interface I<T> {} interface I<T> {}", kTsScript);
  SemanticTables& tables = semantic.tables();
  SemanticBuilder& builder = semantic.builder();
  for (int nth = 0; nth < 2; ++nth) {
    const DeclarationId interface = semantic.declare("I", nth, {kRootScope, 0x80, 0x80330});
    // The node recorded is the name, not the interface, so the scopes pushed below have
    // BindingIdentifier@10 and BindingIdentifier@28 as owners.
    const ast::NodeId node = tables.declaration(interface).node;
    const ScopeId scope = push_scope(builder, node, ScopeKind::Block, false, false);
    // Must be set before T is declared. Scope 3 starts out empty, and it is through the owner, the
    // merged symbol s0, that the second T finds s1 instead of making a new symbol.
    tables.type_parameter_owners[scope] = tables.declaration(interface).symbol;
    semantic.declare("T", nth, {scope, 0x200, 0x801b8});
    pop_scopes_owned_by(builder, node);
  }
  // The calls run I, T, I, T, so the interface owns d0 and d2 and the type parameter owns d1 and
  // d3.
  EXPECT_EQ(semantic.dump({"scope", "symbol"}),
            "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | I=s0\n"
            "scope 2 Block parent 1 var 1 body 0 strict 0 argb 0 owner BindingIdentifier@10 | "
            "T=s1\n"
            "scope 3 Block parent 1 var 1 body 0 strict 0 argb 0 owner BindingIdentifier@28 | "
            "T=s1\n"
            "symbol s0 'I' 0x80 d0 d2\n"
            "symbol s1 'T' 0x200 d1 d3\n");
  // Neither repeat is a clash: 0x80330 lacks bit 0x80, and 0x801b8 lacks bit 0x200.
  EXPECT_EQ(semantic.problems(), "");
}

TEST(DeclareSymbol, MergedFlags) {
  // Merging is a bitwise or except for two bits. 0x4000 survives when both sides have it, so
  // 0x4001 with 0x1 gives 0x1. 0x200000 is lost when 0x440, 0x10 or 0x4 joins, as in 0x200440 with
  // 0x10 giving 0x450, but stays when 0x80 or 0x400 does.
  const std::tuple<SymbolFlags, SymbolFlags, SymbolFlags> cases[] = {
      {0x4001, 0x1, 0x1},         {0x4001, 0x4001, 0x4001},    {0x200440, 0x200440, 0x200440},
      {0x200440, 0x440, 0x440},   {0x200440, 0x10, 0x450},     {0x200440, 0x4, 0x444},
      {0x200440, 0x80, 0x2004c0}, {0x200440, 0x400, 0x200440}, {0x1, 0x8000, 0x8001},
  };
  for (const auto& [a, b, merged] : cases) {
    EXPECT_EQ(merge_symbol_flags(a, b), merged) << std::hex << a << " " << b;
  }
}

TEST(DeclareSymbol, MemberEntriesCollectMeanings) {
  struct Case {
    std::vector<std::pair<SymbolFlags, uint8_t>> inserts;  // Flags and visibility.
    std::string_view expected;
  };
  // Visibility 1 adds its meaning bits to pub, 2 adds them to priv, and both together show as vis
  // 3. Bits accumulate: 0x80 gives 0x2 and 0x2 gives 0x9, which makes 0xb. The entry keeps the
  // symbol of the first insert, hence x=s0 although the second insert passes s1. The plain mark
  // turns to 1 as soon as one insert sets it.
  const Case cases[] = {
      {{{0x2, 1}}, "x=s0/pub 0x9 0x9/vis 1/priv 0x0/plain 1"},
      {{{0x80, 1}}, "x=s0/pub 0x2 0x2/vis 1/priv 0x0/plain 1"},
      {{{0x440, 1}}, "x=s0/pub 0xd 0xd/vis 1/priv 0x0/plain 1"},
      {{{0x10, 1}}, "x=s0/pub 0xf 0xf/vis 1/priv 0x0/plain 1"},
      {{{0x800, 1}}, "x=s0/pub 0xf 0xf/vis 1/priv 0x0/plain 0"},
      {{{0x1000, 1}}, "x=s0/pub 0xe 0xe/vis 1/priv 0x0/plain 0"},
      {{{0x80000, 2}}, "x=s0/pub 0x0 0x0/vis 2/priv 0xb/plain 0"},
      {{{0x80, 1}, {0x2, 1}}, "x=s0/pub 0xb 0xb/vis 1/priv 0x0/plain 1"},
      {{{0x80000, 2}, {0x440, 1}}, "x=s0/pub 0xd 0xd/vis 3/priv 0xb/plain 1"},
  };
  for (const auto& [inserts, expected] : cases) {
    SemanticCase semantic("");
    SemanticTables& tables = semantic.tables();
    // Symbol 0 does not exist in this empty program; the table merely needs an owner to be named
    // after.
    const MemberTableId table = namespace_member_table(tables, SymbolId::of_index(0));
    uint32_t symbol = 0;
    for (const auto& [flags, visibility] : inserts) {
      insert_member_entry(tables, table, Name::of("x"), SymbolId::of_index(symbol++), visibility,
                          flags);
    }
    EXPECT_EQ(semantic.dump({"table"}), "table t0 of s0 " + std::string(expected) + "\n");
    tables.member_tables.clear();  // Its symbols are made up.
    tables.member_table_index.clear();
  }
}

TEST(DeclareSymbol, AFunctionDoesNotDisplaceAnotherMeaning) {
  // A function yields to a meaning that is already there, unless that is a function too, in which
  // case the later one wins. Other declarations take over from what they find. The value mark adds
  // up either way: 0x80 followed by a function keeps s0 but reports value 1.
  const std::pair<std::vector<SymbolFlags>, std::string_view> cases[] = {
      {{0x1, 0x8000004}, "meaning scope 1 'x' s0 function 0 value 1\n"},
      {{0x8000004, 0x1}, "meaning scope 1 'x' s1 function 0 value 1\n"},
      {{0x8000004, 0x8000004}, "meaning scope 1 'x' s1 function 1 value 1\n"},
      {{0x80, 0x8000004}, "meaning scope 1 'x' s0 function 0 value 1\n"},
      {{0x800, 0x80}, "meaning scope 1 'x' s1 function 0 value 0\n"},
  };
  for (const auto& [flags, expected] : cases) {
    SemanticCase semantic("x");
    uint32_t symbol = 0;
    for (const SymbolFlags each : flags) {
      // Both declarations use the same node and name, so they meet under one key, and the numbered
      // symbols tell which of them won.
      record_declaration_meaning(
          semantic.tables(), semantic.ast(),
          {kRootScope, each, 0, semantic.name_of(semantic.name_node("x")), semantic.name_node("x")},
          SymbolId::of_index(symbol++));
    }
    std::string dump;
    for (const auto& [key, meaning] : semantic.tables().declaration_meanings) {
      dump = "meaning scope " + std::to_string(key.scope.raw) + " '" + std::string(key.name.text) +
             "' s" + std::to_string(meaning.symbol.index()) + " function " +
             std::to_string(meaning.is_function) + " value " + std::to_string(meaning.has_value) +
             "\n";
    }
    EXPECT_EQ(dump, expected);
    semantic.tables().declaration_meanings.clear();  // Its symbols are made up.
  }
}

TEST(DeclareSymbol, UnionFindJoinsClasses) {
  const auto s = [](uint32_t index) { return SymbolId::of_index(index); };
  // Walks the ring of next links from one member until it comes back to it. It relies on the ring
  // being closed: a chain that never returned to the start would loop forever.
  const auto members = [&](const SymbolUnionFind& union_find, SymbolId first) {
    std::string out = std::to_string(first.index());
    for (SymbolId next = union_find.at(first).next; next != first;
         next = union_find.at(next).next) {
      out.append(" ").append(std::to_string(next.index()));
    }
    return out;
  };
  SymbolUnionFind union_find;
  // Joining a symbol with itself must not even create an entry for it.
  union_symbols(union_find, s(0), s(0));
  EXPECT_TRUE(union_find.empty());
  // Both classes have size 1, so the tie goes to the first argument and s0 becomes the root.
  union_symbols(union_find, s(0), s(1));
  EXPECT_EQ(find_symbol_root(union_find, s(1)), s(0));
  union_symbols(union_find, s(2), s(1));  // The smaller class goes under the larger.
  EXPECT_EQ(find_symbol_root(union_find, s(2)), s(0));
  EXPECT_EQ(union_find.at(s(0)).size, 3u);
  union_symbols(union_find, s(3), s(4));
  union_symbols(union_find, s(5), s(4));
  // Here {3, 4, 5} with root s3 meets {0, 1, 2} with root s0. The sizes are 3 and 3, and the first
  // argument's root wins, so s3 now leads six symbols.
  union_symbols(union_find, s(3), s(1));  // Equal sizes: b's root goes under a's.
  EXPECT_EQ(find_symbol_root(union_find, s(0)), s(3));
  EXPECT_EQ(union_find.at(s(3)).size, 6u);
  // The order is what results from swapping the next links of the two symbols passed, not those of
  // their roots. Before the join of 3 and 1 the rings were 0 1 2 and 3 4 5. Swapping turns 1→2 and
  // 3→4 into 1→4 and 3→2, which reads 0 1 4 5 3 2.
  EXPECT_EQ(members(union_find, s(0)), "0 1 4 5 3 2");
  // A join within one class has to stop early. Swapping links inside a single ring would split it,
  // and adding the sizes would count the members twice.
  union_symbols(union_find, s(2), s(5));  // Already one class.
  EXPECT_EQ(union_find.at(s(3)).size, 6u);
}

TEST(DeclareSymbol, ScopeNamesResolveThroughHoistedVars) {
  SemanticCase semantic("{ var x; let y; }");
  SemanticBuilder& builder = semantic.builder();
  const ast::NodeId block = semantic.first(NodeKind::BlockStatement);
  const ScopeId scope = push_scope(builder, block, ScopeKind::Block, false, false);
  // kVar names the root scope, so x is declared outside the block that contains it, while y goes
  // into the block's own scope.
  const DeclarationId x = semantic.declare("x", 0, kVar);
  const DeclarationId y = semantic.declare("y", 0, {scope, 0x2, 0x8007f});
  pop_scopes_owned_by(builder, block);
  const SemanticTables& tables = semantic.tables();
  const SymbolId sx = tables.declaration(x).symbol;
  const SymbolId sy = tables.declaration(y).symbol;
  // The scope was popped already, but its record remains, so the lookup can start there and go
  // outward to the root, where x is.
  EXPECT_EQ(resolve_scope_name(tables, {}, scope, Name::of("x")), sx);
  EXPECT_EQ(resolve_scope_name(tables, {}, scope, Name::of("y")), sy);
  // A symbol passed as second argument is the answer as it stands: the result is sy although the
  // name asked for is x.
  EXPECT_EQ(resolve_scope_name(tables, sy, scope, Name::of("x")), sy);
  EXPECT_EQ(resolve_scope_name(tables, {}, scope, Name::of("z")), SymbolId{});
  // The search never goes inward, so the block's y is unknown at the root and the result is the
  // empty id.
  EXPECT_EQ(resolve_scope_name(tables, {}, kRootScope, Name::of("y")), SymbolId{});
}

TEST(DeclareSymbol, AmbientContextComesFromAnEnclosingDeclare) {
  struct Case {
    std::string_view source;
    parser::ParseFlags flags;
    NodeKind outer;
    bool inside;  // The path goes on below the outer node.
    bool expected;
  };
  // A declaration does not lie in its own ambient context: with the path ending at the declared
  // namespace the answer is false, and one step further down it is true. In a declaration file the
  // answer is true without any declare.
  const Case cases[] = {
      {"declare namespace N { const a = 1 }", kTsScript, NodeKind::TsModuleDeclaration, true, true},
      {"declare namespace N { const a = 1 }", kTsScript, NodeKind::TsModuleDeclaration, false,
       false},
      {"namespace N { const a = 1 }", kTsScript, NodeKind::TsModuleDeclaration, true, false},
      {"declare class C { m(): void }", kTsScript, NodeKind::Class, true, true},
      {"declare const a: number;", kTsScript, NodeKind::VariableDeclaration, true, true},
      {"declare enum E { A }", kTsScript, NodeKind::TsEnumDeclaration, true, true},
      {"declare function f(): void;", kTsScript, NodeKind::TsFunction, true, true},
      {"declare type T = 1;", kTsScript, NodeKind::TsTypeAliasDeclaration, true, true},
      {"declare interface I {}", kTsScript, NodeKind::TsInterfaceDeclaration, true, true},
      {"declare global { }", kTsModule, NodeKind::TsGlobalDeclaration, true, true},
      {"class C {}", kTsScript, NodeKind::Class, true, false},
      {"class C {}", kDtsModule, NodeKind::Class, false, true},
  };
  for (const auto& [source, flags, outer, inside, expected] : cases) {
    SemanticCase semantic(source, flags);
    SemanticBuilder& builder = semantic.builder();
    builder.node_path = {semantic.ast().root, semantic.first(outer)};
    // Which node follows does not matter to these cases, just that the outer one is no longer
    // last; the root serves as filler.
    if (inside) builder.node_path.push_back(semantic.ast().root);
    EXPECT_EQ(is_in_ambient_context(builder), expected) << source;
    // No walk runs here to pop the path, so it is emptied by hand.
    builder.node_path.clear();
  }
}

}  // namespace
}  // namespace zarn::testing
