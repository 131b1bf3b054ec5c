#pragma once

#include <cstdint>

namespace zarn::parser {

enum ContextFlag : uint32_t {
  // module_flags: the source-type decision.

  // A clean 'await' here proves that an undecided source is a module.
  kAwaitProvesModule = 1 << 0,
  // A misplaced 'return' or 'new.target' waits for the decision, since CommonJS allows both.
  kHoldBackContextErrors = 1 << 1,
  kAllowNewTarget = 1 << 2,
  // In what may turn out to be the parameters of an async arrow function.
  kRecordAwaitIdentifier = 1 << 3,

  // function_flags: which words are operators or statements.

  kAllowIn = 1 << 8,
  kInGenerator = 1 << 9,
  kInAsync = 1 << 10,
  kAllowReturn = 1 << 11,

  // type_flags: TypeScript.

  kAmbient = 1 << 16,
  // In the extends clause of a conditional type or the constraint of an `infer`, where a
  // following `extends` cannot begin another conditional type.
  kNoConditionalTypes = 1 << 17,
  // Off in a conditional's consequent, where a ':' may belong to the conditional.
  kAllowArrowReturnType = 1 << 18,
  kInTsModuleBlock = 1 << 19,
  // In a parameter list, where 'await' and 'yield' read as identifiers.
  kInParameterList = 1 << 20,
};

enum class StatementPosition : uint8_t { List, ModuleTopLevel, SingleStatement, LabelBody };

// Where the parser stands. One word, so that it is saved, restored and compared whole.
class Context {
 public:
  constexpr bool has(ContextFlag flag) const { return (bits_ & flag) != 0; }
  constexpr Context with(uint32_t flags) const { return Context(bits_ | flags); }
  constexpr Context without(uint32_t flags) const { return Context(bits_ & ~flags); }

  // The context inside any brackets, which end the restrictions of what surrounds them.
  constexpr Context bracketed() const { return with(kAllowIn | kAllowArrowReturnType); }

  constexpr Context at(StatementPosition position) const {
    return Context((bits_ & kFlagBits) | static_cast<uint32_t>(position) << kPositionShift);
  }
  constexpr StatementPosition statement_position() const {
    return static_cast<StatementPosition>(bits_ >> kPositionShift);
  }
  // Whether declarations may stand here.
  constexpr bool in_statement_list() const {
    return statement_position() <= StatementPosition::ModuleTopLevel;
  }

  constexpr Context() = default;

  // The whole word, for the keys of the speculation memo.
  constexpr uint32_t bits() const { return bits_; }
  constexpr bool operator==(const Context&) const = default;

 private:
  static constexpr uint32_t kPositionShift = 24;
  static constexpr uint32_t kFlagBits = (1 << kPositionShift) - 1;

  constexpr explicit Context(uint32_t bits) : bits_(bits) {}

  uint32_t bits_ = kAllowIn | kAllowArrowReturnType;
};

}  // namespace zarn::parser
