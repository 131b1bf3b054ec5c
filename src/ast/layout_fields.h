// Reading the fields of any node through its layout.

#pragma once

#include "ast/ast_view.h"
#include "ast/node_layout.h"

namespace zarn::ast {

template <typename T>
T read_field(const AstView& view, NodeId node, const FieldLayout& field) {
  const char* bytes = view.payload_bytes(node);
  if (field.in_record) bytes = view.record_bytes(bytes, record_words(view.kind(node)));
  return detail::load_element<T>(bytes + field.offset, 0);
}

}  // namespace zarn::ast
