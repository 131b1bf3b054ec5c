// What the parse of a literal saw that only a pattern may hold, kept until the literal's role is
// known, with an undo journal so that an abandoned speculation takes every change back.

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/ast.h"

namespace zarn::parser {

// Whether a literal becomes a binding pattern (BindingIdentifier leaves) or an assignment pattern
// (the references and members it was written with).
enum class PatternMode : uint8_t { Bind, Assign };

// A shorthand property with an initializer, `{a = 1}`: an error unless a pattern takes it.
struct CoverCandidate {
  ast::NodeId property;
  // False once a conversion made the property part of a pattern.
  bool live = true;
  ast::Span span;

  bool operator==(const CoverCandidate&) const = default;
};

// One change to the scope, with what it takes to undo it.
struct CoverJournalEntry {
  enum class Op : uint32_t {
    // A candidate was appended.
    Record,
    // A live candidate was consumed; values: its span.
    Consume,
    // A candidate was removed from the end; values: its live flag and span.
    Remove,
    // A trailing comma entry changed; values: whether it was present, and its span.
    RestComma,
    // A node was newly marked as written in parentheses.
    Parenthesize,
  };

  Op op;
  uint32_t key;
  std::array<uint32_t, 3> values{};

  bool operator==(const CoverJournalEntry&) const = default;
};

class CoverNameScope {
 public:
  size_t candidate_count() const { return candidates_.size(); }
  std::span<const CoverCandidate> candidates() const { return candidates_; }
  size_t journal_length() const { return journal_.size(); }
  std::span<const CoverJournalEntry> journal() const { return journal_; }

  void record_candidate(ast::NodeId property, ast::Span span);
  // Nothing happens when the property is no candidate.
  void consume_candidate(ast::NodeId property);
  // The newest candidate, which leaves the scope.
  CoverCandidate remove_newest_candidate();

  void record_rest_trailing_comma(ast::NodeId spread, ast::Span comma);
  // The comma that was recorded for the spread, if any; the entry is gone afterwards.
  std::optional<ast::Span> remove_rest_trailing_comma(ast::NodeId spread);

  void mark_parenthesized_target(ast::NodeId target);
  bool is_parenthesized_target(ast::NodeId target) const {
    return parenthesized_targets_.contains(target.index);
  }

  // Takes back every change journalled after the first `length` entries, newest first.
  void undo(size_t length);
  // Forgets the journal and the node sets once nothing can go back across this point. Every
  // candidate must have been reported by then.
  void clear();

  // The state, journal included; the element stack is scratch space and not part of it.
  bool operator==(const CoverNameScope& other) const;

  // Scratch stack for the element lists of literals, patterns and parameter lists.
  std::vector<ast::NodeId> element_stack;

 private:
  void undo_entry(const CoverJournalEntry& entry);
  void append_candidate(const CoverCandidate& candidate);

  // In insertion order; removal only at the end keeps the index trivial.
  std::vector<CoverCandidate> candidates_;
  std::unordered_map<uint32_t, uint32_t> candidate_positions_;
  std::vector<CoverJournalEntry> journal_;
  std::unordered_map<uint32_t, ast::Span> rest_trailing_commas_;
  std::unordered_set<uint32_t> parenthesized_targets_;
};

}  // namespace zarn::parser
