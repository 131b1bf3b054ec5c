/*
 * Runs the lexer without a parser and renders what it finds. lex_source calls Driver::advance
 * until the Eof or an error, and the driver makes the re-scanning choices that depend on earlier
 * tokens. lex_both_ways repeats the scan with the other setting of `fast` and requires equal
 * results, and dump_tokens prints only what passed that check.
 */
#include "support/token_dump.h"

#include <charconv>

#include "parser/lexer/literal_values.h"
#include "support/ast_check.h"

namespace zarn::testing {
namespace {

using namespace zarn::parser;
using enum TokenKind;

// Indexed by the value of a token's kind, so "None" must stay first and the rest in the order of
// tokens.def.
constexpr std::string_view kKindNames[] = {
    "None",
#define ZARN_TOKEN(Kind, text, precedence, classes) #Kind,
#include "parser/lexer/tokens.def"
#undef ZARN_TOKEN
};

class Driver {
 public:
  Driver(Lexer& lexer, LexOptions options) : lexer_(lexer), options_(options) {}

  LexErrorCode advance(Token& token) {
    // Read before the scan, which overwrites `token`. Eof here stands for the start of the source.
    const bool expects_operand = token.is(Eof, Eq, LParen, Comma);
    lexer_.prev_token_end = token.span.end;
    if (options_.jsx) {
      return options_.fast ? lexer_.scan_jsx_tag_token(token)
                           : lexer_.scan_jsx_tag_token_full(token);
    }
    if (const LexErrorCode error = scan(token); failed(error)) return error;

    uint32_t closing_slash;
    if (expects_operand && token.is(Slash, SlashEq))
      return lexer_.rescan_regexp(token, closing_slash);
    // `open_` holds the kind of each opener not yet closed. In `${ {} }` the first `}` pops an
    // LBrace and stays a brace; the second pops the TemplateHead and is scanned again as template
    // text. If that gives a TemplateMiddle, it is pushed below for the next substitution.
    if (token.is(RBrace) && !open_.empty()) {
      const TokenKind closed = open_.back();
      open_.pop_back();
      if (closed != LBrace) {
        if (const LexErrorCode error = lexer_.rescan_template_continuation(token); failed(error)) {
          return error;
        }
      }
    }
    if (token.is(LBrace, TemplateHead, TemplateMiddle)) open_.push_back(token.kind());
    return LexErrorCode::None;
  }

 private:
  LexErrorCode scan(Token& token) {
    const Lexer::Snapshot before = lexer_.snapshot();
    const Token previous = token;
    if (options_.fast && lexer_.next_token(token)) return LexErrorCode::None;
    // A fast scanner that declines must leave lexer and token untouched, since the full scan
    // starts from the same state.
    require(lexer_.snapshot() == before && token == previous, "a decline left a trace");
    return lexer_.lex_token(token);
  }

  Lexer& lexer_;
  LexOptions options_;
  std::vector<TokenKind> open_;
};

std::string dump_span(ast::Span span) {
  return '@' + std::to_string(span.start) + '-' + std::to_string(span.end);
}

std::string dump_value(const Token& token, std::string_view text) {
  std::string value;
  if (token.is(Decimal, Hex, Octal, Binary)) {
    char digits[32];
    value.assign(
        digits,
        std::to_chars(digits, std::end(digits), numeric_literal_value(token.kind(), text)).ptr);
  } else if (!token.has(kHasEscape) || token.has(kInvalidEscape) || token.is(RegExp)) {
    // Without an escape the value can be read off the source, so none is printed.
    return "";
  } else if (token.has(kIdentifierName) || token.is(PrivateName)) {
    unescape_identifier(text, value);
  } else {
    // Cuts the delimiters: one character in front, and one behind, or the two of `${` after a head
    // or middle.
    unescape_string(text.substr(1, text.size() - (token.is(TemplateHead, TemplateMiddle) ? 3 : 2)),
                    value);
  }
  return '=' + value;
}

}  // namespace

LexedSource lex_source(std::string_view source, LexOptions options) {
  allocator::Arena arena;
  Lexer lexer(arena, ast::SourceText(arena, source),
              {.legacy_comments_allowed = !options.module, .collect_comments = true});
  Driver driver(lexer, options);
  LexedSource result;
  Token token = lexer.initial_token();
  // The test comes last because the token to start from is itself an Eof.
  do {
    result.error = driver.advance(token);
    if (failed(result.error)) {
      result.error_span = lexer.error_span();
      break;
    }
    result.tokens.push_back(token);
  } while (!token.is(Eof));
  // Runs after an error too, so the comments met before it are kept.
  result.comments.assign(lexer.comments.begin(), lexer.comments.end());
  result.legacy_comments.assign(lexer.legacy_comments.begin(), lexer.legacy_comments.end());
  return result;
}

LexedSource lex_both_ways(std::string_view source, LexOptions options) {
  const LexedSource result = lex_source(source, options);
  options.fast = !options.fast;
  // Covers comments, error code and error span as well as tokens.
  require(result == lex_source(source, options),
          "the scanners disagree on: " + std::string(source));
  return result;
}

std::string dump_tokens(std::string_view source, LexOptions options) {
  const LexedSource lexed = lex_both_ways(source, options);
  std::string text;
  for (const Token& token : lexed.tokens) {
    if (token.is(Eof)) break;
    text.append(kKindNames[static_cast<size_t>(token.kind())]).append(dump_span(token.span));
    if (token.has(kLineBreakBefore)) text += '^';
    if (token.has(kHasEscape)) text += '\\';
    if (token.has(kInvalidEscape)) text += '!';
    text += dump_value(token, source.substr(token.span.start, token.span.size())) + ' ';
  }
  if (failed(lexed.error)) {
    return text + "error " + std::to_string(static_cast<int>(lexed.error)) +
           dump_span(lexed.error_span);
  }
  // Drops the space after the last token; an error needs it as a separator.
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace zarn::testing
