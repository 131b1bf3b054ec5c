// Literals turned into patterns, and the journal that lets a speculation take that back.

#include <random>

#include "parser/parser.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::parser;
using ast::NodeId;
using ast::Span;

// Applies one random change to the scope. Candidate keys are new nodes, as in a parse.
void random_change(CoverNameScope& scope, std::mt19937& random, uint32_t& next_node) {
  // The bound must not be zero, since it is the divisor of the remainder; the callers below
  // therefore check the candidate count before they pass it in.
  const auto pick = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
  // The start lies in 0 to 99 and the end in 100 to 199, so a span never ends before it starts or
  // comes out empty.
  const Span span{pick(100), 100 + pick(100)};
  switch (pick(6)) {
    // Taking the counter by reference means that a key is not used again, even after the record
    // that introduced it has been undone.
    case 0: scope.record_candidate(NodeId{next_node++}, span); break;
    case 1:
      if (scope.candidate_count() > 0) {
        // The pick ranges over consumed candidates as well as live ones, so consuming the same
        // candidate twice is also put through the journal.
        scope.consume_candidate(scope.candidates()[pick(scope.candidate_count())].property);
      } else {
        // No candidate has a key from 0 to 7 when the counter starts at 100, as it does in the
        // caller. This is the case of consuming a node that was not recorded.
        scope.consume_candidate(NodeId{pick(8)});
      }
      break;
    case 2:
      // An empty scope has no newest candidate to remove, so this change then does nothing.
      if (scope.candidate_count() > 0) scope.remove_newest_candidate();
      break;
    // With just eight keys, collisions are frequent: a second record for a key replaces a span,
    // and the removal below finds an entry often enough to matter.
    case 3: scope.record_rest_trailing_comma(NodeId{pick(8)}, span); break;
    case 4: scope.remove_rest_trailing_comma(NodeId{pick(8)}); break;
    case 5: scope.mark_parenthesized_target(NodeId{pick(8)}); break;
  }
}

// Changes the scope at random, sometimes undoing back to marks taken on the way, and checks
// that each undo finds the state of its mark again.
void change_and_undo(CoverNameScope& scope, std::mt19937& random, uint32_t& next_node, int depth) {
  // The mark and the copy must be taken together, before any change, because the copy is what the
  // undo to this mark is compared with.
  const size_t mark = scope.journal_length();
  const CoverNameScope at_mark = scope;
  const uint32_t changes = random() % 24;
  for (uint32_t i = 0; i < changes; ++i) {
    // The outermost call has depth 0, so calls nest to depth 3 at most, which gives four levels of
    // marks.
    if (depth < 3 && random() % 8 == 0) {
      // A nested call undoes no further than its own mark, which was taken after this one. The
      // changes made before it at this level therefore stay in the journal for the outer undo.
      change_and_undo(scope, random, next_node, depth + 1);
    } else {
      random_change(scope, random, next_node);
    }
  }
  // Only the speculations that fail are undone; the others keep their changes.
  if (random() % 3 == 0) return;
  scope.undo(mark);
  // A failed ASSERT returns from this call alone and the outer calls carry on, so the test itself
  // has to ask whether a fatal failure occurred.
  ASSERT_EQ(scope.journal_length(), mark);
  ASSERT_TRUE(scope == at_mark);
}

TEST(CoverNameScope, UndoingBackToAMarkRestoresTheStateAtTheMark) {
  // The standard fixes the output of mt19937 for a given seed, so a seed named in a failure
  // replays the same engine values.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 random(seed);
    CoverNameScope scope;
    // Starting at 100 keeps candidate keys apart from the keys 0 to 7 that the random changes use
    // for commas and parenthesized targets.
    uint32_t next_node = 100;
    // Up to 29 changes come before the first mark, so the undo mostly has to stop partway down a
    // journal that is not empty.
    const uint32_t prefix = random() % 30;
    for (uint32_t i = 0; i < prefix; ++i) random_change(scope, random, next_node);
    change_and_undo(scope, random, next_node, 0);
    if (::testing::Test::HasFatalFailure()) FAIL() << "seed " << seed;
  }
}

// Removes candidates from the end, records another in the freed place and undoes it all. The undo
// has to take the changes back in reverse: node 9 goes first, then 2, 3 and 4 return in that
// order.
TEST(CoverNameScope, ReportingAndUndoKeepTheOrderOfCandidates) {
  CoverNameScope scope;
  for (uint32_t node = 1; node <= 4; ++node) scope.record_candidate(NodeId{node}, {node, node + 1});
  // Consuming clears the live flag but leaves the candidate in the list, so node 2 still holds
  // position 1 when the removals reach it.
  scope.consume_candidate(NodeId{2});
  const CoverNameScope before = scope;
  const size_t mark = scope.journal_length();

  // Newest first, as the report removes them.
  EXPECT_EQ(scope.remove_newest_candidate().property, NodeId{4});
  EXPECT_EQ(scope.remove_newest_candidate().property, NodeId{3});
  // This one was consumed before the mark. The undo must bring it back still consumed, not as a
  // fresh live candidate.
  const CoverCandidate second = scope.remove_newest_candidate();
  EXPECT_EQ(second.property, NodeId{2});
  EXPECT_FALSE(second.live);
  // Only node 1 is left by now, so node 9 takes position 1, where node 2 stood.
  scope.record_candidate(NodeId{9}, {9, 10});
  scope.undo(mark);
  EXPECT_TRUE(scope == before);

  std::vector<uint32_t> order;
  for (const CoverCandidate& candidate : scope.candidates()) {
    order.push_back(candidate.property.index);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 4}));
  // The index still finds each candidate where it now stands.
  scope.consume_candidate(NodeId{3});
  // Node 3 is back at position 2 of 1, 2, 3, 4. A stale position in the lookup would clear the
  // flag of another candidate or of none.
  EXPECT_FALSE(scope.candidates()[2].live);
}

TEST(CoverNameScope, ARemovedTrailingCommaComesBackWithItsSpan) {
  CoverNameScope scope;
  const CoverNameScope empty = scope;
  scope.record_rest_trailing_comma(NodeId{1}, {3, 4});
  const CoverNameScope first = scope;
  // The same key is recorded again, so {5, 6} replaces {3, 4}. The journal has to keep the
  // replaced span, or undoing this step could not give the first state back.
  scope.record_rest_trailing_comma(NodeId{1}, {5, 6});
  const CoverNameScope second = scope;
  const size_t mark = scope.journal_length();
  EXPECT_EQ(scope.remove_rest_trailing_comma(NodeId{1}), (Span{5, 6}));
  EXPECT_EQ(scope.remove_rest_trailing_comma(NodeId{1}), std::nullopt);
  // Two removals were tried but the journal grew by one entry: a removal that finds nothing
  // returns nullopt and logs nothing.
  EXPECT_EQ(scope.journal_length(), mark + 1);
  scope.undo(mark);
  EXPECT_TRUE(scope == second);
  // Keeping one journal entry keeps the first record alone, so the span has to be {3, 4} again and
  // not merely absent.
  scope.undo(1);
  EXPECT_TRUE(scope == first);
  scope.undo(0);
  EXPECT_TRUE(scope == empty);
}

// The object cases stand in parentheses because a brace at the start of a statement opens a block.
// A hole prints as an underscore, and the rest element moves out of the element list. Parentheses
// around a target vanish, as in "(a) = 1", but those in "(a?.b).c" stay, because there they
// enclose the object of the member and not the target itself.
TEST(CoverGrammar, AssignmentPatterns) {
  expect_trees(
      kScript, {},
      {
          {"[a, , ...b] = c",
           "(ExpressionStatement (AssignmentExpression target=(ArrayPattern elements=[a _] "
           "rest=(BindingRestElement b)) value=c op=\"=\"))"},
          {"({a, b: [c], ...d} = e)",
           "(ExpressionStatement (ParenthesizedExpression (AssignmentExpression "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") value=a "
           "shorthand) (BindingProperty key=(IdentifierName \"b\") value=(ArrayPattern "
           "elements=[c]))] rest=(BindingRestElement d)) value=e op=\"=\")))"},
          {"[a = 1, [b] = c, {d} = e] = f",
           "(ExpressionStatement (AssignmentExpression target=(ArrayPattern "
           "elements=[(AssignmentPattern target=a value=(NumericLiteral 1)) (AssignmentPattern "
           "target=(ArrayPattern elements=[b]) value=c) (AssignmentPattern "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"d\") "
           "value=d shorthand)]) value=e)]) value=f op=\"=\"))"},
          {"[a.b, c[d]] = e",
           "(ExpressionStatement (AssignmentExpression target=(ArrayPattern "
           "elements=[(MemberExpression object=a property=(IdentifierName \"b\")) "
           "(MemberExpression object=c property=d computed)]) value=e op=\"=\"))"},
          {"({a = 1} = b)",
           "(ExpressionStatement (ParenthesizedExpression (AssignmentExpression "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(AssignmentPattern target=a value=(NumericLiteral 1)) shorthand)]) value=b "
           "op=\"=\")))"},
          {"[{a = 1}] = x",
           "(ExpressionStatement (AssignmentExpression target=(ArrayPattern "
           "elements=[(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(AssignmentPattern target=a value=(NumericLiteral 1)) shorthand)])]) value=x "
           "op=\"=\"))"},
          {"[(a), (b.c)] = d",
           "(ExpressionStatement (AssignmentExpression target=(ArrayPattern elements=[a "
           "(MemberExpression object=b property=(IdentifierName \"c\"))]) value=d op=\"=\"))"},
          {"(a) = 1",
           "(ExpressionStatement (AssignmentExpression target=a value=(NumericLiteral 1) "
           "op=\"=\"))"},
          {"(a?.b).c = 1",
           "(ExpressionStatement (AssignmentExpression target=(MemberExpression "
           "object=(ParenthesizedExpression (ChainExpression (MemberExpression object=a "
           "property=(IdentifierName \"b\") optional))) property=(IdentifierName \"c\")) "
           "value=(NumericLiteral 1) op=\"=\"))"},
          {"[[[[a]]]] = b",
           "(ExpressionStatement (AssignmentExpression target=(ArrayPattern "
           "elements=[(ArrayPattern elements=[(ArrayPattern elements=[(ArrayPattern "
           "elements=[a])])])]) value=b op=\"=\"))"},
          {"({[a]: b, 'c': d, 1: e} = f)",
           "(ExpressionStatement (ParenthesizedExpression (AssignmentExpression "
           "target=(ObjectPattern properties=[(BindingProperty key=a value=b computed) "
           "(BindingProperty key=(StringLiteral \"c\") value=d) (BindingProperty "
           "key=(NumericLiteral 1) value=e)]) value=f op=\"=\")))"},
      });
}

// Shared by the table of shorthand errors and the test of an undone conversion, which must both
// see the same message.
constexpr std::string_view kCoverInitializedName =
    "Shorthand property cannot have a default value in object expression";

// A shorthand initializer is an error unless its own object becomes a pattern. In "({a = {b = 1}}
// = c)" the outer object is converted, but the inner one is a default value and stays an
// expression, so 7-12 is reported. In "({a = 1}).b = 1" the target is the member, and the object
// before it stays a literal.
TEST(CoverGrammar, ShorthandInitializersOnlyInPatterns) {
  const std::string reported(kCoverInitializedName);
  const std::string twice = "2-7 " + reported + "\n9-14 " + reported;
  // Conversion of "({...a, b = 1} = c)" reports the misplaced rest element, and the initializer
  // after it is still reported although an assignment follows.
  const std::string after_rest = "2-6 Rest element must be the last property\n8-13 " + reported;
  expect_problems(kScript, {
                               {"({a = 1} = b)", ""},
                               {"[{a = 1}] = x", ""},
                               {"[{a = 1}, {b = 2} = {}] = x", ""},
                               {"({a: {b = 1}} = x)", ""},
                               {"x = [{a = 1}] = y", ""},
                               {"({a = 1})", "2-7 " + reported},
                               {"f({a = 1})", "3-8 " + reported},
                               {"x = {a = 1}", "5-10 " + reported},
                               {"({a = 1}).b = 1", "2-7 " + reported},
                               {"[{a = 1}]", "2-7 " + reported},
                               {"({a = {b = 1}} = c)", "7-12 " + reported},
                               {"({a = 1, b = 2})", twice},
                               {"({...a, b = 1} = c)", after_rest},
                               {"function f() { ({a = 1}); }", "17-22 " + reported},
                           });
}

// A trailing comma after a spread is legal in a literal, so "[...a,]" alone passes, and the comma
// at 5-6 is reported only once "= b" makes it a pattern. Expectations that end in "stop" for
// "[a?.b]", "[a += 1]" and "[f()]" match the ones where the binding table below yields no pattern.
TEST(CoverGrammar, PatternErrors) {
  expect_problems(
      kScript,
      {
          {"[...a, b] = c", "1-5 Rest element must be the last element"},
          {"[...a, ...b] = c", "1-5 Rest element must be the last element"},
          {"[...a,] = b", "5-6 Rest element cannot have a trailing comma in array destructuring."},
          {"[...a] = b", ""},
          {"[...a,]", ""},
          {"({...a,} = b)",
           "6-7 Rest element cannot have a trailing comma in object destructuring."},
          {"[...a = 1] = b", "1-9 A rest element cannot have an initializer"},
          {"({...{a}} = b)", "5-8 Object rest argument cannot be a destructuring pattern"},
          {"({a() {}} = b)", "2-8 Method cannot appear in destructuring pattern"},
          {"({get a() {}} = b)", "2-12 Getter/setter cannot appear in destructuring pattern"},
          {"[([a])] = b",
           "2-5 Parenthesized expression in assignment pattern must be a simple assignment "
           "target\nstop"},
          {"([a]) = b",
           "1-4 Parenthesized expression in assignment pattern must be a simple assignment "
           "target\nstop"},
          {"[a?.b] = c", "1-5 Optional chaining is not allowed in assignment pattern\nstop"},
          {"[a += 1] = b", "1-7 Invalid assignment operator in assignment pattern\nstop"},
          {"[f()] = b", "1-4 Invalid element in assignment pattern\nstop"},
          {"[1] = b", "1-2 Invalid element in assignment pattern\nstop"},
          {"({a: 1} = b)", "5-6 Invalid element in assignment pattern\nstop"},
          {"a?.b = 1", "0-4 Invalid assignment target\nstop"},
      });
}

// A non-null assertion is a valid target only if what it wraps is one: a name passes, with or
// without parentheses, while a call fails. The reported span 1-5 takes in the whole of "f()!", not
// just the call.
TEST(CoverGrammar, TypeScriptAssertionsInPatterns) {
  expect_problems(kTypeScript, {
                                   {"[a!] = b", ""},
                                   {"[(a!)] = b", ""},
                                   {"[f()!] = b", "1-5 Invalid assignment target\nstop"},
                               });
}

// A literal parsed and converted as a declaration would.
std::string bind(std::string_view source) {
  allocator::Arena arena;
  Parser parser(arena, SourceText(arena, source), kScript);
  // The first token has to be read before anything else, since the choice between array and object
  // rests on it.
  EXPECT_TRUE(parser.bump_token());
  // Read before the parse, which moves the current token past the opening bracket. Anything but a
  // left bracket is taken as an object.
  const bool array = parser.token.is(TokenKind::LBracket);
  const std::optional<BracketedList> list =
      array ? parser.parse_array_literal() : parser.parse_object_literal();
  NodeId pattern;
  // If the literal does not parse there is no list to convert; the pattern keeps its default
  // value, which tests false and ends up as "failed".
  if (list) {
    const NodeKind kind = array ? NodeKind::ArrayExpression : NodeKind::ObjectExpression;
    pattern = parser.literal_to_pattern(kind, *list, PatternMode::Bind);
  }
  // Messages come before the tree, each with the start of its span, so a case can expect both. For
  // "[(a)]" the offset is 2, where the name starts, not 1, where the parenthesis does.
  std::string text;
  for (const ParseDiagnostic& entry : parser.diagnostics) {
    text += entry.diagnostic.message + "@" + std::to_string(entry.diagnostic.span.start) + "; ";
  }
  return text + (pattern ? dump_node(parser.ast.view(), pattern) : "failed");
}

// Names that get bound turn into binding identifiers, while default values stay expressions, as b
// does in "[[a] = b]". Parentheses and member expressions are reported yet still give a pattern;
// an optional chain, a compound assignment or a call gives none.
TEST(CoverGrammar, BindingPatternsFromLiterals) {
  expect_cases(
      bind,
      {
          {"[a, , ...b]",
           "(ArrayPattern elements=[(BindingIdentifier \"a\") _] rest=(BindingRestElement "
           "(BindingIdentifier \"b\")))"},
          {"{a, b: [c], ...d}",
           "(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(BindingIdentifier \"a\") shorthand) (BindingProperty key=(IdentifierName "
           "\"b\") value=(ArrayPattern elements=[(BindingIdentifier \"c\")]))] "
           "rest=(BindingRestElement (BindingIdentifier \"d\")))"},
          {"[a = 1]",
           "(ArrayPattern elements=[(AssignmentPattern target=(BindingIdentifier \"a\") "
           "value=(NumericLiteral 1))])"},
          {"[[a] = b]",
           "(ArrayPattern elements=[(AssignmentPattern target=(ArrayPattern "
           "elements=[(BindingIdentifier \"a\")]) value=b)])"},
          {"{a = 1}",
           "(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(AssignmentPattern target=(BindingIdentifier \"a\") value=(NumericLiteral 1)) "
           "shorthand)])"},
          {"[(a)]",
           "Parentheses are not allowed in this binding pattern@2; (ArrayPattern "
           "elements=[(BindingIdentifier \"a\")])"},
          {"[(a) = 1]",
           "Parentheses are not allowed in this binding pattern@2; (ArrayPattern "
           "elements=[(AssignmentPattern target=(BindingIdentifier \"a\") "
           "value=(NumericLiteral 1))])"},
          {"[a.b]",
           "Member expression is not allowed in binding pattern@1; (ArrayPattern "
           "elements=[(MemberExpression object=a property=(IdentifierName \"b\"))])"},
          {"[a?.b]", "Optional chaining is not allowed in binding pattern@1; failed"},
          {"[a += 1]", "Invalid assignment operator in binding pattern@1; failed"},
          {"[f()]", "Invalid element in binding pattern@1; failed"},
      });
}

// A speculation that converted a literal and was then abandoned leaves its candidate live.
TEST(CoverGrammar, AnUndoneConversionLeavesTheCandidateLive) {
  allocator::Arena arena;
  Parser parser(arena, SourceText(arena, "{a = 1}"), kScript);
  ASSERT_TRUE(parser.bump_token());
  const std::optional<BracketedList> list = parser.parse_object_literal();
  ASSERT_TRUE(list);
  ASSERT_EQ(parser.cover_names.candidate_count(), 1u);
  // Taken after the literal is parsed, so undoing to it reverses the conversion and keeps the
  // candidate that the parse recorded.
  const size_t mark = parser.cover_names.journal_length();
  const CoverNameScope before = parser.cover_names;
  // Converting the object consumes the candidate, because a default value is legal in a pattern.
  ASSERT_TRUE(parser.object_literal_to_pattern(list->items, list->span, PatternMode::Assign));
  EXPECT_FALSE(parser.cover_names.candidates()[0].live);
  parser.undo_cover_journal(mark);
  EXPECT_TRUE(parser.cover_names == before);
  // Only a candidate that is live again gives a problem here; had the undo left it consumed, the
  // initializer would pass unreported.
  parser.report_cover_initialized_names(0);
  ASSERT_EQ(parser.diagnostics.size(), 1u);
  EXPECT_EQ(parser.diagnostics[0].diagnostic.message, kCoverInitializedName);
  EXPECT_EQ(parser.diagnostics[0].kind, ParseDiagnosticKind::Context);
}

TEST(CoverGrammar, DeepNestingIsRefusedWithoutACrash) {
  // At the start of a statement "{a:" opens a block with a label, so that input nests statements;
  // the other two nest array and object literals. Each form of recursion has to reach the depth
  // limit before the stack runs out.
  for (const std::string_view open : {"[", "{a:", "[{a:["}) {
    std::string source;
    for (int i = 0; i < 100000; ++i) source += open;
    const Parsed parsed(source);
    // Searches for the message instead of comparing the whole text, so other problems may stand
    // beside it.
    EXPECT_NE(parsed.problems().find("Maximum nesting depth exceeded"), std::string::npos);
  }
  // Deep patterns convert within the limit.
  std::string source;
  // Two hundred levels must stay within the limit both as an assignment target and as a let
  // binding, with no problem reported for either.
  for (int i = 0; i < 200; ++i) source += "[";
  source += "a";
  for (int i = 0; i < 200; ++i) source += "]";
  EXPECT_EQ(Parsed(source + " = b").problems(), "");
  EXPECT_EQ(Parsed("let " + source + " = b").problems(), "");
}

}  // namespace
}  // namespace zarn::testing
