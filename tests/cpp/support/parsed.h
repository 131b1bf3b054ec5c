#pragma once

#include <string>
#include <string_view>

#include "codegen/codegen.h"
#include "parser/parse.h"
#include "support/ast_text.h"

namespace zarn::testing {

inline constexpr parser::ParseFlags kModule{.source_type = ast::SourceType::Module};
inline constexpr parser::ParseFlags kScript{.source_type = ast::SourceType::Script};
inline constexpr parser::ParseFlags kCommonJs{.source_type = ast::SourceType::CommonJs};
inline constexpr parser::ParseFlags kUnambiguous{.source_type = ast::SourceType::Unambiguous};
inline constexpr parser::ParseFlags kTypeScript{.lang = ast::Lang::Ts};

constexpr parser::ParseFlags without_parens(parser::ParseFlags flags) {
  flags.preserve_parens = false;
  return flags;
}

// A source, parsed and put through check_parse_result.
class Parsed {
 public:
  explicit Parsed(std::string_view source, parser::ParseFlags flags = kScript);

  const ast::Ast& ast() const { return result_.ast; }
  const std::vector<ast::Diagnostic>& diagnostics() const { return result_.diagnostics; }

  std::string tree(DumpOptions options = {}) const { return dump_program(ast().view(), options); }

  // One line for each diagnostic: `start-end message`.
  std::string problems() const;

  std::string print(codegen::CodegenOptions options = {}) const;

 private:
  allocator::Arena arena_;
  parser::ParseResult result_;
};

// Requires that the source, printed with these options, parses back to the same tree, parentheses
// aside. False, with nothing checked, when the source itself has a diagnostic.
bool check_round_trip(std::string_view source, parser::ParseFlags flags,
                      codegen::CodegenOptions options);

}  // namespace zarn::testing
