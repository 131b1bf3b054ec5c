// The walk of check_grammar: one frame per node still to check, each saying what its node must be
// and what the code around it allows. The walk is split by grammar family into the files named
// below.

#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_view.h"
#include "ast/grammar_check.h"
#include "ast/precedence.h"

namespace zarn::ast::grammar {

// What the code around a node allows. A child inherits it unless its parent changes it.
using Context = uint32_t;
inline constexpr Context kStrict = 1 << 0;
// `await` is an operator, and no name: in async functions, at the top level of a module, and in
// static blocks (where it is reserved without being an operator).
inline constexpr Context kAwait = 1 << 1;
// `yield` is an operator, and no name: in generators.
inline constexpr Context kYield = 1 << 2;
// Inside formal parameters, where neither `await` nor `yield` may stand as an operator.
inline constexpr Context kParameters = 1 << 3;
inline constexpr Context kReturn = 1 << 4;
inline constexpr Context kNewTarget = 1 << 5;
inline constexpr Context kSuperProperty = 1 << 6;
inline constexpr Context kSuperCall = 1 << 7;
inline constexpr Context kStaticBlock = 1 << 8;
// In a field initializer or a static block, where `arguments` is an error.
inline constexpr Context kNoArguments = 1 << 9;
// Inside a loop or a switch of the same function.
inline constexpr Context kBreak = 1 << 10;
// Inside a loop of the same function.
inline constexpr Context kContinue = 1 << 11;
// In a declaration file, or inside a `declare` declaration: declared things have no bodies and
// no parameter defaults.
inline constexpr Context kAmbient = 1 << 12;
// Inside the block of a namespace or module declaration, where `await` is a name in a module too.
inline constexpr Context kModuleBlock = 1 << 13;

// What a function-like construct leaves of the context around it: nothing of its own yield,
// await, return and jump targets.
inline constexpr Context kFunctionBoundary =
    kAwait | kYield | kParameters | kReturn | kStaticBlock | kNoArguments | kBreak | kContinue;

// Where a statement stands, which decides the declarations that it may be.
enum class Position : uint8_t {
  TopLevel,
  // A block, a function body or a static block.
  List,
  Case,
  IfBody,
  // The body of a loop or of `with`.
  Body,
  // The body of a label that stands in a list.
  LabelInList,
  LabelInBody,
  // The block of a namespace or module declaration, which holds imports and exports as the top
  // level of a module does.
  ModuleBlock,
};

enum class Role : uint8_t {
  Statement,
  Expression,
  // A name or pattern that declares.
  BindingTarget,
  // What `=`, a for-in or for-of head or an element of an assignment pattern writes to.
  AssignmentTarget,
  // What a compound assignment or an update writes to: a name or a property.
  SimpleTarget,
  // Steps around a subtree, which hold no node of their own.
  EnterClass,
  LeaveClass,
  LeaveLabel,
  // A TypeScript type, whose frame's `detail` holds the TypePrecedence asked of it and whose
  // `depth` is the nesting level at which a parse begins to read its place.
  Type,
};

// What a pattern position admits besides names and nested patterns.
enum class PatternSlot : uint8_t {
  // A declarator, parameter or catch target, or the left side of `=` or of a for-in or for-of.
  Whole,
  // An element or property value, which may have a default.
  Element,
  ArrayRest,
  // Only a name or, in an assignment, a property.
  ObjectRest,
};

// What a position asks of an expression beyond its precedence, most of it to know where the printer
// writes parentheses.
using Flags = uint16_t;
// Printed first in an expression statement, or after `export default`, or in an arrow's body.
inline constexpr Flags kStatementStart = 1 << 0;
inline constexpr Flags kExportDefaultStart = 1 << 1;
inline constexpr Flags kArrowBodyStart = 1 << 2;
inline constexpr Flags kStartFlags = kStatementStart | kExportDefaultStart | kArrowBodyStart;
// On the path of member objects and tags from the callee of a `new`.
inline constexpr Flags kNewCallee = 1 << 3;
// On the path of links from a ChainExpression, where a link may be optional.
inline constexpr Flags kInChain = 1 << 4;
// On the path of links under the tag of a tagged template, where none may be optional.
inline constexpr Flags kUnderTag = 1 << 5;
inline constexpr Flags kSpineFlags = kNewCallee | kInChain | kUnderTag;
// The callee of a call or the object of a member access, where `super` may stand.
inline constexpr Flags kSuperCallee = 1 << 6;
inline constexpr Flags kSuperObject = 1 << 7;
// The left operand of `in`, where a private name may stand.
inline constexpr Flags kPrivateIn = 1 << 8;
// Where the printer keeps `in` operators in parentheses, in the head of a `for`.
inline constexpr Flags kNoIn = 1 << 9;
// A binding of `let`, `const` or `using`, which may not be named `let`.
inline constexpr Flags kLexical = 1 << 10;
// A statement in a chain of labels whose first label found out whether the chain ends in a loop,
// which only then may be the target of `continue`.
inline constexpr Flags kLabelLoopKnown = 1 << 11;
inline constexpr Flags kLabelLoop = 1 << 12;

// What a place asks of the type in it, in a type frame's `flags`.
// A parse reads the type as an operand, not through the entry of a whole type.
inline constexpr Flags kTypeOperand = 1 << 0;
// The `extends` clause of a conditional type or the constraint of an `infer` type.
inline constexpr Flags kTypeInExtends = 1 << 1;
// The return type of a function type that stands bare in such a clause.
inline constexpr Flags kTypeReturnInExtends = 1 << 2;
inline constexpr Flags kTypeContexts = kTypeInExtends | kTypeReturnInExtends;
// A return type, which may be a type predicate.
inline constexpr Flags kTypeReturn = 1 << 3;
// An element of a tuple, which may be optional, a rest or named.
inline constexpr Flags kTypeTupleElement = 1 << 4;
// The whole type of a type alias, which may be `intrinsic`.
inline constexpr Flags kTypeAliasBody = 1 << 5;

struct Frame {
  NodeId node;
  Role role;
  // A Position or a PatternSlot.
  uint8_t detail = 0;
  Flags flags = 0;
  Precedence level = Precedence::Comma;
  Context context = 0;
  // Labels are visible only inside the function that declares them.
  uint32_t label_scope = 0;
  // The nesting levels that a parse of the printed code spends down to this node.
  uint32_t depth = 0;
};

// The text between backquotes, as messages quote code.
inline std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '`';
  result += text;
  result += '`';
  return result;
}

class GrammarWalk {
 public:
  GrammarWalk(const AstView& view, uint32_t max_nesting_depth);

  void run();

 private:
  // grammar_walk.cpp: the loop, failures, names, parentheses and the program.

  [[noreturn, gnu::cold]] void fail(NodeId node, std::string_view problem) const;
  // `place` names what belongs where the node stands, as "an expression".
  [[noreturn, gnu::cold]] void misplaced(NodeId node, std::string_view place) const;
  void require_typescript(NodeId node) const;
  NodeKind kind(NodeId node) const { return view_.kind(node); }
  std::string_view name_of(NodeId node) const { return view_.ast_string_text(node); }
  void push(const Frame& frame) { stack_.push_back(frame); }
  // A frame for `node` that inherits what `parent` has, one level deeper.
  static Frame child(const Frame& parent, NodeId node, Role role, uint32_t levels = 1);
  void push_statement(const Frame& parent, NodeId node, Position position, Context context);
  void push_statements(const Frame& parent, NodeList statements, Position position,
                       Context context);
  // `entered` when a parse reads the child through the expression entry, a level of its own.
  void push_expression(const Frame& parent, NodeId node, Precedence level, Flags flags = 0,
                       bool entered = true);
  void push_expression_in(const Frame& parent, NodeId node, Precedence level, Context context,
                          Flags flags = 0, bool entered = true);
  void push_binding(const Frame& parent, NodeId node, PatternSlot slot, Flags flags,
                    Context context, uint32_t levels);
  void push_assignment_target(const Frame& parent, NodeId node, PatternSlot slot, Flags flags,
                              uint32_t levels);
  void check_depth(const Frame& frame) const;
  // Counts a text that the walk checks or the printer writes. Their lengths, as often as they
  // are reached, add up to no more than a result can hold.
  void charge(NodeId node, std::string_view text) const;
  // Whether a long text was checked before, by another node that shares it: then the check
  // need not read it again. Otherwise counts the work of checking it, see count_work().
  bool checked_before(NodeId node, std::string_view text) const;
  // Counts the bytes that a check is about to read, which stay near the size of the texts and the
  // node count for any tree that does not share texts without end.
  void count_work(NodeId node, std::string_view text) const;

  // A name written to by an assignment or an update is `Assigned`.
  enum class NameUse : uint8_t { Reference, Assigned, Binding, Label };
  void check_name(NodeId node, Context context, NameUse use, Flags flags = 0) const;
  void check_identifier_text(NodeId node, std::string_view text) const;
  // A name that a module statement binds or exports: an IdentifierName or a string.
  void check_module_export_name(NodeId node) const;
  Precedence own_level(NodeId node, NodeKind kind) const;
  bool printed_in_parentheses(const Frame& frame, NodeKind kind) const;
  bool is_typescript() const;

  void visit_program(const Frame& frame);
  void check_directives(NodeList directives, Context context) const;
  // Whether the printed directive makes the code after it strict.
  bool is_use_strict(NodeId directive) const;

  // grammar_statements.cpp

  void visit_statement(const Frame& frame);
  void visit_block_contents(const Frame& frame, NodeId block, Context context);
  void visit_variable_declaration(const Frame& frame, NodeId declaration, Position position);
  // The loop whose head a declaration is, if any.
  enum class ForHead : uint8_t { None, Classic, In, Of, AwaitOf };
  void check_declarators(const Frame& frame, NodeId declaration, ForHead head);
  void visit_for_in_or_of_left(const Frame& frame, NodeId left, ForHead head);
  void visit_labeled_statement(const Frame& frame);
  void leave_label();
  void visit_jump(const Frame& frame, NodeId label, bool is_continue);
  void visit_switch(const Frame& frame);
  void visit_try(const Frame& frame);
  void visit_module_statement(const Frame& frame);
  void visit_import(const Frame& frame);
  void visit_export_named(const Frame& frame);
  void check_module_source(NodeId source, ExtraRange attributes) const;

  // grammar_expressions.cpp

  void visit_expression(const Frame& frame);
  void check_number(NodeId node, Context context) const;
  void check_bigint(NodeId node) const;
  void visit_chain_link(const Frame& self, NodeKind node_kind, Flags inner);
  void visit_binary(const Frame& self, Flags inner);
  void visit_logical(const Frame& self, Flags inner);
  void visit_assignment(const Frame& self, Flags inner);
  void visit_template(const Frame& self, NodeId literal, bool tagged);
  void visit_elements(const Frame& self, NodeList elements, bool allow_holes);
  void visit_object(const Frame& self);
  // The key of an object property, class member or pattern property that is not computed.
  void check_property_key(const Frame& self, NodeId key, bool in_class) const;
  void check_private_name(NodeId name) const;
  void visit_binding_target(const Frame& frame);
  void visit_assignment_target(const Frame& frame);
  void visit_simple_target(const Frame& frame);
  void visit_rest(const Frame& frame, NodeId rest, PatternSlot slot, bool binding);
  void visit_pattern_property(const Frame& frame, NodeId property, bool binding);

  // grammar_functions.cpp

  // What holds a function, which decides its context and the forms that it may take.
  enum class FunctionOwner : uint8_t {
    Declaration,
    Expression,
    ObjectMethod,
    ObjectAccessor,
    ClassMethod,
    ClassAccessor,
    Constructor,
    DerivedConstructor,
  };
  bool body_is_strict(NodeId body) const;
  bool is_simple_parameter_list(NodeId parameters) const;
  void visit_function(const Frame& frame, NodeId node, FunctionOwner owner);
  void visit_arrow(const Frame& self);
  void visit_parameters(const Frame& frame, NodeId parameters, Context context, bool arrow,
                        bool constructor);
  void visit_function_body(const Frame& frame, NodeId body, Context context);
  void check_accessor_parameters(NodeId member, NodeId function, bool getter) const;
  void visit_class(const Frame& frame, NodeId node);
  void visit_class_members(const Frame& frame, NodeId node, Context context);
  bool visit_class_member(const Frame& frame, NodeId member, Context context, bool derived);
  void visit_member_key(const Frame& frame, NodeId key, bool computed);
  void visit_decorators(const Frame& frame, ExtraRange decorators, Context context);
  void enter_class(const Frame& frame);
  void leave_class(const Frame& frame);
  // The `this` parameter of a function or signature, which only TypeScript has.
  void visit_this_parameter(const Frame& frame, NodeId parameter, bool allowed);
  // An interface's or class's heritage: a name or a chain of property names after it.
  void check_heritage_expression(const Frame& frame, NodeId expression);

  // grammar_types.cpp

  // A type in a place that a parse reads at nesting level `base`.
  void push_type(const Frame& parent, NodeId type, uint32_t base, Flags flags = 0,
                 TypePrecedence level = TypePrecedence::Any);
  // The type of a TsTypeAnnotation.
  void push_annotation(const Frame& parent, NodeId annotation, uint32_t base, Flags flags = 0);
  void push_optional_annotation(const Frame& parent, NodeId annotation, uint32_t base) {
    if (annotation) push_annotation(parent, annotation, base);
  }
  void visit_type(const Frame& frame);
  void visit_type_operand(const Frame& frame, NodeId type, uint32_t level);
  void visit_function_type(const Frame& frame, uint32_t base);
  void visit_type_predicate(const Frame& frame);
  void check_literal_type(const Frame& frame, NodeId literal) const;
  bool type_in_parentheses(NodeId type, TypePrecedence level, Flags flags) const;
  NodeId leading_type_reference(NodeId type) const;
  bool type_begins_with_name(NodeId type) const { return bool(leading_type_reference(type)); }
  void check_guarded_type(NodeId type) const;
  void check_guarded_tuple_element(NodeId element) const;
  void check_entity_name(NodeId name, bool type_reference) const;
  void check_type_binding_name(NodeId name, Context context) const;
  void push_type_arguments(const Frame& parent, NodeId instantiation, uint32_t base);
  void push_optional_type_arguments(const Frame& parent, NodeId instantiation, uint32_t base) {
    if (instantiation) push_type_arguments(parent, instantiation, base);
  }
  void push_type_parameters(const Frame& parent, NodeId declaration, uint32_t base);
  void push_optional_type_parameters(const Frame& parent, NodeId declaration, uint32_t base) {
    if (declaration) push_type_parameters(parent, declaration, base);
  }
  // The members between the braces of an object type or interface, read at level `base`.
  void visit_type_members(const Frame& parent, ExtraRange members, uint32_t base);
  // What follows a method's name, or stands alone as a call or construct signature.
  void visit_signature(const Frame& parent, NodeId type_parameters, NodeId this_parameter,
                       NodeId parameters, NodeId return_type, uint32_t base,
                       bool constructor = false);
  void visit_index_signature(const Frame& parent, NodeId signature, uint32_t base, bool in_class);

  // grammar_ts_declarations.cpp

  void visit_ts_declaration(const Frame& frame, NodeId node, Position position);
  void visit_ts_function(const Frame& frame, NodeId node, bool named);
  void visit_interface(const Frame& frame, NodeId node);
  void visit_enum(const Frame& frame, NodeId node);
  void visit_module_declaration(const Frame& frame, NodeId node);
  void visit_module_block(const Frame& frame, NodeId block, Context context);
  void visit_import_equals(const Frame& frame, NodeId node, Position position);

  // grammar_jsx.cpp

  void visit_jsx(const Frame& self);
  void visit_jsx_attribute(const Frame& inside, NodeId attribute);
  void check_jsx_string(NodeId node) const;
  void visit_jsx_children(const Frame& inside, NodeList children);
  void check_jsx_text(NodeId node, bool follows_text) const;
  void check_jsx_name(NodeId node) const;
  void check_jsx_namespaced_name(NodeId node) const;
  void check_jsx_element_name(NodeId name) const;
  bool same_jsx_names(NodeId opening, NodeId closing) const;
  // Whether an element or fragment comes first in the expression, at the head of its chain,
  // where TSX asks for parentheses after `extends`.
  bool begins_with_jsx(NodeId node) const;

  const AstView& view_;
  const uint32_t max_nesting_depth_;
  const bool module_;
  // Imports and exports may stand at the top level.
  const bool module_items_;
  std::vector<Frame> stack_;
  uint32_t next_label_scope_ = 1;
  // What charge() has counted; it bounds the work of the checks of texts that many nodes share.
  mutable uint64_t text_bytes_ = 0;
  // The long texts checked so far, by where they lie.
  mutable absl::flat_hash_set<std::pair<const char*, size_t>> long_texts_;
  mutable uint64_t checked_bytes_ = 0;
  const uint64_t checked_bytes_budget_;

  struct LabelEntry {
    uint32_t scope = 0;
    bool loop = false;
  };
  // The labels around the node being checked, by name.
  absl::flat_hash_map<std::string_view, LabelEntry> labels_;
  // The labels that the walk has put aside, to give back when it leaves a label's body.
  std::vector<std::pair<std::string_view, LabelEntry>> hidden_labels_;
  // How many of the classes around the node being checked declare each private name.
  absl::flat_hash_map<std::string_view, uint32_t> private_names_;
};

}  // namespace zarn::ast::grammar
