#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/parsed.h"

namespace zarn::testing {

// Declaration files shipped under node_modules that are not TypeScript: the source-map package
// that @babel/generator brings writes `export = function f(): T;`, a function expression without a
// body, which typescript and Babel reject as zarn does.
inline bool ships_invalid_typescript(std::string_view path) {
  return path.find("/@jridgewell/trace-mapping/types/") != path.npos && path.ends_with(".d.cts");
}

struct Case {
  std::string_view input;
  std::string_view expected;
};

// Expects `run(input)` to give the expected text for each row.
inline void expect_cases(auto run, std::initializer_list<Case> cases) {
  for (const auto& [input, expected] : cases) EXPECT_EQ(run(input), expected) << "input: " << input;
}

// Rows of source and tree; the sources have no diagnostics.
inline void expect_trees(parser::ParseFlags flags, DumpOptions options,
                         std::initializer_list<Case> cases) {
  expect_cases(
      [&](std::string_view source) {
        const Parsed parsed(source, flags);
        return parsed.problems() + parsed.tree(options);
      },
      cases);
}

// Rows of source and diagnostics, with a last line "stop" where no statement is left.
inline void expect_problems(parser::ParseFlags flags, std::initializer_list<Case> cases) {
  expect_cases(
      [&](std::string_view source) {
        const Parsed parsed(source, flags);
        return parsed.problems() + (parsed.tree().empty() ? "\nstop" : "");
      },
      cases);
}

// The expression of the last statement, or the diagnostics when there are any.
inline std::string last_expression(std::string_view source, parser::ParseFlags flags,
                                   DumpOptions options = {}) {
  const Parsed parsed(source, flags);
  const ast::AstView view = parsed.ast().view();
  const ast::NodeList statements =
      view.list(view.get<ast::payload::Program>(view.root()).statements);
  if (statements.empty() || !parsed.diagnostics().empty()) return parsed.problems();
  const ast::NodeId last = statements[statements.size() - 1];
  return dump_node(view, view.get<ast::payload::ExpressionStatement>(last).expression, options);
}

// For rows of source and "<decided source type> <diagnostics>".
inline auto decided_source_type(parser::ParseFlags flags) {
  return [flags](std::string_view source) {
    const Parsed parsed(source, flags);
    return std::string(text_of(parsed.ast().source_type)) + ' ' + parsed.problems();
  };
}

// Rows of source and the tree of its last expression statement's expression.
inline void expect_expressions(parser::ParseFlags flags, DumpOptions options,
                               std::initializer_list<Case> cases) {
  expect_cases([&](std::string_view source) { return last_expression(source, flags, options); },
               cases);
}

inline std::string repeat(std::string_view text, size_t count) {
  std::string repeated;
  while (count-- > 0) repeated += text;
  return repeated;
}

// Runs `body` on a thread of its own with a stack of that many bytes, and waits for it.
inline void run_with_stack(size_t bytes, std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  const auto run = [](void* body) -> void* {
    (*static_cast<std::function<void()>*>(body))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The text of the exception that `run` throws.
template <typename Exception>
std::string thrown_text(auto run) {
  try {
    run();
  } catch (const Exception& error) {
    return error.what();
  }
  return "nothing was thrown";
}

// For death tests: what `run` throws ends the process, as it would without the bridge's handler.
inline void without_handler(auto run) noexcept { run(); }

// What a script prints when Node.js runs it in the repository. The script holds no single quote.
inline std::istringstream node_output(const std::string& script) {
  const std::string command = "cd '" ZARN_ROOT "' && node --input-type=module -e '" + script + "'";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char block[4096];
  while (const size_t size = std::fread(block, 1, sizeof block, pipe.get()))
    output.append(block, size);
  return std::istringstream(output);
}

struct SourceFile {
  std::string text;
  bool is_module;
};

// The files of one folder of test262-parser-tests.
inline std::vector<SourceFile> conformance_files(const std::string& folder) {
  std::vector<SourceFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           ZARN_ROOT "/node_modules/test262-parser-tests/" + folder)) {
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    files.push_back({text.str(), entry.path().string().ends_with(".module.js")});
  }
  return files;
}

}  // namespace zarn::testing
