// A source put through the whole semantic walk, for tests of what the walk reports and records.
// The tables' invariants are checked when the case goes.

#pragma once

#include <string>
#include <string_view>

#include "semantic/core_case.h"
#include "semantic/walk.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {

inline constexpr parser::ParseFlags kJsx{.lang = ast::Lang::Jsx};
inline constexpr parser::ParseFlags kDtsScript{.source_type = ast::SourceType::Script,
                                               .lang = ast::Lang::Dts};

class WalkCase : public SemanticCase {
 public:
  explicit WalkCase(std::string_view source, parser::ParseFlags flags = kScript,
                    semantic::CheckOptions checks = semantic::kAllChecks)
      : SemanticCase(source, flags, checks), source_(source) {
    const Parsed parsed(source, flags);
    EXPECT_EQ(parsed.problems(), "") << source;
    semantic::run_semantic_walk(builder());
  }

  // One line per diagnostic: its message and the text it points at, then each label's, then its
  // help when asked for.
  std::string report(bool with_help = false) {
    std::string out;
    for (const ast::Diagnostic& diagnostic : builder().diagnostics) {
      out += diagnostic.message + " @ " + quote(diagnostic.span);
      for (const ast::DiagnosticLabel& label : diagnostic.labels) {
        out += " | " + label.text + " @ " + quote(label.span);
      }
      if (with_help && diagnostic.help) out += " | help: " + *diagnostic.help;
      out += '\n';
    }
    return out;
  }

 private:
  std::string quote(ast::Span span) const {
    return '`' + std::string(source_.substr(span.start, span.size())) + '`';
  }

  std::string_view source_;
};

// The report of each source walked with these flags.
inline void expect_reports(parser::ParseFlags flags, std::initializer_list<Case> cases,
                           bool with_help = false) {
  expect_cases([&](std::string_view source) { return WalkCase(source, flags).report(with_help); },
               cases);
}

}  // namespace zarn::testing
