/*
 * Checks how semantic problems are worded and collected. Names are read from nodes as raw bytes,
 * turned into valid UTF-8 when put in a message, and pushed onto the builder's list with spans,
 * labels and help. The tests call the reporting functions directly on nodes of small parsed
 * snippets, then compare the rendered text. Offsets in the expected strings are byte positions in
 * those snippets, so editing a source means recounting them.
 */
#include "semantic/diagnostics.h"

#include "semantic/core_case.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;
using ast::NodeKind;

// The UTF-8 encoding of U+FFFD, the replacement character.
constexpr std::string_view kFffd = "\xEF\xBF\xBD";

TEST(SemanticDiagnostics, LossyUtf8ReplacesEachMaximalSubpart) {
  // A cut-off sequence that began correctly collapses into one replacement, so E2 82 before z
  // gives one and so does F0 9F 98. Bytes that can never start a sequence, such as C0 and FF, and
  // stray continuation bytes give one each.
  const std::pair<std::string_view, std::string> cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // A lone surrogate in WTF-8: ED is never followed by A0, so each byte stands alone.
      {"\xED\xA0\x80", std::string(kFffd) + std::string(kFffd) + std::string(kFffd)},
      {"a\xE2\x82z", std::string("a").append(kFffd).append("z")},
      {"\xF0\x9F\x98", std::string(kFffd)},
      {"\xC0\xAF", std::string(kFffd) + std::string(kFffd)},
      {"\xF4\x90\x80\x80",
       std::string(kFffd) + std::string(kFffd) + std::string(kFffd) + std::string(kFffd)},
      {"\xFF", std::string(kFffd)},
      {"\x80"
       "a",
       std::string(kFffd) + "a"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(lossy_utf8(bytes), expected);
}

TEST(SemanticDiagnostics, KindWordsFollowTheirPrecedence) {
  // Where several bits are set, the order of the tests decides the word: 0x10 | 0x440 is an enum,
  // 0x80 | 0x440 a namespace and 0x1800 a type import.
  const std::pair<SymbolFlags, std::string_view> cases[] = {
      {0x1, "a variable"},
      {0x2002, "a variable"},
      {0x8000004, "a function"},
      {0x4 | 0x8, "a function"},
      {0x8, "a class"},
      {0x10, "an enum"},
      {0x20, "an enum"},
      {0x10 | 0x440, "an enum"},
      {0x400, "a namespace"},
      {0x440, "a namespace"},
      {0x80, "an interface"},
      {0x80 | 0x440, "a namespace"},
      {0x100, "a type alias"},
      {0x1000, "a type import"},
      {0x800, "an import"},
      {0x1800, "a type import"},
      {0x400000, "a global export alias"},
      {0x8001, "a parameter"},
      {0x10001, "a catch parameter"},
      {0x200, "a type parameter"},
      {0x80000, "an enum member"},
  };
  for (const auto& [flags, expected] : cases) {
    // The source stays the same for each case; the flags passed below pick the noun regardless of
    // how a was declared. Index 1 is the second a, at 11-12, and index 0 the first, at 4-5.
    SemanticCase semantic("let a; var a;");
    report_redeclaration(semantic.builder(), "a", semantic.name_node("a", 1),
                         semantic.name_node("a", 0), flags);
    EXPECT_EQ(semantic.problems(),
              "11-12 Identifier 'a' has already been declared [4-5 'a' was first declared as " +
                  std::string(expected) +
                  " here] [11-12 cannot be redeclared here] help: Consider removing or renaming "
                  "this declaration of 'a'\n")
        << std::hex << flags;
  }
}

TEST(SemanticDiagnostics, NamesInMessagesAreLossy) {
  SemanticCase semantic("'\\ud800'; x", kModule);
  const ast::NodeId string = semantic.first(NodeKind::StringLiteral);
  const std::string_view name = node_name_text(semantic.ast(), string);
  // The text read from the node keeps the three bytes of the lone surrogate. Replacement happens
  // when the message is built, and gives three characters, one for each byte.
  EXPECT_EQ(name, "\xED\xA0\x80");
  report_export_not_defined(semantic.builder(), name, string);
  report_redeclaration(semantic.builder(), name, semantic.name_node("x"), string, 0x1);
  const std::string shown = std::string(kFffd) + std::string(kFffd) + std::string(kFffd);
  EXPECT_EQ(semantic.problems(),
            "0-8 Export '" + shown + "' is not defined\n" +  //
                "10-11 Identifier '" + shown + "' has already been declared [0-8 '" + shown +
                "' was first declared as a variable here] [10-11 cannot be redeclared here] "
                "help: Consider removing or renaming this declaration of '" +
                shown + "'\n");
}

TEST(SemanticDiagnostics, NodeNameTextReadsNamesAndStrings) {
  SemanticCase semantic("import { a as b } from 'm'; export { c as 'd' }; e;", kModule);
  const std::pair<ast::NodeId, std::string_view> cases[] = {
      {semantic.name_node("a"), "a"},  // IdentifierName
      {semantic.name_node("e"), "e"},  // IdentifierReference
      {semantic.name_node("d"), "d"},  // StringLiteral
      {semantic.ast()
           .get<ast::payload::ImportSpecifier>(semantic.first(NodeKind::ImportSpecifier))
           .local,
       ""},  // BindingIdentifier
      {semantic.first(NodeKind::ImportDeclaration), ""},
  };
  for (const auto& [node, expected] : cases) {
    EXPECT_EQ(node_name_text(semantic.ast(), node), expected);
  }
}

TEST(SemanticDiagnostics, PushersKeepTheOrderFound) {
  SemanticCase semantic("a; b;");
  SemanticBuilder& builder = semantic.builder();
  // Pushed ahead of a problem that lies earlier in the source, so sorting by position would show
  // up in the checks below.
  push_semantic_diagnostic(builder, {3, 4}, "second in the source");
  push_semantic_diagnostic_owned(builder, {0, 1}, format_with_name("'{}' first", "a"),
                                 {make_diagnostic_labels({{"here", {0, 1}}}), "help text"});
  // These pushes make the list grow after the owned message was added, and that message must still
  // read the same afterwards.
  for (int i = 0; i < 4; ++i) push_semantic_diagnostic(builder, {0, 0}, "more");
  ASSERT_EQ(builder.diagnostics.size(), 6u);
  EXPECT_EQ(builder.diagnostics[0].message, "second in the source");
  EXPECT_EQ(builder.diagnostics[1].message, "'a' first");
  EXPECT_TRUE(semantic.problems().starts_with(
      "3-4 second in the source\n0-1 'a' first [0-1 here] help: help text\n0-0 more\n"));
}

}  // namespace
}  // namespace zarn::testing
