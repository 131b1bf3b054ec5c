/*
 * Checks how a syntax tree is stored: nodes in a growing store, each with a span, a kind and four
 * payload words, longer data in extra_data, and texts in a pool. Text offsets run through the
 * source first and then through the pool, so with the ten-byte source of the fixture the first
 * interned text starts at 10. The tree itself dies on a broken invariant, whereas a view of it
 * throws MalformedAst; one test pushes broken nodes straight into the store to reach those throws.
 */
#include "ast/ast.h"

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;
using Words = std::array<uint32_t, 4>;

class AstTest : public ::testing::Test {
 protected:
  allocator::Arena arena;
  Ast ast{arena, "0123456789", SourceType::Module, Lang::Js};
};
using AstDeathTest = AstTest;

TEST_F(AstTest, TheNodeStoreGrowsFromFourAndKeepsItsNodes) {
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(ast.push({i, i + 1}, payload::ReturnStatement{NodeId{i * 3}}), NodeId{i});
    EXPECT_EQ(ast.nodes.capacity(), i < 4 ? 4u : i < 8 ? 8u : 16u);
  }
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(ast.span(NodeId{i}), (Span{i, i + 1}));
    EXPECT_EQ(ast.kind(NodeId{i}), NodeKind::ReturnStatement);
    EXPECT_EQ(ast.get<payload::ReturnStatement>(NodeId{i}).argument, NodeId{i * 3});
  }
  EXPECT_EQ(grown_node_capacity(0, 100), 100u);
  // Doubling 0x90000000 passes 32 bits and is clamped here, where grown_capacity throws.
  EXPECT_EQ(grown_node_capacity(0x90000000, 0x90000001), UINT32_MAX);
}

TEST_F(AstTest, PayloadsArePackedAsLaidOut) {
  const auto words_of = [&](auto node) { return ast.nodes.payload(ast.push({}, node)).words; };
  // The child left out is stored as UINT32_MAX, not 0, because 0 is the id of the first node.
  EXPECT_EQ(words_of(payload::IfStatement{NodeId{1}, NodeId{2}}), (Words{1, 2, UINT32_MAX, 0}));
  EXPECT_EQ(words_of(payload::UpdateExpression{NodeId{7}, UpdateOperator::Decrement, true}),
            (Words{7, 0x0101, 0, 0}));
  // The bits of 1.0 are 0x3FF0000000000000, stored low word first.
  EXPECT_EQ(words_of(payload::NumericLiteral{1.0, {3, 4}}), (Words{0, 0x3FF00000, 3, 4}));

  // With a word already there, the call's argument range lands at index 1, so a stored index of 0
  // would show up as wrong.
  ast.extra_data.push(99);
  EXPECT_EQ(words_of(payload::CallExpression{.callee{5}, .optional = true, .arguments{8, 9}}),
            (Words{5, UINT32_MAX, 1, 1}));
  EXPECT_EQ(std::vector(ast.extra_data.begin(), ast.extra_data.end()),
            (std::vector<uint32_t>{99, 8, 9}));
}

TEST_F(AstTest, TruncationDropsNodesAndWordsButNotTexts) {
  const NodeId list[] = {ast.push({}, payload::Super{}), ast.push({}, payload::Super{})};
  EXPECT_EQ(ast.push_extra_data_list(list), (ExtraRange{0, 2}));
  EXPECT_EQ(ast.push_extra_data_list({}), (ExtraRange{2, 2}));
  const StrId text = ast.strings.intern_string("kept");

  ast.truncate_ast(2, 2);
  EXPECT_EQ(ast.nodes.size(), 2u);
  ast.truncate_ast(1, 0);
  EXPECT_EQ(ast.push({}, payload::Super{}), NodeId{1});
  EXPECT_TRUE(ast.extra_data.empty());
  EXPECT_EQ(ast.strings.intern_string("kept"), text);
}

TEST_F(AstDeathTest, LimitsAndInvariantsHaveTheirTexts) {
  EXPECT_DEATH(without_handler([&] { ast.nodes.grow_node_store(uint64_t{1} << 32); }),
               "capacity exceeds index type range");
  EXPECT_DEATH(ast.truncate_ast(1, 0), "assertion failed: nodes_len <= self.nodes.len");
  EXPECT_DEATH(ast.truncate_ast(0, 1), "assertion failed: extra_data_len <= self.extra_data.len");
  EXPECT_DEATH(ast.strings.string_pool_get({12, 16}), "start <= end && end <= self.extra.len");

  // The pool does not read the source while it interns.
  StringPool full(arena, {"", UINT32_MAX - 2});
  // The source view claims UINT32_MAX - 2 bytes, so three more would end one past UINT32_MAX.
  EXPECT_DEATH(without_handler([&] { full.intern_string("abc"); }),
               "string pool exceeds u32 range");
}

TEST_F(AstDeathTest, TheRootIsChecked) {
  EXPECT_DEATH(ast.ast_root(), "AST has no root");
  ast.root = NodeId{0};
  EXPECT_DEATH(ast.ast_root(), "index out of bounds");
  // Node 0 now exists, so the same root gets past the bounds check and fails on its kind.
  ast.push({}, payload::BlockStatement{});
  EXPECT_DEATH(ast.ast_root(), "AST root is not a program.*BlockStatement.*Program");
  ast.root = ast.push({}, payload::Program{});
  EXPECT_EQ(ast.ast_root(), NodeId{1});
}

TEST_F(AstTest, InterningAppendsEachTextOnce) {
  const std::pair<std::string_view, StrId> steps[] = {
      {"", {0, 0}},       {"abc", {10, 13}}, {"de", {13, 15}},           {"abc", {10, 13}},
      {"0123", {15, 19}}, {"de", {13, 15}},  {"\xED\xA0\x80", {19, 22}},
  };
  // "0123" stands in the source too, yet it is appended: interning looks only among the pool's own
  // texts. The last text is the three-byte form of a lone surrogate, kept as it is.
  for (const auto& [text, id] : steps) {
    EXPECT_EQ(ast.strings.intern_string(text), id) << text;
    EXPECT_EQ(ast.strings.string_pool_get(id), text);
  }
  EXPECT_EQ(ast.strings.texts().store, "abcde0123\xED\xA0\x80");
}

TEST_F(AstTest, TheCheckedGetRefusesWhatNoParserMakes) {
  ast.strings.intern_string("abcde");
  const std::pair<StrId, std::optional<std::string_view>> cases[] = {
      {{7, 10}, "789"}, {{10, 15}, "abcde"}, {{12, 14}, "cd"}, {{99, 99}, ""}, {{8, 12}, {}},
      {{5, 3}, {}},     {{12, 16}, {}},      {{14, 12}, {}},   {{12, 3}, {}},  {kNoSourceText, {}},
  };
  // The source ends at 10 and the pool at 15: {8, 12} straddles the border and {12, 16} runs past
  // the end, while an empty range is accepted even at 99.
  for (const auto& [id, text] : cases) {
    EXPECT_EQ(ast.strings.texts().checked_get(id), text) << id.start << ' ' << id.end;
  }
}

TEST_F(AstTest, AViewThrowsOnWhatIsOutOfBounds) {
  const NodeId bad_kind = ast.nodes.push_node({}, NodeKind{176}, {});
  const NodeId bad_operator = ast.nodes.push_node({}, NodeKind::BinaryExpression, {{0, 0, 22, 0}});
  const NodeId bad_record = ast.nodes.push_node({}, NodeKind::Program, {{0, 0, 0, UINT32_MAX}});
  // One extra word makes {0, 2} run past the end; {1, 0} lies within it but is reversed.
  ast.extra_data.push(0);
  const AstView view = ast.view();
  EXPECT_THROW(view.span(NodeId{3}), MalformedAst);
  EXPECT_THROW(view.kind(bad_kind), MalformedAst);
  EXPECT_THROW(view.get<payload::BinaryExpression>(bad_operator), MalformedAst);
  EXPECT_THROW(view.get<payload::IfStatement>(bad_operator), MalformedAst);
  EXPECT_THROW(view.get<payload::Program>(bad_record), MalformedAst);
  EXPECT_THROW(view.list({0, 2}), MalformedAst);
  EXPECT_THROW(view.list({1, 0}), MalformedAst);
  EXPECT_THROW(view.text({3, 11}), MalformedAst);
}

TEST(AstView, ReadsSectionsThatAreNotAligned) {
  const Parsed parsed("f(1.5, 'a\\n')");
  AstView::Sections sections = parsed.ast().view().sections();
  const auto shifted = [](const void* bytes, size_t size) {
    // An odd number of filler bytes takes the copy off the alignment of the buffer's start.
    return std::string(33, ' ').append(static_cast<const char*>(bytes), size);
  };
  const std::string spans = shifted(sections.spans, 8 * sections.node_count);
  const std::string payloads = shifted(sections.payloads, 16 * sections.node_count);
  const std::string extra = shifted(sections.extra_data, 4 * sections.extra_words);
  // The sections only point into the three strings, which therefore must outlive the view.
  sections.spans = &spans[33];
  sections.payloads = &payloads[33];
  sections.extra_data = &extra[33];
  EXPECT_EQ(codegen::generate_code(AstView(sections), {.source_name = ""}).code.view(),
            parsed.print());
}

}  // namespace
}  // namespace zarn::testing
