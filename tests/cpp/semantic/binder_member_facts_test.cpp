// The member names known of functions and classes, and the member lookups of alias resolution.

#include <algorithm>
#include <string>
#include <vector>

#include "semantic/binder/member_facts.h"
#include "semantic/binder_case.h"

namespace zarn::testing {
namespace {

// One line per member-name set: `name: member member ... [computed]`, sorted.
std::string member_names(std::string_view source, parser::ParseFlags flags = kTsModule) {
  BinderCase test(source, flags);
  // Passed on even when null: a source without scopes that have links, such as one with no
  // namespace, yields no scope facts, and the member facts are still built from it.
  const semantic::ScopeFacts* facts = semantic::build_scope_facts(test.builder());
  const semantic::MemberFacts member_facts = semantic::build_member_facts(test.builder(), facts);
  std::vector<std::string> lines;
  for (const auto& [symbol, set] : member_facts.sets) {
    // Copied out so the names can be sorted, which keeps the expected text independent of the
    // order the set iterates in.
    std::vector<std::string> names(set.names.begin(), set.names.end());
    std::ranges::sort(names);
    std::string line(test.builder().text(test.tables().symbol(symbol).name));
    line += ":";
    for (const std::string& name : names) line += " " + name;
    // Added after the sorted names, so the flag ends the line and doesn't sort among them.
    if (set.has_computed_members) line += " [computed]";
    lines.push_back(line + "\n");
  }
  std::ranges::sort(lines);
  std::string out;
  for (const std::string& line : lines) out += line;
  return out;
}

// Static keys are recorded as text: `0x10` becomes `16`, `1e21` becomes `1e+21`, and `+(2)` keeps
// its sign as `+2`. A key that is an identifier or a dotted access sets the computed flag, while
// `o[k]`, a call, a concatenation or `1/0` leaves no trace. Instance members are not counted, yet
// `prototype` is there even for an empty class.
TEST(BinderMemberFacts, StaticMembersOfClasses) {
  expect_cases([](std::string_view source) { return member_names(source); },
               {
                   {"class C {}", "C: prototype\n"},
                   {"const c = class {};", ""},
                   {"const c = class D {};", "D: prototype\n"},
                   {"class C { static a() {} static 'b' = 1; static [1e21] = 2; static [-1] = 3; "
                    "static [`t`] = 4; static [+(2)] = 5; static 0x10 = 6; }",
                    "C: +2 -1 16 1e+21 a b prototype t\n"},
                   {"class C { static [1/0] = 1; static [-(1/0)] = 2 }", "C: prototype\n"},
                   {"class C { a() {} b = 1; [k] = 2; }", "C: prototype\n"},
                   {"class C { static [k] = 1 }", "C: prototype [computed]\n"},
                   {"class C { static [o.k] = 1 }", "C: prototype [computed]\n"},
                   {"class C { static [(k)] = 1 }", "C: prototype [computed]\n"},
                   {"class C { static [o?.k] = 1 }", "C: prototype [computed]\n"},
                   {"class C { static [o[k]] = 1; static [f()] = 2; static ['a' + b] = 3 }",
                    "C: prototype\n"},
               });
}

TEST(BinderMemberFacts, DefaultExportClassUsesTheModulesDefaultSymbol) {
  // The anonymous default export's symbol has no name.
  EXPECT_EQ(member_names("export default class { static a = 1 }"), ": a prototype\n");
  // Parsed as a script, the same class gets no set at all, rather than one under an empty name.
  EXPECT_EQ(member_names("export default class { static a = 1 }", kScript), "");
}

// A name the merged namespace already exports is not recorded again, so `f.x = 2` leaves just `z`.
// In `f.g.y = 1` the owner is found through the namespace's export, and `y` lands on `g`.
TEST(BinderMemberFacts, PropertiesAssignedToFunctions) {
  expect_cases(
      [](std::string_view source) { return member_names(source); },
      {
          {"function f() {} f.x = 1; f['y'] = 2;", "f: x y\n"},
          {"function f() {} namespace f { export const x = 1 } f.x = 2; f.z = 3;", "f: z\n"},
          {"function f() {} f[k] = 1;", "f: [computed]\n"},
          {"const g = () => {}; g.x = 1;", ""},
          // The function is looked up in the scopes of the assignment only, not in their parents.
          {"function f() { f.x = 1; }", ""},
          {"function f() {} namespace f { export function g() {} } f.g.y = 1;", "g: y\n"},
      });
}

// A long chain is followed in a loop, not by recursion.
TEST(BinderMemberFacts, LongAssignedChainsAreFollowedInALoop) {
  std::string source = "function f() {} f";
  for (int i = 0; i < 200000; ++i) source += ".a";
  source += " = 1;";
  // Nothing is recorded, because the owner of the last `.a` is itself a member access that leads
  // to no symbol; `f.a = 1` alone would have added `a` to `f`.
  EXPECT_EQ(member_names(source), "");
}

TEST(BinderMemberFacts, LookupThroughModuleGivesTheMemberFact) {
  BinderCase test(
      "function f() {} f.x = 1; function g() {} g[k] = 1; namespace N { export "
      "const a = 1 }",
      kTsModule);
  const semantic::MemberFacts member_facts =
      semantic::build_member_facts(test.builder(), semantic::build_scope_facts(test.builder()));
  // Returns the first symbol of that name in index order, so the names looked up must be unique in
  // the source.
  const auto symbol_named = [&](std::string_view name) {
    for (uint32_t i = 0; i < test.tables().symbols.size(); ++i) {
      const auto id = semantic::SymbolId::of_index(i);
      if (test.builder().text(test.tables().symbol(id).name) == name) return id;
    }
    ADD_FAILURE() << "no symbol " << name;
    return semantic::SymbolId{};
  };
  const auto lookup = [&](std::string_view owner, std::string_view name) -> std::string {
    const auto found = semantic::lookup_name_through_module(test.tables(), member_facts,
                                                            symbol_named(owner), name);
    // Distinct from a hit without a target, which prints `target -`: there the member is known,
    // but no symbol stands for it.
    if (!found) return "none";
    return "mark " + std::to_string(found->mark) + " chain " +
           std::to_string(static_cast<int>(found->chain.tag)) + " target " +
           (found->target
                ? std::string(test.builder().text(test.tables().symbol(found->target).name))
                : "-") +
           " fact " + std::to_string(found->member_fact);
  };
  EXPECT_EQ(lookup("f", "x"), "mark 0 chain 2 target - fact 1");
  EXPECT_EQ(lookup("f", "y"), "none");
  // `y` was not assigned by name, but `g[k] = 1` means `g` may have any member, so the lookup
  // succeeds with fact 2 instead of the 1 given for a recorded name.
  EXPECT_EQ(lookup("g", "y"), "mark 0 chain 2 target - fact 2");
  // A namespace export is found as a real symbol, hence a target and fact 0.
  EXPECT_EQ(lookup("N", "a"), "mark 0 chain 2 target a fact 0");
  EXPECT_EQ(lookup("N", "b"), "none");
}

}  // namespace
}  // namespace zarn::testing
