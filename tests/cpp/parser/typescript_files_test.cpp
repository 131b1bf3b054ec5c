// The TypeScript files that the packages of the repository ship: whole real sources that use
// every form of the TypeScript grammar.

#include "pipeline/paths.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

bool is_declaration_file(std::string_view name) {
  return name.ends_with(".d.ts") || name.ends_with(".d.mts") || name.ends_with(".d.cts");
}

bool is_typescript_file(std::string_view name) {
  return name.ends_with(".ts") || name.ends_with(".mts") || name.ends_with(".cts");
}

// Parses each file under node_modules that `select` picks, as its name says, and expects no
// diagnostic; Parsed checks the tree. Answers how many files there were in all, then under each
// of `folders`.
std::vector<size_t> expect_files_parse(auto select, std::initializer_list<std::string> folders) {
  std::vector<size_t> counts(folders.size() + 1);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(ZARN_ROOT "/node_modules")) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file() || !select(entry.path().filename().string())) continue;
    if (ships_invalid_typescript(path)) continue;
    std::ostringstream contents;
    contents << std::ifstream(entry.path()).rdbuf();
    const parser::ParseFlags flags{.source_type = pipeline::source_type_from_path(path),
                                   .lang = pipeline::lang_from_path(path)};
    try {
      EXPECT_EQ(Parsed(contents.str(), flags).problems(), "") << path;
    } catch (const std::exception& error) {
      ADD_FAILURE() << path << ": " << error.what();
    }
    ++counts[0];
    size_t folder = 1;
    for (const std::string& name : folders) {
      counts[folder++] += path.find("/node_modules/" + name + "/") != std::string::npos;
    }
  }
  return counts;
}

TEST(TypeScriptFiles, EveryDeclarationFileParses) {
  const std::vector<size_t> counts = expect_files_parse(is_declaration_file, {"typescript/lib"});
  // The typescript package alone ships about a hundred, and it is not the only one.
  EXPECT_GT(counts[1], 90u);
  EXPECT_GT(counts[0], counts[1]);
}

TEST(TypeScriptFiles, EverySourceFileParses) {
  const std::vector<size_t> counts = expect_files_parse(
      [](std::string_view name) { return is_typescript_file(name) && !is_declaration_file(name); },
      {"rxjs/src"});
  EXPECT_GT(counts[1], 200u);
}

}  // namespace
}  // namespace zarn::testing
