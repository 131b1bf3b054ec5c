// The semantic pass over test262-parser-tests: valid programs stay valid, and the early errors of
// the families that the pass checks are reported. Every file is walked to its end with the tables'
// invariants holding.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "semantic/binder/binder.h"
#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(ZARN_ROOT) / "node_modules" / "test262-parser-tests";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::vector<fs::path> files_of(std::string_view folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kSuite / folder)) files.push_back(entry.path());
  std::ranges::sort(files);
  return files;
}

// Whether the parser, the semantic walk and the binder together accept the file.
bool accepted(const fs::path& file) {
  const std::string source = read_file(file);
  const bool module = file.filename().string().ends_with(".module.js");
  const Parsed parsed(source, module ? kModule : kScript);
  allocator::Arena arena;
  semantic::SemanticBuilder builder(parsed.ast(), arena, semantic::kAllChecks);
  semantic::run_semantic_walk(builder);
  for (const std::string& problem : semantic::check_semantic_invariants(builder)) {
    ADD_FAILURE() << file.filename() << ": " << problem;
  }
  semantic::run_binder(builder);
  return parsed.diagnostics().empty() && builder.diagnostics.empty();
}

TEST(Test262, ValidProgramsStayValid) {
  for (const std::string_view folder : {"pass", "pass-explicit"}) {
    for (const fs::path& file : files_of(folder)) {
      EXPECT_TRUE(accepted(file)) << folder << "/" << file.filename();
    }
  }
}

// The trees of programs that failed to parse hold whatever the parser made of them.
TEST(Test262, ProgramsThatFailToParseAreWalkedWhole) {
  for (const fs::path& file : files_of("fail")) accepted(file);
}

TEST(Test262, EarlyErrorsAreReportedButThoseOfFamiliesNotChecked) {
  std::set<std::string> expected;
  std::istringstream list(
      read_file(fs::path(ZARN_ROOT) / "tests/fixtures/semantic/early_accepted.txt"));
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && !line.starts_with('#')) expected.insert(line);
  }
  std::set<std::string> found;
  for (const fs::path& file : files_of("early")) {
    if (accepted(file)) found.insert(file.filename().string());
  }
  std::vector<std::string> newly_accepted;
  std::ranges::set_difference(found, expected, std::back_inserter(newly_accepted));
  std::vector<std::string> newly_rejected;
  std::ranges::set_difference(expected, found, std::back_inserter(newly_rejected));
  EXPECT_EQ(newly_accepted, std::vector<std::string>{});
  EXPECT_EQ(newly_rejected, std::vector<std::string>{});
}

}  // namespace
}  // namespace zarn::testing
