// Trees as text, in both directions, driven by the table of node layouts.
//
//   (BinaryExpression left=a right=(NumericLiteral 1) op="+")
//
// A bare name is an IdentifierReference and `_` is a hole. An absent child, an empty list and a
// clear flag are left out; a set flag is its name alone. A kind with one field does not name it.

#pragma once

#include <string>
#include <string_view>

#include "ast/ast.h"

namespace zarn::testing {

struct DumpOptions {
  // As `Kind@start-end`.
  bool spans = false;
  // The spellings beside the values, and a BigInt's separators: what printing is free to change.
  bool raw_texts = false;
};

std::string dump_node(const ast::AstView& view, ast::NodeId node, DumpOptions options = {});

// The hashbang, directives and statements of the program, separated by spaces.
std::string dump_program(const ast::AstView& view, DumpOptions options = {});

// Fills an empty Ast with a program of the statements in `text`; an expression stands for its
// statement. For trees that no source gives.
void build_program(ast::Ast& ast, std::string_view text);

}  // namespace zarn::testing
