// What the rules of the pattern grammar share: the position in the pattern, the mode, and what one
// run over the pattern records. Within the regex library only.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/utf8.h"

namespace zarn::regex {

struct RegexMode {
  // The u or the v flag.
  bool unicode = false;
  // The v flag.
  bool unicode_sets = false;
  // Whether \k begins a named back reference: in Unicode mode, and in a pattern that has a named
  // group.
  bool named_groups = false;
};

// What `peek` gives at the end of the pattern: no character has this value.
inline constexpr char32_t kEnd = 0x110000;

// One disjunction that encloses the current position. The times are those of `PatternReader`'s
// clock, which ticks at every disjunction, alternative and group name.
struct OpenDisjunction {
  uint64_t opened;
  uint64_t alternative_began;
  // Whether the group or lookaround that the disjunction is the body of takes a quantifier.
  bool quantifiable;
};

struct GroupNameUse {
  // Whether a group has the name; otherwise only \k<name> has named it so far.
  bool defined = false;
  // When the most recent group of that name was opened.
  uint64_t defined_at = 0;
};

// One run of the grammar over a pattern, which holds valid UTF-8.
class PatternReader {
 public:
  PatternReader(std::string_view pattern, RegexMode mode) : text_(pattern), mode_(mode) {}

  const RegexMode& mode() const { return mode_; }
  std::string_view text() const { return text_; }
  size_t position() const { return position_; }
  void move_to(size_t position) { position_ = position; }

  // The character at the position, or kEnd.
  char32_t peek() const {
    if (position_ == text_.size()) return kEnd;
    const auto byte = static_cast<uint8_t>(text_[position_]);
    return byte < 0x80 ? byte : ast::decode_utf8_char_at(text_, position_).code_point;
  }
  // The byte so many bytes ahead, or 0 beyond the end; for tests of ASCII characters.
  uint8_t byte_ahead(size_t distance) const {
    return position_ + distance < text_.size() ? static_cast<uint8_t>(text_[position_ + distance])
                                               : 0;
  }
  bool looking_at(std::string_view ascii) const {
    return text_.substr(position_).starts_with(ascii);
  }
  void advance() {
    const auto byte = static_cast<uint8_t>(text_[position_]);
    position_ += byte < 0x80 ? 1 : ast::decode_utf8_char_at(text_, position_).length;
  }
  void skip(size_t bytes) { position_ += bytes; }
  bool eat(char ascii) {
    if (position_ == text_.size() || text_[position_] != ascii) return false;
    ++position_;
    return true;
  }
  bool eat(std::string_view ascii) {
    if (!looking_at(ascii)) return false;
    position_ += ascii.size();
    return true;
  }

  // Disjunctions and alternatives, for the duplicate-name rule.
  void open_disjunction(bool quantifiable) {
    ++clock_;
    disjunctions_.push_back({clock_, clock_, quantifiable});
  }
  void next_alternative() { disjunctions_.back().alternative_began = ++clock_; }
  // Closes the innermost disjunction and says whether its group takes a quantifier.
  bool close_disjunction() {
    const bool quantifiable = disjunctions_.back().quantifiable;
    disjunctions_.pop_back();
    return quantifiable;
  }
  size_t open_disjunctions() const { return disjunctions_.size(); }

  // A group of this name opens here.
  void define_group_name(std::string name);
  // \k<name> names it here.
  void refer_to_group_name(std::string name) { group_names_.try_emplace(std::move(name)); }
  bool has_group_names() const { return !group_names_.empty(); }

  // Counts a capturing group; false when there are too many.
  bool count_capturing_group() { return ++capture_count_ <= kMaxCapturingGroups; }
  // A decimal back reference, with the value of its digits, saturated.
  void refer_to_group_number(uint64_t number) {
    if (mode_.unicode && number > max_back_reference_) max_back_reference_ = number;
  }

  // The tests that only the whole pattern can decide: no name is used by two groups that could
  // both take part in one match, every \k names a group and, in Unicode mode, every back reference
  // a group that exists.
  bool references_hold() const;

 private:
  static constexpr uint64_t kMaxCapturingGroups = 4294967294;

  std::string_view text_;
  size_t position_ = 0;
  RegexMode mode_;

  std::vector<OpenDisjunction> disjunctions_;
  uint64_t clock_ = 0;
  std::unordered_map<std::string, GroupNameUse> group_names_;
  bool duplicate_name_ = false;
  uint64_t capture_count_ = 0;
  uint64_t max_back_reference_ = 0;
};

// The whole pattern is one disjunction.
bool parse_regex_pattern(PatternReader& reader);

// A character escape, read from the character after the backslash; its value. Unicode mode reads
// by the stricter rules.
std::optional<char32_t> read_character_escape(PatternReader& reader);

// What follows "\u" by the Unicode-mode rules, which pair two escapes of surrogates.
std::optional<char32_t> read_unicode_escape(PatternReader& reader);

// A character class, from its '['.
bool read_class(PatternReader& reader);

// A class escape (\d, \s, \w, their complements, and in Unicode mode \p{...} and \P{...}), read
// from its letter. Whether it may match strings, or nothing when it is not valid.
std::optional<bool> read_class_escape(PatternReader& reader);

}  // namespace zarn::regex
