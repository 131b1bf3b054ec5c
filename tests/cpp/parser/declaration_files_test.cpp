// The declaration files that the packages of the repository ship: whole real sources that use
// every form of the TypeScript declaration grammar.

#include "pipeline/paths.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

bool is_declaration_file(const std::string& name) {
  return name.ends_with(".d.ts") || name.ends_with(".d.mts") || name.ends_with(".d.cts");
}

// Each parses as a declaration file with no diagnostic, with the source type that its name
// gives, and its tree passes the checks of Parsed.
TEST(DeclarationFiles, EveryDeclarationFileOfTheDevDependenciesParses) {
  size_t files = 0;
  size_t typescript_files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(ZARN_ROOT "/node_modules")) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file() || !is_declaration_file(entry.path().filename().string())) {
      continue;
    }
    std::ostringstream contents;
    contents << std::ifstream(entry.path()).rdbuf();
    const parser::ParseFlags flags{.source_type = pipeline::source_type_from_path(path),
                                   .lang = pipeline::lang_from_path(path)};
    ASSERT_EQ(flags.lang, ast::Lang::Dts) << path;
    const Parsed parsed(contents.str(), flags);
    EXPECT_EQ(parsed.problems(), "") << path;
    ++files;
    typescript_files += path.find("/node_modules/typescript/lib/") != std::string::npos;
  }
  // The typescript package alone ships about a hundred.
  EXPECT_GT(typescript_files, 90u);
  EXPECT_GT(files, typescript_files);
}

}  // namespace
}  // namespace zarn::testing
