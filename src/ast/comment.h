#pragma once

#include <cstdint>

namespace zarn::ast {

// The HTML-like comments "<!--" and "-->" are line comments.
enum class CommentKind : uint16_t { Line, Block };

struct Comment {
  // The whole comment with its delimiters, but without the line terminator that ends it.
  uint32_t start;
  uint32_t end;
  // The end of the token before a trailing comment; the start of the token after a leading one.
  uint32_t anchor;
  CommentKind kind;
  bool trailing;

  bool operator==(const Comment&) const = default;
};
static_assert(sizeof(Comment) == 16);

}  // namespace zarn::ast
