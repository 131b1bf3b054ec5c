#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "allocator/arena_vec.h"
#include "ast/comment.h"
#include "ast/source_text.h"
#include "parser/lexer/lex_error.h"
#include "parser/lexer/token.h"

namespace zarn::parser {

// Makes one token at a time, on demand, and keeps no list of them.
//
// Every scanner takes a token slot that holds the previous token. On success the slot holds the
// new one and `pos` is behind it. On failure the slot is unchanged and `pos` is at the character
// that the error is reported on.
class Lexer {
 public:
  struct Options {
    // "<!--" and "-->" open comments, as they do outside module code.
    bool legacy_comments_allowed;
    bool collect_comments;
  };

  // What a lookahead must put back.
  struct Snapshot {
    uint32_t pos;
    uint32_t prev_token_word;
    uint32_t prev_token_end;
    TokenFlags pending_flags;
    uint32_t comment_count;
    uint32_t legacy_comment_count;
    uint32_t first_unattached_comment;

    bool operator==(const Snapshot&) const = default;
  };

  // Starts behind the hashbang, if there is one.
  Lexer(allocator::Arena& arena, ast::SourceText source, Options options);

  // What the slot holds before the first token.
  Token initial_token() const { return {word_of(TokenKind::Eof), {pos, pos}}; }

  // The fast step: a shortcut for the common shapes. It either makes the token that lex_token
  // would make, or returns false and leaves no trace.
  bool next_token(Token& token);

  // The full scanner. A '/' is always an operator to it, and a '}' always a brace.
  LexErrorCode lex_token(Token& token);

  // Turns the '/' or '/=' just scanned into a regular expression; `closing_slash` receives the
  // offset between its pattern and its flags.
  LexErrorCode rescan_regexp(Token& token, uint32_t& closing_slash);

  // Turns the '}' just scanned into the TemplateMiddle or TemplateTail that it begins.
  LexErrorCode rescan_template_continuation(Token& token);

  // Makes the current token its first character alone, as when a '>>' closes two type lists, and
  // goes on scanning after that character. Comments waiting for a token are anchored to it.
  void split_token(Token& token, TokenKind first) {
    const uint32_t start = token.span.start;
    pos = start + 1;
    pending_flags_ = 0;
    anchor_waiting_comments(token);
    token = {word_of(first) | (token.word & kLineBreakBefore), {start, start + 1}};
    prev_token_word_ = static_cast<uint32_t>(token.word);
    prev_token_end = start + 1;
  }

  Snapshot snapshot() const {
    return {pos,
            prev_token_word_,
            prev_token_end,
            pending_flags_,
            comments.size(),
            legacy_comments.size(),
            first_unattached_comment_};
  }

  void restore(const Snapshot& saved) {
    pos = saved.pos;
    prev_token_word_ = saved.prev_token_word;
    prev_token_end = saved.prev_token_end;
    pending_flags_ = saved.pending_flags;
    comments.truncate(saved.comment_count);
    legacy_comments.truncate(saved.legacy_comment_count);
    first_unattached_comment_ = saved.first_unattached_comment;
  }

  // Where to report the error of a scanner that has just failed.
  ast::Span error_span() const;

  ast::SourceText source;
  // The next unread byte.
  uint32_t pos = 0;
  // The anchor of trailing comments. The caller sets it before each token.
  uint32_t prev_token_end = 0;
  // In source order; filled only when comments are collected.
  allocator::ArenaVec<ast::Comment> comments;
  // The HTML-like comments; always filled.
  allocator::ArenaVec<ast::Span> legacy_comments;
  // "#!" and the rest of the first line.
  std::optional<ast::Span> hashbang;

 private:
  enum class EscapeMode : bool { String, Template };

  // No token has this word, although TemplateMiddle has it as its kind.
  static constexpr uint32_t kNoPreviousToken = 10;

  // Completes a token that runs from `start` to `end`, as a fast scanner's answer.
  bool accept(Token& token, uint64_t word, size_t start, size_t end) {
    pos = static_cast<uint32_t>(end);
    token = {word, {static_cast<uint32_t>(start), pos}};
    return true;
  }

  // The same as a full scanner's answer, with the flags gathered on the way.
  LexErrorCode make_token(Token& token, uint32_t word, size_t start, size_t end) {
    accept(token, word | std::exchange(pending_flags_, 0), start, end);
    return LexErrorCode::None;
  }

  LexErrorCode make_punctuator(Token& token, TokenKind kind) {
    return make_token(token, word_of(kind), pos, pos + token_kind_text(kind).size());
  }

  LexErrorCode fail_at(size_t offset, LexErrorCode code) {
    pos = static_cast<uint32_t>(offset);
    return code;
  }

  // lexer.cpp
  LexErrorCode start_token(const Token& previous);
  LexErrorCode scan_token(Token& token);
  LexErrorCode scan_dot(Token& token);
  LexErrorCode finish_token(const Token& token, LexErrorCode outcome);

  // fast_step.cpp
  bool scan_token_fast(Token& token, size_t start, TokenFlags flags);
  bool scan_token_fast_by_class(Token& token, size_t start, TokenFlags flags);
  bool skip_comments_fast(Token& token, size_t start, TokenFlags flags);
  bool scan_string_fast(Token& token, size_t start, TokenFlags flags);

  // trivia.cpp
  LexErrorCode skip_trivia();
  bool at_html_comment(bool at_source_start) const;
  size_t skip_line_comment(size_t start, uint32_t previous_word, TokenFlags flags);
  std::optional<size_t> skip_block_comment(size_t start, uint32_t previous_word, TokenFlags& flags);
  void record_comment(size_t start, size_t end, ast::CommentKind kind, bool trailing);
  void anchor_waiting_comments(const Token& token);

  // identifiers.cpp
  LexErrorCode scan_identifier_or_private_name(Token& token);
  LexErrorCode scan_identifier_start();
  LexErrorCode scan_identifier_rest();
  LexErrorCode scan_identifier_escape(bool (*is_allowed)(char32_t), LexErrorCode otherwise);

  // numbers.cpp
  LexErrorCode scan_numeric_literal(Token& token);
  LexErrorCode scan_radix_literal(uint32_t radix, LexErrorCode without_digits, TokenKind& kind);
  LexErrorCode scan_decimal_literal(TokenKind& kind);
  LexErrorCode scan_fraction_and_exponent();
  LexErrorCode scan_separated_digits(uint32_t radix);
  LexErrorCode scan_required_digits(uint32_t radix, LexErrorCode without_digits);

  // strings.cpp
  LexErrorCode scan_string_literal(Token& token);
  LexErrorCode scan_escape_sequence(EscapeMode mode);
  LexErrorCode scan_template_chunk(Token& token, uint32_t start, TokenKind at_backquote,
                                   TokenKind at_substitution);

  // The comments from this index on may still wait for the next token to be their anchor.
  uint32_t first_unattached_comment_ = 0;
  // Kept up to date by the full scanners only; they take it from the slot.
  uint32_t prev_token_word_ = kNoPreviousToken;
  // The flags gathered for the token being scanned.
  TokenFlags pending_flags_ = 0;
  Options options_;
};

}  // namespace zarn::parser
