// The TypeScript type walk: the references that types make (type names, namespaces on the left of
// qualified names, values in `typeof` queries and the parameters of type predicates), the scopes
// of function and constructor types, signatures, mapped and conditional types, the names that
// types declare, and the checks of labeled tuple elements.
//
// Every type node but the keywords is walked in a type frame: both contexts become the type
// context for its children, and return to what the caller's children had when it is left.

#include <absl/container/inlined_vector.h>

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Enters a type node with both contexts set to the type context; returns the caller's context for
// children, which leave_type_frame restores.
ReferenceContext enter_type_frame(SemanticBuilder& builder, NodeId node) {
  // The caller must hand this value to leave_type_frame. The contexts are plain fields with no
  // stack behind them, so a lost value leaves the caller's later children in the type context.
  const ReferenceContext saved = builder.child_context;
  // Set before enter_node, which gives the node the context that its parent holds for children.
  builder.child_context = kTypeContext;
  enter_node(builder, node);
  return saved;
}

// Ends the frame that enter_type_frame opened. The node context returns to the caller's context
// for children, not to the node context the caller had before, so a caller that changed its own
// node context must set it again for the next part.
void leave_type_frame(SemanticBuilder& builder, ReferenceContext saved) {
  leave_node(builder);
  builder.child_context = builder.node_context = saved;
}

// Parameters of signatures and function types are declared in the scope that the construct opens.
void save_parameter_context(SemanticTables& tables, ScopeId scope) {
  // Each call needs one restore_binding_context after the parameters are walked. The caller does
  // that, since the declarations happen in between.
  save_binding_context(tables);
  BindingContext& context = tables.binding_context;
  context.target = scope;
  context.flags = symbol_flags::kParameter | symbol_flags::kVarLike;
  context.excludes = 0x8007E;
  // An export state left by a surrounding declaration must not reach the parameters.
  context.export_state = ExportState::None;
}

// The block takes its strictness from the scope around it. The owner matters for closing: callers
// end it with pop_scopes_owned_by on the same node.
ScopeId push_block_scope(SemanticBuilder& builder, NodeId owner) {
  return push_scope(builder, owner, ScopeKind::Block, current_scope_is_strict(builder), false);
}

// The parts that every signature has, in source order, under the parameter binding context.
struct SignatureParts {
  NodeId type_parameters;
  // Constructor types and construct signatures pass an empty id here, as they take no `this`
  // parameter.
  NodeId this_parameter;
  NodeId parameters;
  NodeId return_type;
};

// The return type must come last. For `(x: unknown) => x is string`, visit_type_predicate looks
// `x` up among the bindings of the signature's scope, and would find nothing if the parameters
// were not declared yet.
void visit_signature_parts(SemanticBuilder& builder, const SignatureParts& parts) {
  visit_type_parameter_declaration(builder, parts.type_parameters);
  visit_this_parameter(builder, parts.this_parameter);
  if (parts.parameters) visit_formal_parameters(builder, parts.parameters);
  if (parts.return_type) visit_type_annotation(builder, parts.return_type);
}

// A function type, a constructor type, or a call, construct or index signature: a block scope
// for the node, a type frame inside it, and the parameters declared in the scope.
template <typename Visit>
void visit_in_signature_scope(SemanticBuilder& builder, NodeId node, Visit visit) {
  // The scope opens before the node is entered, and the steps are undone in reverse after the
  // callback: binding context, scope, frame. The callback runs before this function returns, so
  // callers may capture their locals by reference.
  const ScopeId scope = push_block_scope(builder, node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  save_parameter_context(builder.tables, scope);
  visit();
  restore_binding_context(builder.tables);
  pop_scopes_owned_by(builder, node);
  leave_type_frame(builder, saved);
}

// A key of a property or method signature: computed keys name values in a type query, other keys
// that are not plain names (strings, numbers) are walked as types see them.
void visit_signature_key(SemanticBuilder& builder, NodeId key, bool computed) {
  // `[Symbol.iterator]: T` names a value, so both contexts become the type query context for the
  // key alone. They go back to the type context afterwards, because the annotation or the
  // parameters that follow are types. A plain name such as `a` in `a: T` refers to nothing and is
  // skipped.
  if (computed) {
    builder.child_context = builder.node_context = type_query_context(builder.node_context);
    visit_expression(builder, key);
    builder.child_context = builder.node_context = kTypeContext;
  } else if (builder.ast.kind(key) != NodeKind::IdentifierName) {
    visit_expression(builder, key);
  }
}

// A property signature declares no parameters, so it needs a frame but no scope and no binding
// context.
void visit_property_signature(SemanticBuilder& builder, NodeId node) {
  const auto fields = builder.ast.get<payload::TsPropertySignature>(node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  visit_signature_key(builder, fields.key, fields.computed);
  if (fields.type_annotation) visit_type_annotation(builder, fields.type_annotation);
  leave_type_frame(builder, saved);
}

void visit_method_signature(SemanticBuilder& builder, NodeId node) {
  const auto fields = builder.ast.get<payload::TsMethodSignature>(node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  // The key is walked before the method's scope is pushed. In `[k](k: string): void` the key `k`
  // therefore belongs to the surrounding scope and not to the parameter, which is why this method
  // does not use visit_in_signature_scope.
  visit_signature_key(builder, fields.key, fields.computed);
  const ScopeId scope = push_block_scope(builder, node);
  save_parameter_context(builder.tables, scope);
  visit_signature_parts(builder, {fields.type_parameters, fields.this_parameter, fields.parameters,
                                  fields.return_type});
  restore_binding_context(builder.tables);
  pop_scopes_owned_by(builder, node);
  leave_type_frame(builder, saved);
}

void visit_index_signature(SemanticBuilder& builder, NodeId node) {
  const auto fields = builder.ast.get<payload::TsIndexSignature>(node);
  // For `[key: string]: T` the scope holds `key`, and both the key's type and the value type `T`
  // are walked inside it.
  visit_in_signature_scope(builder, node, [&] {
    for (const NodeId parameter : node_list(builder.ast, fields.parameters)) {
      // A parameter of another kind is walked as an expression and declares nothing here.
      if (builder.ast.kind(parameter) != NodeKind::TsIndexSignatureParameter) {
        visit_expression(builder, parameter);
        continue;
      }
      const auto declared = builder.ast.get<payload::TsIndexSignatureParameter>(parameter);
      enter_node(builder, parameter);
      // The name is declared before its annotation is walked, under the parameter flags that
      // visit_in_signature_scope has set.
      if (builder.ast.kind(declared.name) == NodeKind::BindingIdentifier) {
        declare_binding_identifier(builder, declared.name);
      }
      visit_type_annotation(builder, declared.type_annotation);
      leave_node(builder);
    }
    visit_type_annotation(builder, fields.type_annotation);
  });
}

// An element of a tuple with a label: only its type is walked, the label is no reference.
void visit_named_tuple_member(SemanticBuilder& builder, NodeId node) {
  const ReferenceContext saved = enter_type_frame(builder, node);
  visit_ts_type(builder, builder.ast.get<payload::TsNamedTupleMember>(node).type);
  leave_type_frame(builder, saved);
}

// Reports `[a: string?]`, where the optional type sits directly under a labeled element. It must
// run after the optional type is entered, since path_parent then yields the node around it. An
// unlabeled `[string?]` has another parent and passes.
void check_optional_tuple_member(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::LabeledTupleOptional)) return;
  const NodeId parent = path_parent(builder);
  if (!parent || builder.ast.kind(parent) != NodeKind::TsNamedTupleMember) return;
  push_semantic_diagnostic(builder, builder.ast.span(node),
                           "A labeled tuple element is declared as optional with '?' after the "
                           "name and before the colon, rather than after the type");
}

// Finds two misplaced forms: `[...a?: T]`, where the rest type holds an optional labeled element,
// and `[a: ...T]`, where a labeled element holds the rest type. `[...a: T[]]` passes both tests.
// Like the optional check, it needs the rest type to be the entered node.
void check_rest_tuple_member(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::LabeledTupleRest)) return;
  const ast::Ast& ast = builder.ast;
  const NodeId inner = ast.get<payload::TsRestType>(node).type;
  if (ast.kind(inner) == NodeKind::TsNamedTupleMember &&
      ast.get<payload::TsNamedTupleMember>(inner).optional) {
    push_semantic_diagnostic(builder, ast.span(node),
                             "A tuple member cannot be both optional and rest");
    // Ends here so that one rest type gets at most one of the two diagnostics.
    return;
  }
  const NodeId parent = path_parent(builder);
  if (!parent || ast.kind(parent) != NodeKind::TsNamedTupleMember) return;
  push_semantic_diagnostic(builder, ast.span(node),
                           "A labeled tuple element is declared as rest with '...' before the "
                           "name, rather than before the type");
}

// The parts of `import("m").A<T>` after the node has been entered.
void visit_import_type_parts(SemanticBuilder& builder, NodeId node) {
  // Shared by import types that stand alone and those under `typeof`. Both callers open the type
  // frame first and close it afterwards.
  const auto fields = builder.ast.get<payload::TsImportType>(node);
  if (builder.ast.kind(fields.source) == NodeKind::StringLiteral) {
    visit_string_literal(builder, fields.source);
  } else {
    visit_expression(builder, fields.source);
  }
  if (fields.options) visit_expression(builder, fields.options);
  if (fields.qualifier) {
    if (builder.ast.kind(fields.qualifier) == NodeKind::IdentifierName) {
      // A single name after the import is a leaf that makes no reference. The assignment has the
      // effect that entering and leaving it would have on the node context.
      builder.node_context = builder.child_context;
    } else {
      visit_qualified_name(builder, fields.qualifier);
    }
  }
  if (fields.type_arguments) visit_type_arguments(builder, fields.type_arguments);
}

void visit_type_query(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto fields = ast.get<payload::TsTypeQuery>(node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  // Only the node context becomes a type query; the context for children stays the type context.
  // In `typeof f<T>`, `f` is thus looked up as a value while `T` remains a type.
  builder.node_context = type_query_context(builder.node_context);
  switch (ast.kind(fields.name)) {
    case NodeKind::IdentifierReference: visit_identifier_reference(builder, fields.name); break;
    // `typeof this` names no binding, so nothing is recorded.
    case NodeKind::ThisExpression: break;
    case NodeKind::TsImportType: {
      // The import type gets a frame of its own inside the query's frame, so its parts start from
      // the type context again and not from the query context set above.
      const ReferenceContext outer = enter_type_frame(builder, fields.name);
      visit_import_type_parts(builder, fields.name);
      leave_type_frame(builder, outer);
      break;
    }
    default: visit_qualified_name(builder, fields.name); break;
  }
  // The query covers the name only; the arguments start from the type context again.
  builder.node_context = builder.child_context;
  if (fields.type_arguments) visit_type_arguments(builder, fields.type_arguments);
  leave_type_frame(builder, saved);
}

void visit_literal_type(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const NodeId literal = ast.get<payload::TsLiteralType>(node).literal;
  const ReferenceContext saved = enter_type_frame(builder, node);
  const bool checks = builder.check_options.any();
  switch (ast.kind(literal)) {
    case NodeKind::StringLiteral: visit_string_literal(builder, literal); break;
    case NodeKind::NumericLiteral:
      // The literal is entered only so that the check runs with it on the node path. The walk
      // itself records nothing for a number.
      enter_node(builder, literal);
      if (checks) check_numeric_literal_strict(builder, literal);
      leave_node(builder);
      break;
    case NodeKind::BigIntLiteral:
    case NodeKind::BooleanLiteral: break;
    case NodeKind::TemplateLiteral: visit_template_literal(builder, literal); break;
    // A signed literal such as `-1` arrives as a unary expression over its operand.
    case NodeKind::UnaryExpression: {
      const auto unary = ast.get<payload::UnaryExpression>(literal);
      enter_node(builder, literal);
      if (unary.op == ast::UnaryOperator::Delete) {
        // The operand of `delete` is not marked as a use of its value.
        builder.node_context.flags &= ~reference_flags::kValueUse;
      }
      visit_expression(builder, unary.operand);
      // Runs after the operand is walked but before leave_node, while the unary expression is
      // still the entered node.
      if (checks) check_delete(builder, literal);
      leave_node(builder);
      break;
    }
    default: visit_expression(builder, literal); break;
  }
  leave_type_frame(builder, saved);
}

void visit_template_literal_type(SemanticBuilder& builder, NodeId node) {
  const ReferenceContext saved = enter_type_frame(builder, node);
  // The quasis are leaves that record nothing.
  for (const NodeId type :
       node_list(builder.ast, builder.ast.get<payload::TsTemplateLiteralType>(node).types)) {
    visit_ts_type(builder, type);
  }
  leave_type_frame(builder, saved);
}

// Called for the elements of tuples, unions and intersections and for the inner type of a rest
// type, because `[...a: T[]]` puts the labeled element inside the rest type.
void visit_tuple_element(SemanticBuilder& builder, NodeId element) {
  if (builder.ast.kind(element) == NodeKind::TsNamedTupleMember) {
    visit_named_tuple_member(builder, element);
  } else {
    visit_ts_type(builder, element);
  }
}

void visit_type_list(SemanticBuilder& builder, NodeId node, ast::ExtraRange types) {
  const ReferenceContext saved = enter_type_frame(builder, node);
  for (const NodeId type : node_list(builder.ast, types)) visit_tuple_element(builder, type);
  leave_type_frame(builder, saved);
}

// `infer` names declared in the extends clause are seen in the true branch only: the conditional's
// block scope holds them, and the false branch is walked outside it.
void visit_conditional_type(SemanticBuilder& builder, NodeId node) {
  const auto fields = builder.ast.get<payload::TsConditionalType>(node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  // Walked before the conditional's scope exists, so the checked type cannot see names that the
  // extends clause infers.
  visit_ts_type(builder, fields.check_type);
  push_block_scope(builder, node);
  // The view scope surrounds the extends type alone and is popped before the true branch, while
  // the block scope below it stays. In `T extends (infer U)[] ? U : U` the first branch is walked
  // with the block scope open and the second after it has closed.
  push_view_scope(builder, fields.extends_type, ScopeKind::ConditionalExtendsView);
  visit_ts_type(builder, fields.extends_type);
  pop_scope(builder);
  visit_ts_type(builder, fields.true_type);
  pop_scopes_owned_by(builder, node);
  visit_ts_type(builder, fields.false_type);
  leave_type_frame(builder, saved);
}

// Records the parameter name of `x is T` as a reference when the signature really has such a
// parameter. The annotation is walked whether or not the name was found.
void visit_type_predicate(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto fields = ast.get<payload::TsTypePredicate>(node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  SemanticTables& tables = builder.tables;
  // The lookup below reads the binding map of a scope by its id, so the maps must first cover
  // every scope made so far.
  ensure_scope_maps(tables, builder.scope_count());
  // In `this is T` the subject is no identifier name, so no reference is recorded.
  const bool named = ast.kind(fields.parameter_name) == NodeKind::IdentifierName;
  if (named) {
    // The parameters of the signature are bound around its return annotation's view.
    ScopeId scope = builder.current_scope;
    // A predicate in a return annotation stands in that annotation's view scope, which does not
    // hold the parameters; its parent does. One step is enough, and in any other scope the search
    // stays where it is.
    if (builder.scope(scope).kind == ScopeKind::ReturnAnnotationView) {
      scope = builder.scope(scope).parent;
    }
    const ast::StrId name = name_id(ast, fields.parameter_name);
    // Only this one scope is searched, not its parents. A variable `x` further out does not make
    // `x is string` a reference.
    const BindingMap& bindings = tables.binding_map(scope);
    const auto found = bindings.find(Name::of(builder.text(name)));
    if (found != bindings.end() &&
        (tables.symbol(found->second).flags & symbol_flags::kParameter)) {
      // The reference is filed under the scope where the name is written, not the one where the
      // parameter was found, and its symbol is left empty. It has the meaning of a `typeof` name
      // because it stands for a value.
      tables.references.push({.scope = builder.current_scope,
                              .name = name,
                              .node = fields.parameter_name,
                              .resolved = {},
                              .meaning = ReferenceMeaning::TypeQueryValue,
                              .flags = 0});
    }
  }
  // `asserts x` has no type part, so the annotation may be absent.
  if (fields.type_annotation) {
    builder.node_context = builder.child_context;
    visit_type_annotation(builder, fields.type_annotation);
  }
  leave_type_frame(builder, saved);
}

// In `{ [K in keyof T as F<K>]: T[K] }` the key `K` is declared in the mapped type's own scope.
// The constraint, the name type and the value type are all walked while that scope is open.
void visit_mapped_type(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto fields = ast.get<payload::TsMappedType>(node);
  const ScopeId scope = push_block_scope(builder, node);
  const ReferenceContext saved = enter_type_frame(builder, node);
  SemanticTables& tables = builder.tables;
  // save_parameter_context does not fit here: the key is declared as a type parameter, with a
  // different set of excluded flags.
  save_binding_context(tables);
  tables.binding_context.target = scope;
  tables.binding_context.flags = symbol_flags::kTypeParameter;
  tables.binding_context.excludes = 0x801B8;
  tables.binding_context.export_state = ExportState::None;
  // The key is declared before the other parts are walked, since all of them may mention it.
  if (ast.kind(fields.name) == NodeKind::BindingIdentifier) {
    declare_binding_identifier(builder, fields.name);
  }
  visit_ts_type(builder, fields.constraint);
  // The `as` clause and the value type are optional; the constraint is walked without a test.
  if (fields.name_type) visit_ts_type(builder, fields.name_type);
  if (fields.value_type) visit_ts_type(builder, fields.value_type);
  restore_binding_context(tables);
  pop_scopes_owned_by(builder, node);
  leave_type_frame(builder, saved);
}

// visit_postfix_chain reads the inner type of all these kinds through the payload of TsArrayType.
// A kind added here must hold its object type as its first field too.
bool is_postfix_kind(NodeKind kind) {
  return kind == NodeKind::TsArrayType || kind == NodeKind::TsIndexedAccessType ||
         kind == NodeKind::TsJsDocNullableType || kind == NodeKind::TsJsDocNonNullableType;
}

// `T[][]`, `T["a"]["b"]` and `T?!`: the parser builds these in a loop, so they are walked in one.
// Each node is entered outermost first, its object walked, and on the way back the index of each
// indexed access is walked before the node is left.
void visit_postfix_chain(SemanticBuilder& builder, NodeId outermost) {
  const ast::Ast& ast = builder.ast;
  absl::InlinedVector<NodeId, 8> chain;
  // Saved once for the whole chain and restored at the end, in place of one saved context per
  // node.
  const ReferenceContext saved = builder.child_context;
  NodeId type = outermost;
  for (NodeKind kind = ast.kind(type); is_postfix_kind(kind); kind = ast.kind(type)) {
    chain.push_back(type);
    builder.child_context = kTypeContext;
    enter_node(builder, type);
    // Each of these kinds holds its object first.
    type = ast.get<payload::TsArrayType>(type).type;
  }
  visit_ts_type(builder, type);
  // The outermost node is at index 0, so counting down leaves the innermost first and walks
  // indexes in source order. For `T["a"]["b"]` the chain holds two nodes: index 1 gives `"a"`,
  // then index 0 gives `"b"`.
  for (size_t i = chain.size(); i-- > 0;) {
    if (ast.kind(chain[i]) == NodeKind::TsIndexedAccessType) {
      visit_ts_type(builder, ast.get<payload::TsIndexedAccessType>(chain[i]).index_type);
    }
    leave_node(builder);
    // The next node out is still inside the chain, so its index must be seen in the type context,
    // not in the caller's.
    builder.child_context = builder.node_context = kTypeContext;
  }
  builder.child_context = builder.node_context = saved;
}

// A type that holds one other type, walked in its frame.
void visit_wrapped_type(SemanticBuilder& builder, NodeId node, NodeId inner) {
  const ReferenceContext saved = enter_type_frame(builder, node);
  visit_ts_type(builder, inner);
  leave_type_frame(builder, saved);
}

}  // namespace

void visit_ts_type(SemanticBuilder& builder, NodeId type) {
  // Nested types come back here recursively, so the stack is checked on entry.
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  const NodeKind kind = ast.kind(type);
  // This depends on the order of NodeKind: the keyword types must form one unbroken run that ends
  // with TsThisType. A kind with children placed inside that run would be skipped without being
  // walked.
  if (kind >= NodeKind::TsAnyKeyword && kind <= NodeKind::TsThisType) {
    // Entered and left, which leaves only the node context changed.
    builder.node_context = builder.child_context;
    return;
  }
  switch (kind) {
    case NodeKind::TsTypeReference: {
      const auto fields = ast.get<payload::TsTypeReference>(type);
      // The name is looked up as a type when it stands alone. For `A.B`, visit_qualified_name
      // turns the meaning into a namespace for `A`.
      const ReferenceContext saved = enter_type_frame(builder, type);
      if (ast.kind(fields.name) == NodeKind::IdentifierReference) {
        visit_identifier_reference(builder, fields.name);
      } else {
        visit_qualified_name(builder, fields.name);
      }
      if (fields.type_arguments) visit_type_arguments(builder, fields.type_arguments);
      leave_type_frame(builder, saved);
      return;
    }
    case NodeKind::TsTypeQuery: return visit_type_query(builder, type);
    case NodeKind::TsImportType: {
      const ReferenceContext saved = enter_type_frame(builder, type);
      visit_import_type_parts(builder, type);
      leave_type_frame(builder, saved);
      return;
    }
    case NodeKind::TsLiteralType: return visit_literal_type(builder, type);
    case NodeKind::TsTemplateLiteralType: return visit_template_literal_type(builder, type);
    case NodeKind::TsArrayType:
    case NodeKind::TsIndexedAccessType:
    case NodeKind::TsJsDocNullableType:
    case NodeKind::TsJsDocNonNullableType: return visit_postfix_chain(builder, type);
    case NodeKind::TsTypeOperator:
      return visit_wrapped_type(builder, type, ast.get<payload::TsTypeOperator>(type).type);
    case NodeKind::TsParenthesizedType:
      return visit_wrapped_type(builder, type, ast.get<payload::TsParenthesizedType>(type).type);
    case NodeKind::TsTupleType:
      return visit_type_list(builder, type, ast.get<payload::TsTupleType>(type).elements);
    case NodeKind::TsUnionType:
      return visit_type_list(builder, type, ast.get<payload::TsUnionType>(type).types);
    case NodeKind::TsIntersectionType:
      return visit_type_list(builder, type, ast.get<payload::TsIntersectionType>(type).types);
    case NodeKind::TsOptionalType: {
      const ReferenceContext saved = enter_type_frame(builder, type);
      // The check needs the frame opened above, because it looks for the parent of the entered
      // node.
      if (builder.check_options.any()) check_optional_tuple_member(builder, type);
      visit_ts_type(builder, ast.get<payload::TsOptionalType>(type).type);
      leave_type_frame(builder, saved);
      return;
    }
    case NodeKind::TsRestType: {
      const ReferenceContext saved = enter_type_frame(builder, type);
      if (builder.check_options.any()) check_rest_tuple_member(builder, type);
      visit_tuple_element(builder, ast.get<payload::TsRestType>(type).type);
      leave_type_frame(builder, saved);
      return;
    }
    // A leaf like the keywords, but tested on its own because it lies outside their range.
    case NodeKind::TsJsDocUnknownType: builder.node_context = builder.child_context; return;
    case NodeKind::TsConditionalType: return visit_conditional_type(builder, type);
    // What `infer U` holds is a type parameter and not a type, so the wrapped call comes back into
    // this switch and goes on to visit_type_parameter.
    case NodeKind::TsInferType:
      return visit_wrapped_type(builder, type, ast.get<payload::TsInferType>(type).type_parameter);
    case NodeKind::TsFunctionType: {
      const auto fields = ast.get<payload::TsFunctionType>(type);
      return visit_in_signature_scope(builder, type, [&] {
        visit_signature_parts(builder, {fields.type_parameters, fields.this_parameter,
                                        fields.parameters, fields.return_type});
      });
    }
    case NodeKind::TsConstructorType: {
      const auto fields = ast.get<payload::TsConstructorType>(type);
      return visit_in_signature_scope(builder, type, [&] {
        visit_signature_parts(builder,
                              {fields.type_parameters, {}, fields.parameters, fields.return_type});
      });
    }
    case NodeKind::TsTypePredicate: return visit_type_predicate(builder, type);
    case NodeKind::TsTypeLiteral: {
      // A type literal opens no scope itself. Its members open their own where they take
      // parameters.
      const ReferenceContext saved = enter_type_frame(builder, type);
      for (const NodeId member : node_list(ast, ast.get<payload::TsTypeLiteral>(type).members)) {
        visit_type_member(builder, member);
      }
      leave_type_frame(builder, saved);
      return;
    }
    case NodeKind::TsMappedType: return visit_mapped_type(builder, type);
    // The kinds that their owners walk; met here only in a tree that failed to parse.
    case NodeKind::TsTypeAnnotation: return visit_type_annotation(builder, type);
    case NodeKind::TsQualifiedName: return visit_qualified_name(builder, type);
    case NodeKind::TsTypeParameter: return visit_type_parameter(builder, type);
    case NodeKind::TsTypeParameterDeclaration:
      return visit_type_parameter_declaration(builder, type);
    case NodeKind::TsTypeParameterInstantiation: return visit_type_arguments(builder, type);
    case NodeKind::TsNamedTupleMember: return visit_named_tuple_member(builder, type);
    case NodeKind::TsPropertySignature:
    case NodeKind::TsMethodSignature:
    case NodeKind::TsCallSignatureDeclaration:
    case NodeKind::TsConstructSignatureDeclaration:
    case NodeKind::TsIndexSignature: return visit_type_member(builder, type);
    default: return visit_expression(builder, type);
  }
}

// Walks a dotted name and records or declares its leftmost part only; the names to the right are
// not looked up here. The meaning is taken from the node context, which the caller must set
// beforehand.
void visit_qualified_name(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  // The parser builds `A.B.C` in a loop, so the chain is entered outermost first in one.
  uint32_t depth = 0;
  ReferenceContext context = builder.node_context;
  for (; ast.kind(node) == NodeKind::TsQualifiedName; ++depth) {
    enter_node(builder, node);
    // The name of a namespace declaration declares and does not refer, so the meaning is left as
    // enter_node sets it.
    if (!builder.in_namespace_name) {
      // A name in `typeof A.B` keeps its value meaning down to `A`. In the type `A.B.C` the outer
      // node changes the type meaning to a namespace, the inner node keeps that, and `A` is looked
      // up as a namespace.
      const bool keeps = context.meaning == ReferenceMeaning::TypeQueryValue ||
                         context.meaning == ReferenceMeaning::Any;
      context = {keeps ? context.meaning : ReferenceMeaning::Namespace, context.flags};
      // Must follow enter_node, which has just replaced the node context.
      builder.node_context = context;
    }
    context = builder.node_context;
    node = ast.get<payload::TsQualifiedName>(node).left;
  }
  switch (ast.kind(node)) {
    case NodeKind::IdentifierReference: visit_identifier_reference(builder, node); break;
    // Reached for the `A` of `namespace A.B.C {}`. The parts after it are declared by
    // declare_dotted_parts once this walk is over.
    case NodeKind::BindingIdentifier: declare_binding_identifier(builder, node); break;
    default: break;
  }
  for (; depth > 0; --depth) {
    // Stands for entering and leaving the right-hand name, a leaf, before its qualified name is
    // left. One leave_node is due for each node counted on the way in.
    builder.node_context = builder.child_context;
    leave_node(builder);
  }
}

// `x as const` parses as a reference to a type named `const`. It is skipped so that no reference
// to such a name is recorded. With type arguments or inside a larger type, the name takes the
// ordinary route.
void visit_assertion_type(SemanticBuilder& builder, NodeId type) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(type) == NodeKind::TsTypeReference) {
    const auto reference = ast.get<payload::TsTypeReference>(type);
    if (!reference.type_arguments && ast.kind(reference.name) == NodeKind::IdentifierReference &&
        name_text(builder, reference.name) == "const") {
      return;
    }
  }
  visit_ts_type(builder, type);
}

void visit_type_arguments(SemanticBuilder& builder, NodeId node) {
  const ReferenceContext saved = enter_type_frame(builder, node);
  // A node of another kind is entered and left without its children being walked.
  if (builder.ast.kind(node) == NodeKind::TsTypeParameterInstantiation) {
    for (const NodeId type : node_list(
             builder.ast, builder.ast.get<payload::TsTypeParameterInstantiation>(node).types)) {
      visit_ts_type(builder, type);
    }
  }
  leave_type_frame(builder, saved);
}

void visit_type_member(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(node)) {
    case NodeKind::TsPropertySignature: return visit_property_signature(builder, node);
    case NodeKind::TsMethodSignature: return visit_method_signature(builder, node);
    case NodeKind::TsCallSignatureDeclaration: {
      const auto fields = ast.get<payload::TsCallSignatureDeclaration>(node);
      return visit_in_signature_scope(builder, node, [&] {
        visit_signature_parts(builder, {fields.type_parameters, fields.this_parameter,
                                        fields.parameters, fields.return_type});
      });
    }
    case NodeKind::TsConstructSignatureDeclaration: {
      const auto fields = ast.get<payload::TsConstructSignatureDeclaration>(node);
      return visit_in_signature_scope(builder, node, [&] {
        visit_signature_parts(builder,
                              {fields.type_parameters, {}, fields.parameters, fields.return_type});
      });
    }
    case NodeKind::TsIndexSignature: return visit_index_signature(builder, node);
    // visit_ts_type sends back only the five kinds handled above, so the two functions cannot call
    // each other endlessly on one node.
    default: return visit_ts_type(builder, node);
  }
}

void visit_template_literal(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  visit_template_literal_parts(builder, node);
  leave_node(builder);
}

// Does not enter the node itself, so the caller must have done so, as visit_template_literal does.
void visit_template_literal_parts(SemanticBuilder& builder, NodeId node) {
  // The quasis are leaves that record nothing; the substitutions are expressions.
  for (const NodeId expression :
       node_list(builder.ast, builder.ast.get<payload::TemplateLiteral>(node).expressions)) {
    // Set again for each substitution, because walking the one before may have changed the node
    // context.
    builder.node_context = builder.child_context;
    visit_expression(builder, expression);
  }
}

}  // namespace zarn::semantic
