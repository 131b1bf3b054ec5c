// The cover grammar: array and object literals turned into patterns once their role is known, and
// the scope that remembers, with an undo journal, what only a pattern may hold.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

using Op = CoverJournalEntry::Op;

// These kinds also pass is_member_like, so this narrower test is what picks the right message in
// expression_to_binding_target.
bool is_assertion(NodeKind kind) {
  using enum NodeKind;
  return kind == TsAsExpression || kind == TsSatisfiesExpression || kind == TsTypeAssertion ||
         kind == TsNonNullExpression;
}

// Members, calls, chains, assertions: every expression kind from MemberExpression on.
bool is_member_like(NodeKind kind) { return kind >= NodeKind::MemberExpression; }

}  // namespace

// The scope.

void CoverNameScope::append_candidate(const CoverCandidate& candidate) {
  // The position must be stored before the push, while size() is still the index that the new
  // candidate will get. Nothing is journaled here, which lets undo_entry use this method too.
  candidate_positions_[candidate.property.index] = candidates_.size();
  candidates_.push_back(candidate);
}

void CoverNameScope::record_candidate(NodeId property, Span span) {
  append_candidate({property, true, span});
  journal_.push_back({Op::Record, property.index});
}

// May be called for a property that has no candidate, and then does nothing. A candidate is only
// marked dead and stays in its place, so stored positions and saved counts remain valid. The
// journal gets an entry only when the mark really changes.
void CoverNameScope::consume_candidate(NodeId property) {
  const auto found = candidate_positions_.find(property.index);
  if (found == candidate_positions_.end()) return;
  CoverCandidate& candidate = candidates_[found->second];
  if (!std::exchange(candidate.live, false)) return;
  journal_.push_back({Op::Consume, property.index, {candidate.span.start, candidate.span.end}});
}

CoverCandidate CoverNameScope::remove_newest_candidate() {
  if (candidates_.empty()) fatal("the cover-name scope is nonempty");
  const CoverCandidate candidate = candidates_.back();
  candidates_.pop_back();
  candidate_positions_.erase(candidate.property.index);
  // The entry holds the live mark and the span, since the candidate itself is gone and undo has to
  // rebuild it from these values.
  journal_.push_back({Op::Remove,
                      candidate.property.index,
                      {candidate.live, candidate.span.start, candidate.span.end}});
  return candidate;
}

void CoverNameScope::record_rest_trailing_comma(NodeId spread, Span comma) {
  // The first journal value says whether a comma was already stored for this spread. With 0, undo
  // erases the entry; with 1, it puts back the span in the other two values. Removal below writes
  // 1 for the same reason.
  const auto [entry, inserted] = rest_trailing_commas_.try_emplace(spread.index, comma);
  const Span previous = inserted ? Span{} : std::exchange(entry->second, comma);
  journal_.push_back({Op::RestComma, spread.index, {!inserted, previous.start, previous.end}});
}

std::optional<Span> CoverNameScope::remove_rest_trailing_comma(NodeId spread) {
  const auto found = rest_trailing_commas_.find(spread.index);
  if (found == rest_trailing_commas_.end()) return std::nullopt;
  const Span comma = found->second;
  rest_trailing_commas_.erase(found);
  journal_.push_back({Op::RestComma, spread.index, {1, comma.start, comma.end}});
  return comma;
}

void CoverNameScope::mark_parenthesized_target(NodeId target) {
  // Only the first mark is journaled. An entry for a repeated mark would, when undone, erase a
  // mark that was made before the checkpoint.
  if (parenthesized_targets_.insert(target.index).second) {
    journal_.push_back({Op::Parenthesize, target.index});
  }
}

// `length` is a journal length taken at an earlier checkpoint. With 5 entries and a length of 2,
// the entries at 4, 3 and 2 are undone in that order, and the first two stay.
void CoverNameScope::undo(size_t length) {
  while (journal_.size() > length) {
    undo_entry(journal_.back());
    journal_.pop_back();
  }
}

// Strictly newest first: each entry finds the scope as it was right after the entry was made.
void CoverNameScope::undo_entry(const CoverJournalEntry& entry) {
  // The bindings refer into the last element of journal_, which is popped only after this call. No
  // case may therefore go through a method that journals, since a push could move the entry while
  // it is being read.
  const auto& [op, key, values] = entry;
  switch (op) {
    case Op::Record:
      // Later records have already been undone at this point, so the candidate must be the last
      // one. Anything else means that the journal and the list have drifted apart.
      if (candidates_.empty() || candidates_.back().property.index != key) {
        fatal("the recorded candidate is the newest one");
      }
      candidate_positions_.erase(key);
      candidates_.pop_back();
      break;
    case Op::Consume: {
      const auto found = candidate_positions_.find(key);
      if (found == candidate_positions_.end()) {
        fatal("the consumed candidate belongs to the checkpoint");
      }
      candidates_[found->second].live = true;
      candidates_[found->second].span = {values[0], values[1]};
      break;
    }
    // The candidate was the newest when it was removed, and later changes have been undone, so
    // appending it gives it its old position back.
    case Op::Remove: append_candidate({NodeId{key}, values[0] != 0, {values[1], values[2]}}); break;
    case Op::RestComma:
      if (values[0] != 0) {
        rest_trailing_commas_[key] = {values[1], values[2]};
      } else {
        rest_trailing_commas_.erase(key);
      }
      break;
    case Op::Parenthesize: parenthesized_targets_.erase(key); break;
  }
}

void CoverNameScope::clear() {
  // Candidates have to be reported or removed first, because clearing would lose them silently.
  // Removal also erases their positions, so that map needs no clearing here. Journal lengths saved
  // before this call mean nothing after it.
  if (!candidates_.empty()) fatal("the cover-name scope is nonempty");
  journal_.clear();
  rest_trailing_commas_.clear();
  parenthesized_targets_.clear();
}

// The journal is compared too, so two scopes with equal contents that were reached by different
// steps are unequal.
bool CoverNameScope::operator==(const CoverNameScope& other) const {
  return candidates_ == other.candidates_ && candidate_positions_ == other.candidate_positions_ &&
         journal_ == other.journal_ && rest_trailing_commas_ == other.rest_trailing_commas_ &&
         parenthesized_targets_ == other.parenthesized_targets_;
}

// Reports.

void Parser::report_cover_initialized_names(size_t saved_count) {
  // Candidates beyond saved_count belong to the part being finished. With a saved count of 1 and 3
  // candidates, the ones at 2 and then 1 are removed, so reports come out newest first. Dead
  // candidates are removed without a report, since they ended up in a pattern.
  while (cover_names.candidate_count() > saved_count) {
    const CoverCandidate candidate = cover_names.remove_newest_candidate();
    // Misplaced rather than malformed: no other reading of the source would take it.
    if (candidate.live) {
      report(Message::CoverInitializedName, candidate.span);
      // This changes the diagnostic that report has just added, so nothing else may be reported
      // between the two lines.
      diagnostics.back().kind = ParseDiagnosticKind::Context;
    }
  }
}

void Parser::finish_cover_names() {
  // The scope's changes are journaled, so an empty journal means that there is nothing to report
  // or clear.
  if (cover_names.journal_length() == 0) return;
  report_cover_initialized_names(0);
  cover_names.clear();
}

void Parser::report_parenthesized_binding_pattern(Span span) {
  report(Message::ParenthesizedBindingPattern, span);
}

// Conversions.

NodeId Parser::expression_to_pattern_element(NodeId expression, PatternMode mode) {
  using enum NodeKind;
  const bool bind = mode == PatternMode::Bind;
  // A binding allows no parentheses around an element. The error is reported and the inner
  // expression is converted, so that one mistake does not end the parse.
  if (bind && ast.kind(expression) == ParenthesizedExpression) {
    expression = without_parentheses(expression);
    report_parenthesized_binding_pattern(ast.span(expression));
  }
  const Span span = ast.span(expression);
  switch (ast.kind(expression)) {
    case IdentifierReference:
      // An assignment target keeps its node. A binding needs a node of another kind, so a new one
      // is pushed with the same name and span.
      if (!bind) return expression;
      return ast.push(
          span, payload::BindingIdentifier{ast.get<payload::IdentifierReference>(expression).name});
    case AssignmentExpression:
      // Only a plain `=` can be read again as a default value: `[a = 1]` gives a target with a
      // default, while `[a += 1]` fails.
      if (ast.get<payload::AssignmentExpression>(expression).op == AssignmentOperator::Assign) {
        return default_pattern_element(expression, mode);
      }
      return fail(bind ? Message::InvalidBindingOperator : Message::InvalidAssignmentOperator,
                  span);
    case ArrayExpression:
      return array_literal_to_pattern(ast.get<payload::ArrayExpression>(expression).elements, span,
                                      mode);
    case ObjectExpression:
      return object_literal_to_pattern(ast.get<payload::ObjectExpression>(expression).properties,
                                       span, mode);
    case ParenthesizedExpression: return parenthesized_pattern_element(expression, mode);
    case MemberExpression:
      // Breaking out leads to the optional chain error after the switch, the same end that a
      // ChainExpression meets.
      if (!passes_chain_rule(expression)) break;
      if (bind) report(Message::MemberInBindingPattern, span);
      return expression;
    case TsAsExpression:
    case TsSatisfiesExpression:
    case TsTypeAssertion:
    case TsNonNullExpression:
      if (bind) report(Message::AssertionInBindingPattern, span);
      return assertion_pattern_element(expression);
    case ChainExpression: break;
    default:
      return fail(bind ? Message::InvalidBindingElement : Message::InvalidAssignmentElement, span);
  }
  return fail(
      bind ? Message::OptionalChainInBindingPattern : Message::OptionalChainInAssignmentPattern,
      span);
}

// The target of `a = 1` became an assignment target when its '=' was read.
NodeId Parser::default_pattern_element(NodeId assignment, PatternMode mode) {
  const auto node = ast.get<payload::AssignmentExpression>(assignment);
  // The left side has already been through the conversion for Assign, so it may hold pattern nodes
  // that expression_to_pattern_element does not accept. In Assign mode it comes back unchanged.
  const NodeId target = expression_to_binding_target(node.target, mode);
  if (!target) return kFailed;
  return ast.push(ast.span(assignment), payload::AssignmentPattern{target, node.value});
}

NodeId Parser::parenthesized_pattern_element(NodeId parenthesized, PatternMode mode) {
  const NodeId inner = ast.get<payload::ParenthesizedExpression>(parenthesized).expression;
  // `[(a)] = x` is accepted, because `a` is a simple target. `[({a})] = x` fails, because a nested
  // pattern may not be parenthesized.
  if (!is_simple_assignment_target(inner)) {
    return fail(Message::ParenthesizedAssignmentPattern, ast.span(inner));
  }
  const NodeId element = expression_to_pattern_element(inner, mode);
  // The parentheses disappear from the pattern here. The mark remembers them in case the pattern
  // later becomes a binding, as in `([(a)] = x) => 0`, where expression_to_binding_target has to
  // report them.
  if (element) mark_parenthesized_target(element);
  return element;
}

// `a!` and `a as T` stay in the pattern as they were written.
NodeId Parser::assertion_pattern_element(NodeId assertion) {
  if (is_simple_assignment_target(assertion)) return assertion;
  return fail(Message::InvalidAssertionTarget, ast.span(assertion));
}

NodeId Parser::expression_to_binding_target(NodeId expression, PatternMode mode) {
  if (mode == PatternMode::Assign) return expression;
  const NodeKind kind = ast.kind(expression);
  // This function and pattern_to_binding_pattern call each other. Both use the same test, with
  // identifiers and member-like kinds handled here and the other kinds there, so a node is not
  // passed back and forth endlessly.
  if (kind != NodeKind::IdentifierReference && !is_member_like(kind)) {
    return pattern_to_binding_pattern(expression);
  }
  const Span span = ast.span(expression);
  if (cover_names.is_parenthesized_target(expression)) report_parenthesized_binding_pattern(span);
  if (kind == NodeKind::IdentifierReference) {
    return ast.push(
        span, payload::BindingIdentifier{ast.get<payload::IdentifierReference>(expression).name});
  }
  report(is_assertion(kind) ? Message::AssertionInBindingPattern : Message::MemberInBindingPattern,
         span);
  return expression;
}

// Turns a finished assignment pattern into a binding pattern, which is needed when an `=` was read
// before the whole proved to be parameters. It pushes new nodes for the containers and leaves the
// old ones unchanged.
NodeId Parser::pattern_to_binding_pattern(NodeId pattern) {
  using enum NodeKind;
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  const Span span = ast.span(pattern);
  // An absent rest and a failed conversion are both NodeIds that test false. The optional keeps
  // them apart: an empty id means no rest, and nullopt means failure.
  const auto convert_rest = [&](NodeId rest) -> std::optional<NodeId> {
    if (!rest) return rest;
    const NodeId target =
        pattern_to_binding_pattern(ast.get<payload::BindingRestElement>(rest).target);
    if (!target) return std::nullopt;
    return ast.push(ast.span(rest), payload::BindingRestElement{target});
  };

  const NodeKind kind = ast.kind(pattern);
  if (kind == IdentifierReference || is_member_like(kind)) {
    return expression_to_binding_target(pattern, PatternMode::Bind);
  }
  switch (kind) {
    case BindingIdentifier: return pattern;
    case AssignmentPattern: {
      const auto node = ast.get<payload::AssignmentPattern>(pattern);
      const NodeId target = pattern_to_binding_pattern(node.target);
      return target ? ast.push(span, payload::AssignmentPattern{target, node.value}) : kFailed;
    }
    case BindingRestElement: return convert_rest(pattern).value_or(kFailed);
    case ArrayPattern: {
      const auto node = ast.get<payload::ArrayPattern>(pattern);
      ScratchList elements(cover_names.element_stack);
      // Converting an element can itself append to extra_data, so each word is read afresh by
      // index, and no pointer into the data is held across the loop.
      for (uint32_t word = node.elements.start; word < node.elements.end; ++word) {
        const NodeId element{ast.extra_data[word]};
        // Holes are copied as empty ids to keep positions: in `[, a]` the `a` must remain the
        // element at index 1.
        if (!element) {
          elements.push(element);
        } else if (!elements.push_parsed(pattern_to_binding_pattern(element))) {
          return kFailed;
        }
      }
      const std::optional<NodeId> rest = convert_rest(node.rest);
      if (!rest) return kFailed;
      return ast.push(span, payload::ArrayPattern{elements.flush_scratch_to_extra(ast), *rest});
    }
    case ObjectPattern: {
      const auto node = ast.get<payload::ObjectPattern>(pattern);
      ScratchList properties(cover_names.element_stack);
      for (uint32_t word = node.properties.start; word < node.properties.end; ++word) {
        const NodeId property{ast.extra_data[word]};
        // Works on a copy in which only the value is replaced, so the key and the shorthand and
        // computed marks carry over.
        auto binding = ast.get<payload::BindingProperty>(property);
        binding.value = pattern_to_binding_pattern(binding.value);
        if (!binding.value) return kFailed;
        properties.push(ast.push(ast.span(property), binding));
      }
      const std::optional<NodeId> rest = convert_rest(node.rest);
      if (!rest) return kFailed;
      return ast.push(span, payload::ObjectPattern{properties.flush_scratch_to_extra(ast), *rest});
    }
    default: fatal("internal error: entered unreachable code: a pattern holds only targets");
  }
}

// The BindingRestElement of a spread, with the checks that only a rest has.
NodeId Parser::rest_pattern_element(NodeId spread, PatternMode mode, bool in_object, bool last) {
  const Span span = ast.span(spread);
  // A trailing comma adds no element, so in `[...a,] = x` the spread still counts as last. The
  // comma can be found only through the entry that was recorded for the spread.
  if (const std::optional<Span> comma = remove_cover_entry_journaled(spread)) {
    report(in_object ? Message::RestTrailingCommaInObject : Message::RestTrailingCommaInArray,
           *comma);
  }
  if (!last) report(in_object ? Message::RestNotLastProperty : Message::RestNotLastElement, span);
  const NodeId target =
      expression_to_pattern_element(ast.get<payload::SpreadElement>(spread).argument, mode);
  if (!target) return kFailed;
  const NodeKind kind = ast.kind(target);
  // An object rest may bind only a plain target, so `{...{a}}` is reported, while the array form
  // `[...[a]]` is allowed. The target must be converted first, because its kind as a pattern
  // decides this.
  if (in_object && (kind == NodeKind::ArrayPattern || kind == NodeKind::ObjectPattern)) {
    report(Message::ObjectRestPattern, ast.span(target));
  }
  if (kind == NodeKind::AssignmentPattern) report(Message::RestWithInitializer, span);
  return ast.push(span, payload::BindingRestElement{target});
}

NodeId Parser::array_literal_to_pattern(ExtraRange elements, Span span, PatternMode mode) {
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  ScratchList list(cover_names.element_stack);
  NodeId rest;
  for (uint32_t word = elements.start; word < elements.end; ++word) {
    const NodeId element{ast.extra_data[word]};
    if (!element) {
      list.push(element);
      continue;
    }
    if (ast.kind(element) != NodeKind::SpreadElement) {
      if (!list.push_parsed(expression_to_pattern_element(element, mode))) return kFailed;
      continue;
    }
    // For `[...a, b]` stored in words 10 and 11 with end 12, the spread is at word 10, and 11 is
    // not 12, so it is not last. It is reported and kept among the elements, and `b` is still
    // converted.
    const bool last = word + 1 == elements.end;
    const NodeId converted = rest_pattern_element(element, mode, false, last);
    if (!converted) return kFailed;
    if (last) {
      rest = converted;
    } else {
      list.push(converted);
    }
  }
  return ast.push(span, payload::ArrayPattern{list.flush_scratch_to_extra(ast), rest});
}

NodeId Parser::object_literal_to_pattern(ExtraRange properties, Span span, PatternMode mode) {
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  ScratchList list(cover_names.element_stack);
  NodeId rest;
  for (uint32_t word = properties.start; word < properties.end && !rest; ++word) {
    const NodeId property{ast.extra_data[word]};
    if (ast.kind(property) == NodeKind::SpreadElement) {
      // Whatever follows a rest is left out of the pattern.
      rest = rest_pattern_element(property, mode, true, word + 1 == properties.end);
      if (!rest) return kFailed;
      continue;
    }
    const auto node = ast.get<payload::ObjectProperty>(property);
    // Methods and accessors have no meaning as targets. They are reported and left out, and the
    // remaining properties are still converted.
    if (node.method) {
      report(Message::MethodInPattern, ast.span(property));
      continue;
    }
    if (node.kind != PropertyKind::Init) {
      report(Message::AccessorInPattern, ast.span(property));
      continue;
    }
    const NodeId value = expression_to_pattern_element(node.value, mode);
    if (!value) return kFailed;
    // In `({a = 1} = x)` the `a = 1` was recorded as a candidate, because it is an error in an
    // ordinary object literal. Now that its value has become part of a pattern, the candidate is
    // marked dead, and report_cover_initialized_names passes over it.
    consume_cover_candidate(property);
    list.push(ast.push(ast.span(property),
                       payload::BindingProperty{node.key, value, node.shorthand, node.computed}));
  }
  return ast.push(span, payload::ObjectPattern{list.flush_scratch_to_extra(ast), rest});
}

}  // namespace zarn::parser
