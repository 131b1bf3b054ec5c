#include "ast/utf8.h"
#include "regex/pattern_reader.h"
#include "regex/regex.h"

namespace zarn::regex {
namespace {

// The letters d, g, i, m, s, u, v and y, each at most once, and not both u and v.
std::optional<RegexMode> mode_of_flags(std::string_view flags) {
  constexpr std::string_view kLetters = "dgimsuvy";
  unsigned seen = 0;
  for (const char c : flags) {
    const size_t letter = kLetters.find(c);
    if (letter == std::string_view::npos || seen & 1u << letter) return std::nullopt;
    seen |= 1u << letter;
  }
  const bool unicode = seen & 1u << kLetters.find('u');
  const bool unicode_sets = seen & 1u << kLetters.find('v');
  if (unicode && unicode_sets) return std::nullopt;
  return RegexMode{unicode || unicode_sets, unicode_sets, unicode || unicode_sets};
}

}  // namespace

bool regex_literal_is_valid(std::string_view pattern, std::string_view flags) {
  std::optional<RegexMode> mode = mode_of_flags(flags);
  if (!mode || !ast::is_valid_utf8(pattern)) return false;
  PatternReader run(pattern, *mode);
  if (!parse_regex_pattern(run)) return false;
  if (!mode->unicode && run.has_group_names()) {
    // Outside Unicode mode \k is a named back reference only in a pattern with a named group,
    // which the first run has found; it read \k as the letter.
    mode->named_groups = true;
    run = PatternReader(pattern, *mode);
    if (!parse_regex_pattern(run)) return false;
  }
  return run.references_hold();
}

}  // namespace zarn::regex
