// The type grammar's lookaheads and attempts on a parser driven directly: what they take back,
// what they remember, and how deep nesting and cut-short input end.

#include "parser/parser.h"
#include "support/gtest_helpers.h"
#include "support/parsed_type.h"

namespace zarn::testing {
namespace {

using ast::Comment;
using ast::NodeId;
using ast::SourceText;
using parser::Lookahead;
using parser::Parser;

// A parser at the first token of a TypeScript source.
struct Primed {
  explicit Primed(std::string_view source) : parser(arena, SourceText(arena, source), kTypes) {
    EXPECT_TRUE(parser.bump_token());
  }

  std::string problems() const {
    std::string text;
    for (const parser::ParseDiagnostic& entry : parser.diagnostics) {
      text += entry.diagnostic.message + '\n';
    }
    return text;
  }

  allocator::Arena arena;
  Parser parser;
};

// What a lookahead must leave as it found it.
struct LookState {
  explicit LookState(const Parser& parser)
      : token(parser.token),
        lexer(parser.lexer.snapshot()),
        nodes(parser.ast.nodes.size()),
        extra_data(parser.ast.extra_data.size()),
        diagnostics(parser.diagnostics.size()),
        context(parser.context),
        in_type_lookahead(parser.type_state.in_type_lookahead) {}

  bool operator==(const LookState&) const = default;

  parser::Token token;
  parser::Lexer::Snapshot lexer;
  uint32_t nodes;
  uint32_t extra_data;
  size_t diagnostics;
  parser::Context context;
  bool in_type_lookahead;
};

// Whether a '(' opens the parameters of a function type is decided by one or two tokens, or by
// skipping a destructuring pattern, which is parsed and always taken back.
TEST(TypeSpeculation, FunctionTypeLookahead) {
  using enum Lookahead;
  const struct {
    std::string_view source;
    Lookahead expected;
  } cases[] = {
      {"<T>", Yes},
      {"<<T>", Yes},
      {"new", Yes},
      {"abstract new", Yes},
      {"abstract x", No},
      {"()", No},
      {"() =>", Yes},
      {"(...", Yes},
      {"(a:", Yes},
      {"(a,", Yes},
      {"(a?", Yes},
      {"(a=", Yes},
      {"(a)", No},
      {"(a) =>", Yes},
      {"(a |", No},
      {"(this)", No},
      {"(this:", Yes},
      {"(string,", Yes},
      {"(if:", No},
      {"(1", No},
      {"([a, b])", No},
      {"([a, b]) =>", Yes},
      {"([a, b]:", Yes},
      {"([a, b]?", Yes},
      {"([a, ...b]) =>", Yes},
      {"([, a]) =>", Yes},
      {"({a = 1}", Yes},
      {"([a = 1]", Yes},
      {"({a, ...b}) =>", Yes},
      {"({a: [b]}) =>", Yes},
      {"({[k]: a}) =>", Yes},
      {"({'a': b}) =>", Yes},
      // Not binding patterns, which makes them types.
      {"([a.b]) =>", No},
      {"({a: 1}) =>", No},
      {"({...[a]}) =>", No},
      {"([a] | b)", No},
      // A reserved word in the pattern is reported, which makes it no parameter list.
      {"([if]) =>", No},
      // A diagnostic of a misplaced construct would not.
      {"({[new.target]: a}) =>", Yes},
      {"(a \\u0", ScanFailed},
      {"(\\u0", ScanFailed},
      {"() \\u0", ScanFailed},
      {"([a]) \\u0", ScanFailed},
      // Inside the skipped pattern a token that cannot be scanned makes it no pattern.
      {"([a \\u0", No},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.source);
    Primed primed(row.source);
    Parser& parser = primed.parser;
    const LookState before(parser);
    EXPECT_EQ(parser.peek_function_type(), row.expected);
    EXPECT_TRUE(LookState(parser) == before);
  }
}

// An `infer` constraint that turns out to be the extends clause of a conditional type is taken
// back, and the failure is remembered for that `extends` in that context.
TEST(TypeSpeculation, InferConstraintAttemptIsTakenBack) {
  constexpr std::string_view kSource = "infer U extends T[if] ? A : B";
  Primed primed(kSource);
  Parser& parser = primed.parser;
  const parser::ParserCheckpoint start = parser.take_checkpoint();
  const NodeId first = parser.parse_type();
  ASSERT_TRUE(first);
  const std::string tree = dump_node(parser.ast.view(), first);
  EXPECT_EQ(tree,
            "(TsConditionalType check_type=(TsInferType (TsTypeParameter name=(BindingIdentifier "
            "\"U\"))) extends_type=(TsIndexedAccessType object_type=(TsTypeReference name=T) "
            "index_type=(TsTypeReference name=if)) true_type=(TsTypeReference name=A) "
            "false_type=(TsTypeReference name=B))");
  // The attempt's report on `if` is taken back with it; the second reading makes its own.
  EXPECT_EQ(primed.problems(), "Expected a type, but found 'if'\n");
  EXPECT_EQ(parser.arrow_memo.size(), 1u);

  // Read again in the same context, where the memo answers for the `extends`, the tree is the
  // same and nothing new is remembered.
  parser.restore_checkpoint(start);
  const NodeId second = parser.parse_type();
  ASSERT_TRUE(second);
  EXPECT_EQ(dump_node(parser.ast.view(), second), tree);
  EXPECT_EQ(parser.arrow_memo.size(), 1u);

  // Where conditional types are not allowed, the memo is not asked and the constraint is kept.
  parser.restore_checkpoint(start);
  parser.context = parser.context.with(parser::kNoConditionalTypes);
  const NodeId constrained = parser.parse_infer_type();
  ASSERT_TRUE(constrained);
  EXPECT_EQ(dump_node(parser.ast.view(), constrained),
            "(TsInferType (TsTypeParameter name=(BindingIdentifier \"U\") "
            "constraint=(TsIndexedAccessType object_type=(TsTypeReference name=T) "
            "index_type=(TsTypeReference name=if))))");
}

// The memo of failed `infer` constraints only spares work: without it every reading is the same.
TEST(TypeSpeculation, InferMemoChangesNoTree) {
  constexpr std::string_view kSources[] = {
      "infer U extends (infer V extends W ? 1 : 2) ? A : B",
      "T extends (infer U extends (infer V extends W ? X : Y) ? Z : Q) ? R : S",
      "{ a: infer U extends V ? W : X; b: (infer U extends V ? W : X)[] }",
      "[infer A extends B ? C : D, ...(infer E extends F ? G : H)[]]",
  };
  for (const std::string_view source : kSources) {
    SCOPED_TRACE(source);
    const auto read = [&](bool memo) {
      Primed primed(source);
      primed.parser.memo_lookups = memo;
      const NodeId type = primed.parser.parse_type();
      return primed.problems() + (type ? dump_node(primed.parser.ast.view(), type) : "fail");
    };
    EXPECT_EQ(read(true), read(false));
  }
}

// A constraint that does not parse fails the `infer`: the conditional type that the `extends`
// could begin would read the same text and fail as well. Recovering past it instead read the text
// of every unfinished level again, twice as often at each level down.
TEST(TypeSpeculation, AnUnparsableInferConstraintFails) {
  std::string nested = "T";
  for (size_t level = 0; level < 300; ++level) {
    nested = "T extends infer U extends (" + nested + ")";
  }
  for (const std::string& source : {std::string("T extends infer U extends ) ? 1 : 2"),
                                    std::string("infer U extends [ ? 1 : 2"), nested}) {
    SCOPED_TRACE(source.substr(0, 60));
    Primed primed(source);
    EXPECT_FALSE(primed.parser.parse_type());
    EXPECT_NE(primed.problems(), "");
  }
}

// A function type whose destructured parameter has a computed key holding another such function
// type: each look reads the keys inside it, and the memo of keys spares reading them again at
// every level, which would take time exponential in the depth.
std::string nested_pattern_keys(std::string_view key_around, size_t levels) {
  std::string type = "T";
  for (size_t level = 0; level < levels; ++level) {
    std::string key(key_around);
    key.replace(key.find('@'), 1, type);
    type = "({[" + key + "]: b}) => T";
  }
  return type;
}

TEST(TypeSpeculation, ComputedKeysInLooksAreReadOnce) {
  // A build without memo lookups reads them all: there the depth is kept small.
  const std::string deep = nested_pattern_keys("(a: @) => 0", parser::kMemoLookups ? 300 : 8);
  Primed primed(deep);
  EXPECT_TRUE(primed.parser.parse_type());
  EXPECT_EQ(primed.problems(), "");
}

// A key whose reading fails is remembered as well: a look that meets it again fails at once. Each
// level here fails inside its key, and is read as a pattern by the look and then as a type.
TEST(TypeSpeculation, FailedKeysInLooksAreReadOnce) {
  for (const std::string_view key : {"x => { let a: @", "(a: @"}) {
    SCOPED_TRACE(key);
    Primed primed(nested_pattern_keys(key, parser::kMemoLookups ? 300 : 8));
    EXPECT_FALSE(primed.parser.parse_type());
    EXPECT_NE(primed.problems(), "");
  }
}

// Without the memo every key is read again, which must come to the same trees and reports.
TEST(TypeSpeculation, IdentifierMemoChangesNoTree) {
  for (const std::string_view key : {"(a: @) => 0", "(a: @[if]) => 0", "(a: @) => 0, c",
                                     "(a: @) => new.target", "x => { let a: @", "(a: @"}) {
    SCOPED_TRACE(key);
    const std::string source = nested_pattern_keys(key, 6);
    const auto read = [&](bool memo) {
      Primed primed(source);
      primed.parser.memo_lookups = memo;
      const NodeId type = primed.parser.parse_type();
      return primed.problems() + (type ? dump_node(primed.parser.ast.view(), type) : "fail");
    };
    EXPECT_EQ(read(true), read(false));
  }
}

// A key met again in the same context is passed over as a placeholder, with the lexer where the
// first reading left it, and with the first reading's syntax error again: the look that meets it
// must decide as the first one did.
TEST(TypeSpeculation, MemoizedKeyIsPassedOverWithItsReport) {
  Primed primed("(x: T[if]) => 0]");
  Parser& parser = primed.parser;
  parser.memo_lookups = true;
  parser.type_state.in_type_lookahead = true;
  const parser::ParserCheckpoint start = parser.take_checkpoint();
  const NodeId first = parser.parse_identifier_expression_memoized();
  ASSERT_TRUE(first);
  EXPECT_EQ(ast::NodeKind::ArrowFunctionExpression, parser.ast.kind(first));
  const std::string report = primed.problems();
  EXPECT_EQ(report, "Expected a type, but found 'if'\n");
  const parser::Token after = parser.token;

  parser.restore_checkpoint(start);
  const NodeId again = parser.parse_identifier_expression_memoized();
  ASSERT_TRUE(again);
  EXPECT_EQ(parser.ast.kind(again), ast::NodeKind::IdentifierReference);
  EXPECT_EQ(parser.ast.span(again), (ast::Span{0, 15}));
  EXPECT_TRUE(parser.ast.get<ast::payload::IdentifierReference>(again).name == ast::StrId{});
  EXPECT_TRUE(parser.token == after);
  EXPECT_EQ(primed.problems(), report);

  // Without the memo the key is read again in full.
  parser.restore_checkpoint(start);
  parser.memo_lookups = false;
  EXPECT_EQ(parser.ast.kind(parser.parse_identifier_expression_memoized()),
            ast::NodeKind::ArrowFunctionExpression);
}

// Splitting `>>` or `>=` leaves the comments as they would be with the characters written apart.
TEST(TypeSpeculation, SplitTokensKeepCommentAnchors) {
  const auto anchors = [](std::string_view source) {
    Primed primed(source);
    std::string text;
    if (!primed.parser.parse_type()) return primed.problems();
    // The token after the type, so that the comments before it are recorded.
    if (!primed.parser.bump_token()) return primed.problems();
    for (const Comment& comment : primed.parser.lexer.comments) {
      text += std::to_string(comment.start) + (comment.trailing ? " trails " : " leads ") +
              std::to_string(comment.anchor) + "; ";
    }
    return text;
  };
  expect_cases(anchors, {
                            {"A<B<(C) /*1*/>> /*2*/ x", "8 leads 13; 16 leads 22; "},
                            {"A<B<(C) /*1*/> > /*2*/ x", "8 leads 13; 17 leads 23; "},
                            {"A<(B) /*1*/>= /*2*/ x", "6 leads 11; 14 leads 20; "},
                            {"A<B<C>>/*1*/;", "7 trails 7; "},
                        });
}

constexpr std::pair<std::string_view, std::string_view> kTypeNestings[] = {
    {"A<", ">"},
    {"(", ")"},
    {"{a:", "}"},
    {"[", "]"},
    {"A[", "]"},
    {"keyof ", ""},
    {"!", ""},
    {"? ", ""},
    {"T extends U ? X : ", ""},
    {"T extends (", ") ? X : Y"},
    {"() => ", ""},
    {"new () => ", ""},
    {"{ m(): ", " }"},
    {"`${", "}`"},
    {"infer U extends ", ""},
    {"{ [K in ", "]: V }"},
    {"typeof import('m')<", ">"},
    {"[a: ", "]"},
    {"[...", "]"},
};

// The destructured parameter of a function type, skipped by the lookahead and then parsed.
std::string deep_parameter_pattern(std::string_view open, std::string_view close, size_t levels) {
  return "(" + repeat(open, levels) + "x" + repeat(close, levels) + ") => X";
}

TEST(TypeSpeculation, DeepNestingIsRefusedWithoutOverrunningTheStack) {
  for (const auto& [open, close] : kTypeNestings) {
    SCOPED_TRACE(open);
    const std::string source =
        repeat(open, parser::kMaxNestingDepth) + "x" + repeat(close, parser::kMaxNestingDepth);
    for (const size_t stack : {size_t{256} << 10, size_t{4} << 20}) {
      run_with_stack(stack, [&] {
        SCOPED_TRACE(open);
        Primed primed(source);
        primed.parser.parse_type();
        EXPECT_EQ(primed.problems(), "Maximum nesting depth exceeded\n");
      });
    }
  }
  for (const auto& [open, close] : {std::pair{"[", "]"}, {"{a:", "}"}, {"[...", "]"}}) {
    const std::string source = deep_parameter_pattern(open, close, parser::kMaxNestingDepth);
    run_with_stack(256 << 10, [&] {
      SCOPED_TRACE(open);
      Primed primed(source);
      EXPECT_FALSE(primed.parser.parse_type());
      EXPECT_EQ(primed.problems(), "Maximum nesting depth exceeded\n");
    });
    run_with_stack(8 << 20, [&] {
      SCOPED_TRACE(open);
      Primed primed(deep_parameter_pattern(open, close, parser::kMaxNestingDepth / 8));
      EXPECT_TRUE(primed.parser.parse_type()) << primed.problems().substr(0, 200);
    });
  }
  // Union and intersection members are read in a loop, with no limit on their number.
  for (const std::string_view op : {" | ", " & "}) {
    const std::string source = repeat(std::string("A") + std::string(op), 100000) + "x";
    run_with_stack(256 << 10, [&] {
      SCOPED_TRACE(op);
      Primed primed(source);
      EXPECT_TRUE(primed.parser.parse_type());
      EXPECT_EQ(primed.problems(), "");
    });
  }
  // Shallower nesting parses in full on an ordinary stack.
  for (const auto& [open, close] : kTypeNestings) {
    SCOPED_TRACE(open);
    const size_t levels = parser::kMaxNestingDepth / 8;
    const std::string source = repeat(open, levels) + "x" + repeat(close, levels);
    run_with_stack(8 << 20, [&] {
      SCOPED_TRACE(open);
      Primed primed(source);
      EXPECT_TRUE(primed.parser.parse_type()) << primed.problems().substr(0, 200);
      EXPECT_TRUE(primed.parser.token.is(parser::TokenKind::Eof));
    });
  }
}

// No input, however cut short, makes the type grammar crash or leave its state behind.
TEST(TypeSpeculation, EveryPrefixOfATypeParses) {
  constexpr std::string_view kSources[] = {
      "<T extends keyof U = V>(this: W, [a, {b = 1}]: X, ...c: Y[]) => asserts a is Z",
      "{ readonly [K in keyof T as `get${K & string}`]-?: T[K] extends infer U ? U : never }",
      "{ new <T>(a): T; (b?): void; get x(): A.B<C<D>>; [k: string]: typeof import('m').e }",
      "abstract new (...a) => [a?: string, ...b: number[], c?] | -1n & `x${y}` | unique symbol",
  };
  for (const std::string_view source : kSources) {
    for (size_t length = 0; length <= source.size(); ++length) {
      const std::string_view prefix = source.substr(0, length);
      Primed primed(prefix);
      const size_t items = primed.parser.item_stack.size();
      const NodeId type = primed.parser.parse_type();
      EXPECT_TRUE(type || !primed.parser.diagnostics.empty()) << prefix;
      EXPECT_EQ(primed.parser.item_stack.size(), items) << prefix;
      EXPECT_FALSE(primed.parser.type_state.in_type_lookahead) << prefix;
      EXPECT_FALSE(primed.parser.type_state.paren_type_marker.marked) << prefix;
    }
  }
}

// A type alias whose body begins with `intrinsic` and goes on is read as a reference or as the
// start of a longer type.
TEST(TypeSpeculation, IntrinsicRecovery) {
  const auto recovered = [](std::string_view source) {
    Primed primed(source);
    Parser& parser = primed.parser;
    const parser::Token intrinsic = parser.token;
    const NodeId keyword = parser.ast.push(intrinsic.span, ast::payload::TsIntrinsicKeyword{});
    if (!parser.bump_token()) return primed.problems();
    const NodeId type = parser.recover_intrinsic_type_reference(intrinsic, keyword);
    return primed.problems() + (type ? dump_node(parser.ast.view(), type) : "fail");
  };
  expect_cases(recovered,
               {
                   {"intrinsic<T>",
                    "Expected a semicolon after an intrinsic type, but found '<'\n"
                    "(TsTypeReference name=intrinsic type_arguments=(TsTypeParameterInstantiation "
                    "[(TsTypeReference name=T)]))"},
                   {"intrinsic | A",
                    "Expected a semicolon after an intrinsic type, but found '|'\n"
                    "(TsUnionType [(TsIntrinsicKeyword) (TsTypeReference name=A)])"},
                   {"intrinsic<T>[]",
                    "Expected a semicolon after an intrinsic type, but found '<'\n(TsArrayType "
                    "(TsTypeReference name=intrinsic type_arguments=(TsTypeParameterInstantiation "
                    "[(TsTypeReference name=T)])))"},
               });
}

// Inside an attempt at call type arguments, `class`, `super` and `delete` give the attempt up
// instead of becoming type names.
TEST(TypeSpeculation, ReservedWordsEndATypeArgumentAttempt) {
  for (const std::string_view word : {"class", "super", "delete", "if"}) {
    SCOPED_TRACE(word);
    const std::string source = "[" + std::string(word) + "]";
    Primed outside(source);
    EXPECT_TRUE(outside.parser.parse_type());
    EXPECT_EQ(outside.problems(), "Expected a type, but found '" + std::string(word) + "'\n");

    Primed inside(source);
    inside.parser.type_state.type_argument_depth = 1;
    const bool gives_up = word != "if";
    EXPECT_EQ(static_cast<bool>(inside.parser.parse_type()), !gives_up);
    EXPECT_EQ(inside.problems(), "Expected a type, but found '" + std::string(word) + "'\n");
  }
}

}  // namespace
}  // namespace zarn::testing
