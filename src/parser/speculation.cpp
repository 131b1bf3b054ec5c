// Checkpoints, their restore, and the memo of failed attempts.

#include <algorithm>
#include <exception>

#include "parser/parser.h"

namespace zarn::parser {

uint8_t module_state(ModuleDecision decision, bool needs_script_reparse) {
  uint8_t state = 0;
  switch (decision) {
    case ModuleDecision::NotDeferred: state = 0; break;
    case ModuleDecision::Undecided: state = 1; break;
    case ModuleDecision::PendingReturn:
    case ModuleDecision::PendingNewTarget: state = 2; break;
    case ModuleDecision::IsModule: state = 3; break;
  }
  return state | (needs_script_reparse ? 4 : 0);
}

ParserCheckpoint Parser::take_checkpoint() const {
  return {
      .token = token,
      .lexer = lexer.snapshot(),
      .nodes_len = ast.nodes.size(),
      .extra_data_len = ast.extra_data.size(),
      .diagnostics_len = diagnostics.size(),
      .journal_len = cover_names.journal_length(),
      .module_decision = module_decision,
      .pending_context_span = pending_context_span,
      .needs_script_reparse = needs_script_reparse,
      .pending_await_identifier = pending_await_identifier,
      .context = context,
      .nesting_exceeded = nesting_exceeded,
      .cover_digest = kCheckRestores ? cover_state_digest() : 0,
  };
}

void Parser::restore_checkpoint(const ParserCheckpoint& checkpoint) {
  // The lexer, with the comments scanned since: a retry scans and records them again. They are
  // told apart by count rather than by position: after a split `<<` or `>>` the lexer scans again
  // from inside the token, so a comment recorded since may start before the saved position, as
  // the `<!--` in `f<<!--x` does.
  Lexer::Snapshot saved = checkpoint.lexer;
  saved.comment_count = std::min(saved.comment_count, lexer.comments.size());
  saved.legacy_comment_count = std::min(saved.legacy_comment_count, lexer.legacy_comments.size());
  lexer.restore(saved);
  token = checkpoint.token;

  if (checkpoint.nodes_len > ast.nodes.size()) {
    fatal("assertion failed: nodes_len <= self.nodes.len()");
  }
  ast.truncate_ast(checkpoint.nodes_len, checkpoint.extra_data_len);
  if (diagnostics.size() >= checkpoint.diagnostics_len) {
    diagnostics.erase(diagnostics.begin() + static_cast<ptrdiff_t>(checkpoint.diagnostics_len),
                      diagnostics.end());
  }

  module_decision = checkpoint.module_decision;
  pending_context_span = checkpoint.pending_context_span;
  needs_script_reparse = checkpoint.needs_script_reparse;
  undo_cover_journal(checkpoint.journal_len);
  context = checkpoint.context;
  pending_await_identifier = checkpoint.pending_await_identifier;

  if constexpr (kCheckRestores) {
    const Lexer::Snapshot now = lexer.snapshot();
    if (ast.nodes.size() != checkpoint.nodes_len ||
        ast.extra_data.size() != checkpoint.extra_data_len ||
        diagnostics.size() != checkpoint.diagnostics_len ||
        now.comment_count != checkpoint.lexer.comment_count ||
        now.legacy_comment_count != checkpoint.lexer.legacy_comment_count ||
        cover_names.journal_length() != checkpoint.journal_len ||
        cover_state_digest() != checkpoint.cover_digest) {
      fatal("a restore left the parser unlike its checkpoint");
    }
  }
}

// FNV-1a over the candidates and the journal. The trailing-comma map and the set of parenthesized
// targets change only through journalled operations, so the journal stands for them.
uint64_t Parser::cover_state_digest() const {
  uint64_t digest = 14695981039346656037u;
  const auto mix = [&](uint32_t value) { digest = (digest ^ value) * 1099511628211u; };
  for (const CoverCandidate& candidate : cover_names.candidates()) {
    mix(candidate.property.index);
    mix(candidate.live);
    mix(candidate.span.start);
    mix(candidate.span.end);
  }
  mix(UINT32_MAX);
  for (const CoverJournalEntry& entry : cover_names.journal()) {
    mix(static_cast<uint32_t>(entry.op));
    mix(entry.key);
    for (const uint32_t value : entry.values) mix(value);
  }
  return digest;
}

SpeculationKey Parser::speculation_key(bool is_async, uint32_t position) const {
  return {
      .is_async = is_async,
      .position = position,
      .context = context,
      .module_state = module_state(module_decision, needs_script_reparse),
  };
}

Speculation::Speculation(Parser& parser)
    : parser_(parser),
      checkpoint_(parser.take_checkpoint()),
      uncaught_exceptions_(std::uncaught_exceptions()) {}

Speculation::~Speculation() {
  if (!settled_ && std::uncaught_exceptions() == uncaught_exceptions_) restore();
}

void Speculation::restore() {
  if (std::exchange(settled_, true)) return;
  parser_.restore_checkpoint(checkpoint_);
}

bool Speculation::hit_nesting_limit() const {
  return parser_.nesting_exceeded && !checkpoint_.nesting_exceeded;
}

}  // namespace zarn::parser
