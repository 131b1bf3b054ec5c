// Blanks, line terminators and comments, and the token that each comment is attached to.

#include <algorithm>
#include <bit>

#include "ast/utf8.h"
#include "parser/lexer/lexer.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {

using ast::CommentKind;

LexErrorCode Lexer::skip_trivia() {
  const bool at_source_start = pos == 0;
  for (;;) {
    size_t next = size_t{pos} + 1;
    switch (const uint8_t byte = source[pos]) {
      case '\n':
      case '\r':
        pending_flags_ |= kLineBreakBefore;
        next = skip_indentation(source, next);
        break;
      case ' ':
      case '\t':
      case '\v':
      case '\f': break;
      case '/':
        if (source[next] == '/') {
          next = skip_line_comment(pos, prev_token_word_, pending_flags_);
        } else if (source[next] == '*') {
          const auto end = skip_block_comment(pos, prev_token_word_, pending_flags_);
          if (!end) return fail_at(source.size(), LexErrorCode::UnterminatedComment);
          next = *end;
        } else {
          return LexErrorCode::None;
        }
        break;
      case '<':
      case '-':
        if (!at_html_comment(at_source_start)) return LexErrorCode::None;
        next = skip_line_comment(pos, prev_token_word_, pending_flags_);
        legacy_comments.push({pos, static_cast<uint32_t>(next)});
        break;
      default: {
        if (byte < 0x80) return LexErrorCode::None;
        const std::optional<ast::DecodedChar> decoded = ast::decode_char_at(source.view(), pos);
        if (!decoded) return LexErrorCode::InvalidUtf8;
        if (ast::is_line_terminator(decoded->code_point)) {
          pending_flags_ |= kLineBreakBefore;
        } else if (!ast::is_blank(decoded->code_point)) {
          return LexErrorCode::None;
        }
        next = pos + decoded->length;
      }
    }
    pos = static_cast<uint32_t>(next);
  }
}

// "-->" is a comment only where nothing but trivia precedes it on its line.
bool Lexer::at_html_comment(bool at_source_start) const {
  if (!options_.legacy_comments_allowed) return false;
  if (source.has_at(pos, "<!--")) return true;
  return source.has_at(pos, "-->") && (at_source_start || (pending_flags_ & kLineBreakBefore));
}

// After an operator a comment describes the operand that follows, not the operator.
size_t Lexer::skip_line_comment(size_t start, uint32_t previous_word, TokenFlags flags) {
  const size_t end = ast::find_line_terminator(source.view(), start);
  const bool trailing = !(flags & kLineBreakBefore) && previous_word != kNoPreviousToken &&
                        !(previous_word & (kBinaryOperator | kLogicalOperator));
  record_comment(start, end, CommentKind::Line, trailing);
  return end;
}

// Nothing when the comment is never closed.
std::optional<size_t> Lexer::skip_block_comment(size_t start, uint32_t previous_word,
                                                TokenFlags& flags) {
  const bool after_line_break = (flags & kLineBreakBefore) != 0;
  // The one slash in "/*/" closes nothing.
  const auto closes_at = [&](size_t slash) {
    return slash >= start + 3 && source[slash - 1] == '*';
  };
  size_t end = start + 2;
  bool closed = false;
  // A comment on the same line as the token before it is mostly short, such as `/* @__PURE__ */`,
  // so its first line end is looked for in the same pass as its end.
  while (!after_line_break) {
    const size_t stop = source.find(
        end, [](ast::ByteBlock b) { return (b == '/') | (b == '\n') | (b == '\r') | (b == 0xE2); });
    if (stop == source.size()) return std::nullopt;
    end = stop + 1;
    if (source[stop] == '/') {
      if (closes_at(stop)) {
        closed = true;
        break;
      }
    } else if (source[stop] != 0xE2 || source.has_at(stop, "\u2028") ||
               source.has_at(stop, "\u2029")) {
      flags |= kLineBreakBefore;
      break;
    }
  }
  if (!closed) {
    // A slash with a star before it, sixteen places at a time: documentation comments hold many
    // slashes in their links, and stopping at each would cost more than the second load. The first
    // place that may close is the third byte after the start.
    const char* bytes = source.data();
    for (size_t at = std::max(end, start + 3);; at += ast::kBlockSize) {
      if (at >= source.size()) return std::nullopt;
      const uint32_t closings = ast::match_bits((ast::load_block(bytes + at) == '/') &
                                                (ast::load_block(bytes + at - 1) == '*'));
      if (closings != 0) {
        end = at + std::countr_zero(closings) + 1;
        break;
      }
    }
  }

  const bool trailing = !after_line_break && previous_word != kNoPreviousToken &&
                        (source[end] == ';' || (previous_word & kTrailingCommentAnchor));
  record_comment(start, end, CommentKind::Block, trailing);
  return end;
}

void Lexer::record_comment(size_t start, size_t end, CommentKind kind, bool trailing) {
  if (!options_.collect_comments) return;
  if (trailing && first_unattached_comment_ == comments.size()) ++first_unattached_comment_;
  comments.push({static_cast<uint32_t>(start), static_cast<uint32_t>(end),
                 trailing ? prev_token_end : 0, kind, trailing});
}

// No token follows the comments at the end of the source, so they trail the last one.
void Lexer::anchor_waiting_comments(const Token& token) {
  const bool at_end = token.is(TokenKind::Eof);
  for (; first_unattached_comment_ < comments.size(); ++first_unattached_comment_) {
    ast::Comment& comment = comments[first_unattached_comment_];
    if (comment.trailing) continue;
    comment.anchor = at_end ? prev_token_end : token.span.start;
    comment.trailing = at_end && prev_token_end != 0;
  }
}

}  // namespace zarn::parser
