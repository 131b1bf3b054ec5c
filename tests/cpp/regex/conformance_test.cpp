// The regular-expression literals of the conformance suite: those of its valid programs are valid,
// and every program that holds a literal, parses without a diagnostic and is not valid holds a
// literal that is not.

#include "regex/regex.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

struct Literals {
  size_t valid = 0;
  size_t invalid = 0;
};

// The regular-expression literals of a program without parse diagnostics.
Literals check_literals(const SourceFile& file) {
  Literals literals;
  const Parsed parsed(file.text, file.is_module ? kModule : kScript);
  if (!parsed.diagnostics().empty()) return literals;
  const ast::AstView view = parsed.ast().view();
  for (uint32_t index = 0; index < view.sections().node_count; ++index) {
    const ast::NodeId node{index};
    if (view.kind(node) != ast::NodeKind::RegExpLiteral) continue;
    const auto literal = view.get<ast::payload::RegExpLiteral>(node);
    const bool valid =
        regex::regex_literal_is_valid(view.text(literal.pattern), view.text(literal.flags));
    ++(valid ? literals.valid : literals.invalid);
  }
  return literals;
}

TEST(RegexConformance, TheLiteralsOfValidProgramsAreValid) {
  size_t count = 0;
  for (const std::string folder : {"pass", "pass-explicit"}) {
    for (const SourceFile& file : conformance_files(folder)) {
      const Literals literals = check_literals(file);
      EXPECT_EQ(literals.invalid, 0u) << file.text;
      count += literals.valid;
    }
  }
  EXPECT_GT(count, 100u);
}

TEST(RegexConformance, InvalidProgramsThatParseHoldAnInvalidLiteral) {
  size_t count = 0;
  for (const std::string folder : {"early", "fail"}) {
    for (const SourceFile& file : conformance_files(folder)) {
      const Literals literals = check_literals(file);
      if (literals.valid + literals.invalid == 0) continue;
      EXPECT_GT(literals.invalid, 0u) << file.text;
      ++count;
    }
  }
  EXPECT_GT(count, 5u);
}

}  // namespace
}  // namespace zarn::testing
