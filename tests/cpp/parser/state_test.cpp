// The parser's routines on their own, in contexts that no source can enter yet.

#include "parser/parser.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::parser;

// A parser at the first token of a source.
struct Primed {
  // The context is put in place before the first token is read, so that this token is already
  // scanned and checked under it.
  Primed(std::string_view source, Context context = {}, ParseFlags flags = kScript)
      : parser(arena, SourceText(arena, source), flags) {
    parser.context = context;
    EXPECT_TRUE(parser.bump_token());
  }

  // Joins the messages without a separator or span; an empty result therefore means that nothing
  // was reported.
  std::string messages() const {
    std::string text;
    for (const ParseDiagnostic& entry : parser.diagnostics) text += entry.diagnostic.message;
    return text;
  }

  allocator::Arena arena;
  Parser parser;
};

// Calls the check directly on the first token, without parsing. An empty message means the name is
// accepted: "await" as a binding is refused in a module, but allowed there once the ambient flag
// is added.
TEST(ParserState, IdentifierChecks) {
  using enum IdentifierUse;
  constexpr std::string_view kAwaitBinding =
      "'await' cannot be used as a binding identifier in this context";
  const struct {
    std::string_view name;
    IdentifierUse use;
    uint32_t context;
    ParseFlags flags;
    std::string_view message;
  } cases[] = {
      {"1", Name, 0, kScript, "Expected an identifier, but found '1'"},
      {"class", Name, 0, kScript, ""},
      {"class", PlainReference, 0, kScript,
       "'class' is reserved and cannot be used as an identifier"},
      {"yield", Binding, 0, kModule, ""},
      {"yield", Label, kInGenerator, kScript,
       "'yield' is reserved in a generator context and cannot be used as a label"},
      {"await", Binding, 0, kModule, kAwaitBinding},
      {"await", Binding, kInAsync, kScript, kAwaitBinding},
      {"await", Binding, kInAsync | kAmbient, kModule, ""},
      {"await", Binding, kInTsModuleBlock, kModule, ""},
      {"await", PlainReference, kInAsync, kModule, ""},
  };
  for (const auto& row : cases) {
    Primed primed(row.name, Context().with(row.context), row.flags);
    primed.parser.check_identifier_token(primed.parser.token, row.use);
    // The pointer difference gives the index of the failing row, since several rows share a name.
    EXPECT_EQ(primed.messages(), row.message) << "row " << &row - cases;
  }
}

// The two uses stand at 3 to 8 and 10 to 15; the later one must not overwrite the earlier.
TEST(ParserState, OnlyTheFirstAwaitIdentifierIsRecorded) {
  Primed primed("a, await, await", Context().with(kRecordAwaitIdentifier));
  primed.parser.parse_expression();
  EXPECT_EQ(primed.parser.pending_await_identifier, (Span{3, 8}));
}

// Both errors are held back while the kind of the source is open. Settling it releases a message
// for the first one reported, and the second adds none.
TEST(ParserState, NewTargetIsHeldBackLikeReturn) {
  Primed primed("", Context().with(kHoldBackContextErrors), kUnambiguous);
  primed.parser.report_context_error(ContextError::NewTarget, {1, 2});
  primed.parser.report_context_error(ContextError::Return, {3, 4});
  EXPECT_EQ(primed.messages(), "");
  primed.parser.settle_module();
  EXPECT_EQ(
      primed.messages(),
      "'new.target' is only valid inside functions, class field initializers, or static blocks");
  EXPECT_TRUE(primed.parser.only_context_diagnostics_since(0));
}

// Takes a context and returns a function from source to text, the form that expect_cases calls per
// row. In "a ? b in c : d in e" the middle part may use "in" although the whole may not, so the
// rest is "in e".
TEST(ParserState, ExpressionsFollowTheirContext) {
  // The diagnostics, the kind of the expression, and the text that it left unread.
  const auto parse_in = [](Context context) {
    return [context](std::string_view source) {
      Primed primed(source, context);
      const NodeId node = primed.parser.parse_expression();
      return primed.messages()
          .append(fmt_node_kind(primed.parser.ast.kind(node)))
          .append("|")
          .append(source.substr(primed.parser.token.span.start));
    };
  };
  expect_cases(parse_in(Context().without(kAllowIn)),
               {
                   {"a = b in c", "AssignmentExpression|in c"},
                   {"a ? b in c : d in e", "ConditionalExpression|in e"},
                   {"(a in b)[c in d](e in f) in g", "CallExpression|in g"},
               });
  // A line break after "yield" ends it, while one after "yield*" does not. As an operand of "+",
  // the word is reported and then taken as an identifier, which leaves "b" unread.
  expect_cases(
      parse_in(Context().with(kInGenerator)),
      {
          {"yield a = b; c", "YieldExpression|; c"},
          {"yield\n* a", "YieldExpression|* a"},
          {"yield*\na)", "YieldExpression|)"},
          {"yield, a", "SequenceExpression|"},
          {"yield* ;", "Expected expression after 'yield*', but found ';'YieldExpression|;"},
          {"a + yield b",
           "'yield' is reserved in a generator context and cannot be used as an "
           "identifierBinaryExpression|b"},
      });
}

// The next token lies behind three comments and a line break, at 21 to 22. Equal snapshots show
// that the lexer was rewound, so a later read meets the same text again.
TEST(ParserState, APeekChangesNothing) {
  Primed primed("a /*1*/ <!-- 2\n/*3*/ b");
  const Lexer::Snapshot before = primed.parser.lexer.snapshot();
  EXPECT_EQ(primed.parser.peek_token().span, (Span{21, 22}));
  EXPECT_EQ(primed.parser.lexer.snapshot(), before);
  EXPECT_EQ(primed.parser.token.span, (Span{0, 1}));
}

}  // namespace
}  // namespace zarn::testing
