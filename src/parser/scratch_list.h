#pragma once

#include <span>
#include <vector>

#include "ast/ast.h"

namespace zarn::parser {

// A node list under construction. Nested lists share one stack: each owns the entries above the
// height at which it found it, and cuts them off when it goes out of scope.
class ScratchList {
 public:
  explicit ScratchList(std::vector<ast::NodeId>& stack) : stack_(stack), base_(stack.size()) {}
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  ~ScratchList() { stack_.erase(stack_.begin() + base_, stack_.end()); }

  void push(ast::NodeId node) { stack_.push_back(node); }

  // Adds the outcome of a grammar routine, unless that is a failure; tells which.
  [[nodiscard]] bool push_parsed(ast::NodeId node) {
    if (node) push(node);
    return static_cast<bool>(node);
  }

  std::span<const ast::NodeId> items() const { return std::span(stack_).subspan(base_); }

  ast::ExtraRange flush_scratch_to_extra(ast::Ast& ast) const {
    return ast.push_extra_data_list(items());
  }

 private:
  std::vector<ast::NodeId>& stack_;
  size_t base_;
};

}  // namespace zarn::parser
