// How tightly the forms of an expression bind: one scale for the parser and the printer.

#pragma once

#include <cstdint>

namespace zarn::ast {

// From loosest to tightest. An operator token carries the precedence of the expression it makes.
// The parser takes an operator into the expression it is reading when the operator's precedence
// reaches the least one that the place allows; the printer puts an expression in parentheses when
// its precedence is below the one that its place requires. Comma as the least or required one
// lets any expression stand there.
enum class Precedence : uint8_t {
  // A token that makes no operator.
  None = 0,
  Comma = 1,
  // Also arrow functions and `yield`. Required where anything but a sequence may stand.
  Assignment = 3,
  Conditional = 4,
  // Only the printer's. Below `||`, so that a `??` operand of `||` or `&&` is printed in
  // parentheses, as the language requires; the printer keeps the other mix apart by a rule of its
  // own. The parser reads the token `??` at LogicalOr and reports any mix.
  Coalesce = 5,
  LogicalOr = 6,
  LogicalAnd = 7,
  BitOr = 8,
  BitXor = 9,
  BitAnd = 10,
  Equality = 11,
  // Also `in`, `instanceof`, `as` and `satisfies`.
  Relational = 12,
  Shift = 13,
  Additive = 14,
  Multiplicative = 15,
  Exponent = 16,
  // Unary operators and `await`.
  Prefix = 17,
  Postfix = 18,
  // Only the printer's: a `new` expression, and what is required of its callee.
  New = 19,
  // Calls, optional chains and tagged templates. Required of member objects and callees.
  Call = 20,
  // Member accesses, the tightest.
  Member = 21,
};

// The next precedence up: that of the right operand of a left-associative operator.
constexpr Precedence tighter_than(Precedence precedence) {
  return static_cast<Precedence>(static_cast<uint8_t>(precedence) + 1);
}

// How tightly the forms of a type bind, from loosest to tightest. Each place asks one of these of
// the type that stands there, and a type that binds more loosely is written in parentheses.
enum class TypePrecedence : uint8_t {
  // Annotations, type arguments, the branches of a conditional type, members of tuples and type
  // literals.
  Any = 0,
  // Function and constructor types. Asked of their return types.
  Function = 1,
  Conditional = 2,
  // Asked of the check type of a conditional type.
  Union = 3,
  // Asked of the members of a union.
  Intersection = 4,
  // Type operators and `infer`. Asked of their operands, of the members of an intersection and of
  // the operands of the JSDoc `?` and `!`.
  Operator = 5,
  // Asked of array elements, of the objects of indexed accesses and of optional tuple elements.
  Postfix = 6,
};

}  // namespace zarn::ast
