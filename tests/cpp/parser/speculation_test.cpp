// Checkpoints, their restore and the memo of failed attempts, on a parser driven directly.

#include "parser/parser.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::parser;

// A parser at the first token of a source.
struct Primed {
  // Reading the first token is part of the setup, because the parse routines start from the
  // current token; a failure here shows up as a test failure.
  explicit Primed(std::string_view source, ParseFlags flags = kScript)
      : parser(arena, SourceText(arena, source), flags) {
    EXPECT_TRUE(parser.bump_token());
  }

  // The arena has to stay declared above the parser: members are built in declaration order and
  // destroyed in reverse, and the parser is constructed from this arena.
  allocator::Arena arena;
  Parser parser;
};

// Everything a restore must bring back, compared whole.
struct State {
  // Copies small values whole but takes just the lengths of nodes, extra data, diagnostics and
  // stacks. An attempt that appends to one of them and is not rolled back shows up as a larger
  // count.
  explicit State(const Parser& parser)
      : token(parser.token),
        lexer(parser.lexer.snapshot()),
        nodes(parser.ast.nodes.size()),
        extra_data(parser.ast.extra_data.size()),
        diagnostics(parser.diagnostics.size()),
        comments(parser.lexer.comments.begin(), parser.lexer.comments.end()),
        cover_names(parser.cover_names),
        context(parser.context),
        module_decision(parser.module_decision),
        needs_script_reparse(parser.needs_script_reparse),
        pending_await_identifier(parser.pending_await_identifier),
        item_stack(parser.item_stack.size()),
        element_stack(parser.cover_names.element_stack.size()),
        annotation_stack(parser.annotation_stack.size()) {}

  // The defaulted comparison covers each field in turn, so a field added to the struct and filled
  // in the constructor takes part in the tests without further work.
  bool operator==(const State&) const = default;

  Token token;
  Lexer::Snapshot lexer;
  uint32_t nodes;
  uint32_t extra_data;
  size_t diagnostics;
  // Copied rather than referenced, since the lexer's own list goes on changing while the attempt
  // runs.
  std::vector<Comment> comments;
  CoverNameScope cover_names;
  Context context;
  ModuleDecision module_decision;
  bool needs_script_reparse;
  std::optional<Span> pending_await_identifier;
  size_t item_stack;
  size_t element_stack;
  size_t annotation_stack;
};

// Parses one expression under a checkpoint and restores it; then parses it for real.
void expect_residue_free(std::string_view source, ParseFlags flags = kScript) {
  // Names the source in a failure message, as the caller runs this check in a loop.
  SCOPED_TRACE(source);
  Primed primed(source, flags);
  Parser& parser = primed.parser;
  const State before(parser);
  // Kept out of State because this store is allowed to grow: interned texts outlive a restore.
  const uint32_t store_size = parser.ast.strings.texts().store.size();
  const ParserCheckpoint checkpoint = parser.take_checkpoint();
  bool parsed;
  {
    // The scope closes before the restore, so the flags apply to the attempt alone. The result is
    // stored and not asserted, because a source such as "(1 + )" is meant to fail.
    const ScopedValue scope(parser.context, parser.context.with(kInAsync | kInGenerator));
    parsed = static_cast<bool>(parser.parse_expression());
  }
  // Guards against an empty test: if the attempt had built no nodes, the comparison after the
  // restore would prove nothing.
  EXPECT_NE(parser.ast.nodes.size(), before.nodes);
  parser.restore_checkpoint(checkpoint);
  EXPECT_TRUE(State(parser) == before);
  // The texts interned by the attempt stay, and the second parse finds them again.
  const uint32_t interned = parser.ast.strings.texts().store.size();
  EXPECT_GE(interned, store_size);
  // The same flags as in the attempt; under another context the second parse could rightly end
  // differently from the first.
  const ScopedValue scope(parser.context, parser.context.with(kInAsync | kInGenerator));
  EXPECT_EQ(static_cast<bool>(parser.parse_expression()), parsed);
  // An unchanged size shows that the second parse added no text, so each one it needed was found
  // among those left by the attempt.
  EXPECT_EQ(parser.ast.strings.texts().store.size(), interned);
}

TEST(Speculation, ARestoreLeavesNothingBehind) {
  // The sources mix comments, shorthand defaults like {a = 1} that need a pattern around them,
  // parenthesized targets, arrows, and escapes whose decoded text differs from the source:
  // 'd\x65f' becomes def. The last one fails halfway.
  for (const std::string_view source : {
           "a /* one */ + b // two\n + c",
           "({a = 1}) => a /* comment */",
           "[{a = 1}] = x, ({b = 2})",
           "[a, ...b,] = c",
           "((a)) = 1",
           "(a, b,), x => y, async (await) => 0",
           "\\u0061bc + 'd\\x65f' + `t`",
           "x\n<!-- legacy\n+ y",
           "(1 + )",
       }) {
    expect_residue_free(source);
  }
}

// Parsing at assignment precedence stops at the comma after "a + b". The first inner guard reads
// the arrow and is undone, which returns to that comma; the second reads it again and commits. The
// outer guard never commits, so its end undoes the committed work as well.
TEST(Speculation, AnInnerSpeculationSettlesFirst) {
  Primed primed("a + b, (c) => d");
  Parser& parser = primed.parser;
  const State outer_state(parser);
  {
    Speculation outer(parser);
    ASSERT_TRUE(parser.parse_expression(Precedence::Assignment));
    // Taken in the middle of the outer attempt, with the nodes of "a + b" already built, so the
    // inner restore must go back to this point and not to the start.
    const State inner_state(parser);
    {
      Speculation inner(parser);
      ASSERT_TRUE(parser.bump_token());
      ASSERT_TRUE(parser.parse_expression(Precedence::Assignment));
    }
    EXPECT_TRUE(State(parser) == inner_state);
    {
      Speculation kept(parser);
      ASSERT_TRUE(parser.bump_token());
      ASSERT_TRUE(parser.parse_expression(Precedence::Assignment));
      // Committing keeps the inner work just as far as the enclosing guard: the parser stays at
      // the end of the source until that guard ends.
      kept.commit();
    }
    EXPECT_TRUE(parser.token.is(TokenKind::Eof));
  }
  EXPECT_TRUE(State(parser) == outer_state);
}

// Reading the first token already passes the comment at offset 0, so one entry exists before the
// checkpoint. The parse adds the one after "a"; the restore must remove that entry and keep the
// earlier one.
TEST(Speculation, LegacyCommentsFromTheRestoredPositionOnAreDropped) {
  Primed primed("<!-- before\na <!-- after\n+ b");
  Parser& parser = primed.parser;
  ASSERT_EQ(parser.lexer.legacy_comments.size(), 1u);
  const ParserCheckpoint checkpoint = parser.take_checkpoint();
  ASSERT_TRUE(parser.parse_expression());
  ASSERT_EQ(parser.lexer.legacy_comments.size(), 2u);
  parser.restore_checkpoint(checkpoint);
  ASSERT_EQ(parser.lexer.legacy_comments.size(), 1u);
  EXPECT_EQ(parser.lexer.legacy_comments[0].start, 0u);
  ASSERT_TRUE(parser.parse_expression());
  // Two and not three: the dropped comment is recorded again when its text is read a second time.
  EXPECT_EQ(parser.lexer.legacy_comments.size(), 2u);
}

// The guard is left without a commit, so its two comments go with it. Were they kept, the real
// parse would bring the list to four.
TEST(Speculation, CommentsAreRecordedOnceAfterARetry) {
  Primed primed("a /* x */ + /* y */ b");
  Parser& parser = primed.parser;
  {
    const Speculation attempt(parser);
    ASSERT_TRUE(parser.parse_expression());
  }
  ASSERT_TRUE(parser.parse_expression());
  ASSERT_EQ(parser.lexer.comments.size(), 2u);
  EXPECT_EQ(parser.lexer.comments[0].start, 2u);
  EXPECT_EQ(parser.lexer.comments[1].start, 12u);
}

TEST(Speculation, ContextAndTheAwaitIdentifierArePutBack) {
  Primed primed("await + x", kScript);
  Parser& parser = primed.parser;
  // With this flag the parse notes where "await" was used as an identifier, which gives the
  // restore a field to clear.
  parser.context = parser.context.with(kRecordAwaitIdentifier);
  const State before(parser);
  {
    const Speculation attempt(parser);
    // These fields are set by hand, since this source would not change them in a plain parse. The
    // context is assigned directly too, without a ScopedValue, so nothing but the guard can put it
    // back.
    parser.module_decision = ModuleDecision::IsModule;
    parser.needs_script_reparse = true;
    parser.context = parser.context.with(kInGenerator).at(StatementPosition::LabelBody);
    ASSERT_TRUE(parser.parse_expression());
    ASSERT_TRUE(parser.pending_await_identifier);
  }
  EXPECT_TRUE(State(parser) == before);
}

// The source ends with several lists still open, so the failure leaves from nested calls while
// their items may still be on the shared stacks. The stack lengths in State show whether these
// were cut back.
TEST(Speculation, AFailureDeepInsideIsRestoredByTheGuard) {
  Primed primed("(a, [b, {c = 1}, (d");
  Parser& parser = primed.parser;
  const State before(parser);
  {
    const Speculation attempt(parser);
    EXPECT_FALSE(parser.parse_expression());
    EXPECT_FALSE(parser.diagnostics.empty());
  }
  EXPECT_TRUE(State(parser) == before);
}

// A key is built from the two arguments and from the parser's state at that moment. Each check
// below therefore makes a fresh key under one changed condition and expects no match with the
// single recorded entry.
TEST(SpeculationMemo, KeysTellContextsApart) {
  Primed primed("x");
  Parser& parser = primed.parser;
  // Also in a build that parses without consulting the memo.
  parser.memo_lookups = true;
  const SpeculationKey arrow = parser.speculation_key(false, 7);
  EXPECT_FALSE(parser.lookup_failed_speculation(arrow));
  parser.record_failed_speculation(arrow);
  // Recording the same key twice is harmless and leaves one entry.
  parser.record_failed_speculation(arrow);
  EXPECT_EQ(parser.arrow_memo.size(), 1u);
  EXPECT_TRUE(parser.lookup_failed_speculation(parser.speculation_key(false, 7)));

  // Any difference in the key is another attempt.
  EXPECT_FALSE(parser.lookup_failed_speculation(parser.speculation_key(true, 7)));
  EXPECT_FALSE(parser.lookup_failed_speculation(parser.speculation_key(false, 8)));
  // Flips each flag instead of setting it, so that the key differs from the recorded one even
  // where the flag was already on.
  for (const uint32_t flag :
       {kInGenerator, kInAsync, kAllowArrowReturnType, kAmbient, kRecordAwaitIdentifier}) {
    const ScopedValue scope(parser.context, parser.context.has(static_cast<ContextFlag>(flag))
                                                ? parser.context.without(flag)
                                                : parser.context.with(flag));
    EXPECT_FALSE(parser.lookup_failed_speculation(parser.speculation_key(false, 7))) << flag;
  }
  {
    const ScopedValue scope(parser.context, parser.context.at(StatementPosition::LabelBody));
    EXPECT_FALSE(parser.lookup_failed_speculation(parser.speculation_key(false, 7)));
  }
  {
    const ScopedValue scope(parser.needs_script_reparse, true);
    EXPECT_FALSE(parser.lookup_failed_speculation(parser.speculation_key(false, 7)));
  }
  // With the scopes closed the state is as before, and the first entry is still found: the misses
  // in between did not disturb it.
  EXPECT_TRUE(parser.lookup_failed_speculation(parser.speculation_key(false, 7)));
}

// The two pending decisions share the value 2, so attempts made under either can match. The
// boolean contributes a separate bit: IsModule with true gives 3 | 4, which is 7.
TEST(SpeculationMemo, ModuleStatesAreClassesOfTheDecision) {
  using enum ModuleDecision;
  EXPECT_EQ(module_state(NotDeferred, false), 0);
  EXPECT_EQ(module_state(Undecided, false), 1);
  EXPECT_EQ(module_state(PendingReturn, false), 2);
  EXPECT_EQ(module_state(PendingNewTarget, false), 2);
  EXPECT_EQ(module_state(IsModule, true), 3 | 4);
}

// In TypeScript a ':' after a parenthesized list is tried as an arrow's return type.
TEST(ArrowSpeculation, AFailedReturnTypeIsRememberedAndRestored) {
  // After the list, ": d" is first tried as a return type. No "=>" follows, so the attempt is
  // recorded as failed and undone, and the colon goes to the conditional.
  Primed primed("c ? (a, {b = 1}) : d", kTypeScript);
  Parser& parser = primed.parser;
  const NodeId conditional = parser.parse_expression();
  ASSERT_TRUE(conditional);
  EXPECT_EQ(parser.ast.kind(conditional), NodeKind::ConditionalExpression);
  EXPECT_EQ(parser.arrow_memo.size(), 1u);
  // The only diagnostic is the one the object literal owes as an expression.
  ASSERT_EQ(parser.diagnostics.size(), 1u);
  // Offsets 9 to 14 cover "b = 1", the default that is an error once the braces turn out to be an
  // object and not a pattern.
  EXPECT_EQ(parser.diagnostics[0].diagnostic.span, (Span{9, 14}));
}

// The first parse records the failed attempt. The memo is not part of what a checkpoint restores,
// so the second parse from the same point finds the entry and builds an equal number of nodes.
TEST(ArrowSpeculation, TheSameColonInTheSameContextIsNotTriedAgain) {
  Primed primed("x ? (a) : b", kTypeScript);
  Parser& parser = primed.parser;
  const ParserCheckpoint checkpoint = parser.take_checkpoint();
  ASSERT_TRUE(parser.parse_expression());
  ASSERT_EQ(parser.arrow_memo.size(), 1u);
  const uint32_t nodes = parser.ast.nodes.size();
  parser.restore_checkpoint(checkpoint);

  ASSERT_TRUE(parser.parse_expression());
  EXPECT_EQ(parser.ast.nodes.size(), nodes);
  EXPECT_EQ(parser.arrow_memo.size(), 1u);

  // Inside a generator it is another key.
  parser.restore_checkpoint(checkpoint);
  const ScopedValue scope(parser.context, parser.context.with(kInGenerator));
  ASSERT_TRUE(parser.parse_expression());
  // The changed context makes a new key, so the colon is tried once more. A count of two also
  // shows that the earlier entry outlived both restores.
  EXPECT_EQ(parser.arrow_memo.size(), 2u);
}

// The escape spells "void" with an encoded "o", which is an error inside the list. The empty memo
// shows that no return type was tried and failed, and the error is reported just once.
TEST(ArrowSpeculation, ItemsInErrorInAConsequentAreNotTried) {
  Primed primed(R"(x ? (a, v\u006fid 0) : c)", kTypeScript);
  Parser& parser = primed.parser;
  ASSERT_TRUE(parser.parse_expression());
  EXPECT_EQ(parser.arrow_memo.size(), 0u);
  ASSERT_EQ(parser.diagnostics.size(), 1u);
  EXPECT_EQ(parser.diagnostics[0].diagnostic.message, "Keywords cannot contain escape characters");
}

}  // namespace
}  // namespace zarn::testing
