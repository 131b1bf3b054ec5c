// Reading the fields of any node through its layout.

#pragma once

#include <cstring>

#include "ast/ast_view.h"
#include "ast/node_layout.h"

namespace zarn::testing {

template <typename T>
T read_field(const ast::AstView& view, ast::NodeId node, const ast::FieldLayout& field) {
  const char* bytes = view.payload_bytes(node);
  if (field.in_record) bytes = view.record_bytes(bytes, ast::record_words(view.kind(node)));
  return ast::detail::load_element<T>(bytes + field.offset, 0);
}

}  // namespace zarn::testing
