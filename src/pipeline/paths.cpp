/*
 * Maps the ending of a path to a source type and a language by testing suffixes in turn, with a
 * default for a path that matches none.
 */
#include "pipeline/paths.h"

namespace zarn::pipeline {
namespace {

bool has_suffix(std::string_view path, auto... suffixes) {
  return (path.ends_with(suffixes) || ...);
}

}  // namespace

ast::SourceType source_type_from_path(std::string_view path) {
  if (has_suffix(path, ".mjs", ".mts")) return ast::SourceType::Module;
  if (has_suffix(path, ".cjs", ".cts")) return ast::SourceType::CommonJs;
  return ast::SourceType::Unambiguous;
}

ast::Lang lang_from_path(std::string_view path) {
  // Must come before the `.ts` test, since `a.d.ts` ends with both suffixes.
  if (has_suffix(path, ".d.ts", ".d.mts", ".d.cts")) return ast::Lang::Dts;
  if (has_suffix(path, ".tsx")) return ast::Lang::Tsx;
  if (has_suffix(path, ".ts", ".mts", ".cts")) return ast::Lang::Ts;
  if (has_suffix(path, ".jsx")) return ast::Lang::Jsx;
  return ast::Lang::Js;
}

}  // namespace zarn::pipeline
