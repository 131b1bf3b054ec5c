// What the TypeScript type grammar keeps beside the context word while it parses.

#pragma once

#include <absl/container/flat_hash_map.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "ast/diagnostic.h"
#include "parser/context.h"
#include "parser/lexer/lex_error.h"
#include "parser/lexer/lexer.h"
#include "parser/lexer/token.h"

namespace zarn::parser {

// Which list a '>' closes; only the report of a missing one differs.
enum class TypeList : uint8_t { Parameters, Arguments };

// What closing a type list does at a token other than a plain '>'.
enum class TypeListClose : uint8_t {
  // A '>' that begins a longer token, as in `A<B<C>>`, closes the list; any other token is
  // reported.
  Report,
  // The same without the report: an attempt that fails is taken back by its caller.
  Quiet,
  // Only a plain '>' closes; anything else fails without a report.
  PlainOnly,
};

// The JSDoc forms `T?`, `T!` and a lone `?`, in the order of their node kinds.
enum class JsDocType : uint8_t { Nullable, NonNullable, Unknown };

namespace detail {

constexpr std::array<bool, kTokenKindCount> type_start_kinds() {
  using enum TokenKind;
  std::array<bool, kTokenKindCount> kinds{};
  for (const TokenKind kind :
       {Ellipsis,     Question, LParen, LBracket, LBrace,   Pipe,
        Amp,          Lt,       LtLt,   Bang,     Minus,    Str,
        Decimal,      Hex,      Octal,  Binary,   BigInt,   NoSubstitutionTemplate,
        TemplateHead, True,     False,  Null,     Function, Import,
        New,          This,     Typeof, Void,     Abstract, Readonly,
        Keyof,        Unique,   Infer,  Asserts,  Any,      BigintKeyword,
        Boolean,      Never,    Number, Object,   String,   Symbol,
        Undefined,    Unknown}) {
    kinds[static_cast<size_t>(kind)] = true;
  }
  return kinds;
}

inline constexpr std::array<bool, kTokenKindCount> kTypeStartKinds = type_start_kinds();

}  // namespace detail

// The tokens that begin a type whatever else they may be.
constexpr bool is_type_start_token(const Token& token) {
  return detail::kTypeStartKinds[static_cast<size_t>(token.kind())];
}

// The same with every word, which may name a type.
constexpr bool token_can_start_type(const Token& token) {
  return is_type_start_token(token) || token.has(kIdentifierName | kMayBeIdentifier);
}

// Where a computed key was read during a function-type lookahead, and what its reading depends on.
struct IdentifierMemoKey {
  uint32_t position;
  ast::SourceType source_type;
  Context context;
  uint32_t type_argument_depth;
  // The source-type decision in the classes: one held back, not deferred, undecided, module;
  // bit 2 for a script reparse asked for.
  uint8_t module_state;
  std::optional<ast::Span> pending_await_identifier;

  bool operator==(const IdentifierMemoKey&) const = default;

  template <typename H>
  friend H AbslHashValue(H hash, const IdentifierMemoKey& key) {
    const ast::Span await = key.pending_await_identifier.value_or(ast::Span{});
    return H::combine(std::move(hash), key.position, key.source_type, key.context.bits(),
                      key.type_argument_depth, key.module_state,
                      key.pending_await_identifier.has_value(), await.start, await.end);
  }
};

// Where the lexer stood after such a key, for reading past it again without parsing it, or
// where reading it failed.
struct IdentifierMemoEntry {
  Lexer::Snapshot lexer;
  Token token;
  // Empty when the expression failed: a look that meets it again fails as it did, instead of
  // reading it once more at every level of the looks around it.
  std::optional<ast::Span> span;
  // The first syntax error that reading it reported, if any: a look that meets the key again
  // decides as it did the first time.
  std::optional<ast::Diagnostic> syntax_error;
};

struct TypeGrammarState {
  // Set while the function-type lookahead reads a parameter list that it always takes back.
  bool in_type_lookahead = false;
  // How many attempts at call type arguments are running.
  uint32_t type_argument_depth = 0;
  // The '(' that opens a guarded type position, whose first inner token must be able to start a
  // type. Only that '(' checks it; `marked` is cleared after the position's type.
  struct ParenMarker {
    bool marked = false;
    uint32_t position = 0;
  } paren_type_marker;
  // The error of the token that a type lookahead could not scan, reported if the parse fails for
  // it.
  struct ScanError {
    LexErrorCode code;
    ast::Span span;
  };
  std::optional<ScanError> lookahead_error;
  // The computed keys read during function-type lookaheads. A look reads the keys of a pattern,
  // and the types inside them look again: without it, nested looks would read them again at every
  // level.
  absl::flat_hash_map<IdentifierMemoKey, IdentifierMemoEntry> identifier_memo;
};

}  // namespace zarn::parser
