// Parsing a doubtful form for real and taking it back when it does not hold.
//
// The parser keeps no token list, so a speculation saves where the lexer stood and scans the same
// text again on a retry. Everything else that a parse changes is either saved here, put back by
// its own user (scratch stacks), or kept on purpose: the memo of failed attempts, whose knowledge
// stays valid, and interned texts, which dedup hands out again unchanged.

#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ast/ast.h"
#include "parser/context.h"
#include "parser/lexer/lexer.h"

namespace zarn::parser {

struct Parser;
enum class ModuleDecision : uint8_t;

// Whether each restore is compared with the state at its checkpoint, which costs a pass over the
// cover-grammar state per speculation.
#if !defined(NDEBUG) || defined(ZARN_SANITIZE)
inline constexpr bool kCheckRestores = true;
#else
inline constexpr bool kCheckRestores = false;
#endif

// Whether the memos of failed attempts and the cached answers of the token scan after a `<` are
// consulted. Without them every attempt is made again where it failed before, which must give the
// same tree: a build with ZARN_NO_MEMO defined runs the tests that way.
#if defined(ZARN_NO_MEMO)
inline constexpr bool kMemoLookups = false;
#else
inline constexpr bool kMemoLookups = true;
#endif

// What a restore puts back: the state that a parse changes and that no one else restores.
struct ParserCheckpoint {
  Token token;
  // Position, previous token, pending flags and comment bookkeeping.
  Lexer::Snapshot lexer;
  uint32_t nodes_len;
  uint32_t extra_data_len;
  size_t diagnostics_len;
  size_t journal_len;
  ModuleDecision module_decision;
  ast::Span pending_context_span;
  bool needs_script_reparse;
  std::optional<ast::Span> pending_await_identifier;
  Context context;
  // Not restored: the limit, once hit, ends every reading of the source.
  bool nesting_exceeded;
  // For the check after a restore; zero unless kCheckRestores.
  uint64_t cover_digest;
};

// The source-type decision as far as a memo key needs it: bits 0-1 say not deferred (0),
// undecided (1), an error held back (2) or module (3); bit 2 that a script reparse is asked for.
uint8_t module_state(ModuleDecision decision, bool needs_script_reparse);

// Where an arrow-head attempt was decided, and the context that its outcome depends on.
struct SpeculationKey {
  // After `async`.
  bool is_async;
  // The start of the deciding token: the ':' after a parenthesized list or the '<' of a generic
  // arrow.
  uint32_t position;
  Context context;
  uint8_t module_state;

  bool operator==(const SpeculationKey&) const = default;

  template <typename H>
  friend H AbslHashValue(H hash, const SpeculationKey& key) {
    return H::combine(std::move(hash), key.is_async, key.position, key.context.bits(),
                      key.module_state);
  }
};

// The places where an attempt failed. Only ever added to during a parse.
class SpeculationMemo {
 public:
  bool contains(const SpeculationKey& key) const {
    return !failed_.empty() && failed_.contains(key);
  }
  void insert(const SpeculationKey& key) { failed_.insert(key); }
  size_t size() const { return failed_.size(); }

 private:
  absl::flat_hash_set<SpeculationKey> failed_;
};

// Where a type argument list was tried after a `<`, and the context that its outcome depends on.
struct TypeArgumentKey {
  // The start of the `<` or `<<`.
  uint32_t position;
  Context context;
  uint8_t module_state;

  bool operator==(const TypeArgumentKey&) const = default;

  template <typename H>
  friend H AbslHashValue(H hash, const TypeArgumentKey& key) {
    return H::combine(std::move(hash), key.position, key.context.bits(), key.module_state);
  }
};

// Which kinds of type argument list failed at a key, as bits of one byte.
enum TypeArgumentFailure : uint8_t {
  // After a name in a type, inside an attempt.
  kNamedTypeArgumentsFailed = 1,
  // After a callee.
  kCallTypeArgumentsFailed = 2,
};

// The failed type argument lists. Bits are only ever added during a parse.
class TypeArgumentMemo {
 public:
  bool contains(const TypeArgumentKey& key, uint8_t mask) const {
    if (failed_.empty()) return false;
    const auto found = failed_.find(key);
    return found != failed_.end() && (found->second & mask) != 0;
  }
  void insert(const TypeArgumentKey& key, uint8_t bits) { failed_[key] |= bits; }
  size_t size() const { return failed_.size(); }

 private:
  absl::flat_hash_map<TypeArgumentKey, uint8_t> failed_;
};

// A speculation in progress: restores the parser when it goes out of scope, unless committed.
// Speculations nest; an inner one is settled before the outer one.
class [[nodiscard]] Speculation {
 public:
  explicit Speculation(Parser& parser);
  Speculation(const Speculation&) = delete;
  Speculation& operator=(const Speculation&) = delete;
  ~Speculation();

  // Keeps everything the attempt did.
  void commit() { settled_ = true; }
  // Takes it all back now.
  void restore();

  const ParserCheckpoint& checkpoint() const { return checkpoint_; }
  // The attempt ran into the nesting limit; then no other reading is worth trying, and the
  // caller fails with the diagnostic instead of restoring.
  bool hit_nesting_limit() const;

 private:
  Parser& parser_;
  ParserCheckpoint checkpoint_;
  // While an exception unwinds the parse there is nothing left to restore for.
  int uncaught_exceptions_;
  bool settled_ = false;
};

// Cuts a scratch stack back to its height at construction.
template <typename T>
class [[nodiscard]] StackMark {
 public:
  explicit StackMark(std::vector<T>& stack) : stack_(stack), height_(stack.size()) {}
  StackMark(const StackMark&) = delete;
  StackMark& operator=(const StackMark&) = delete;
  ~StackMark() { stack_.resize(height_); }

  size_t height() const { return height_; }

 private:
  std::vector<T>& stack_;
  size_t height_;
};

}  // namespace zarn::parser
