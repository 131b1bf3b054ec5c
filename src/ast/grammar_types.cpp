// TypeScript types in check_grammar: where each kind may stand, the names and texts that they
// print, and the nesting levels that a parse of the printed type spends.
//
// A parse reads a type's place through an entry of one level, and a primary type inside it
// through one more, unless the type begins with a name, which the entry reads at once. The
// operands of unions, intersections and type operators are read as primary types alone. The
// parentheses that the printer adds are read as a primary type around a place of their own.

#include <cmath>
#include <string>

#include "ast/grammar_texts.h"
#include "ast/grammar_walk.h"

namespace zarn::ast::grammar {
namespace {

// Checks that a TypeScript type tree, once printed, would be read back as the same tree, and stops
// at the first node that would not. push_type packs a place's depth, flags and required precedence
// into a frame; visit_type unpacks them, decides on parentheses, checks the node and pushes frames
// for its components instead of descending into them. Components go on in reverse of their printed
// order, the first printed one last. The flags say what a place admits, such as a tuple element or
// a type predicate, and a component gets just those that its parent hands on. Code after a fail or
// misplaced call relies on control not coming back, since it goes on to read payloads and list
// items that the test has just vouched for.
constexpr bool binds_looser(TypePrecedence own, TypePrecedence required) { return own < required; }

// What the printer asks of the members of a union or an intersection. Minified output asks less,
// so what holds here holds there too.
constexpr TypePrecedence member_level(bool is_intersection) {
  // In a union an intersection stands bare, as in `A | B & C`, while a nested union gets
  // parentheses. In an intersection both get them, as in `(A | B) & C`, because each binds looser
  // than Operator. leading_type_reference and visit_type both take the level from here, so that
  // they agree on which members are in parentheses.
  return is_intersection ? TypePrecedence::Operator : TypePrecedence::Intersection;
}

// The words that name a keyword type where a type's name would stand; after a dot, as in
// `string.x`, they name a type that a namespace holds.
bool is_keyword_type_word(std::string_view name) {
  // `void` and `null` are not in this list because they are reserved words, which
  // check_entity_name refuses by their word class, with or without a dot after them.
  for (const std::string_view word : {"any", "unknown", "never", "undefined", "string", "number",
                                      "bigint", "boolean", "symbol", "object"}) {
    if (name == word) return true;
  }
  return false;
}

// The words that begin a type operator or an `infer` type, wherever a type begins with them.
bool begins_type_operator(std::string_view name) {
  // Unlike the keyword type words, these are refused before a dot as well: check_entity_name fails
  // for `keyof.x` but lets `string.x` through.
  return name == "keyof" || name == "unique" || name == "readonly" || name == "infer";
}

// The reserved words that a parse accepts where a type begins, and so as a tuple member's label.
bool may_begin_type(std::string_view word) {
  for (const std::string_view allowed :
       {"true", "false", "null", "function", "import", "new", "this", "typeof", "void"}) {
    if (word == allowed) return true;
  }
  return false;
}

// The caller must know that the type is a union or an intersection: a node of any other kind would
// have its payload read as an intersection's. The list may be empty or hold a single member, and
// callers have to handle both.
NodeList union_members(const AstView& view, NodeId type) {
  return view.list(view.kind(type) == NodeKind::TsUnionType
                       ? view.get<payload::TsUnionType>(type).types
                       : view.get<payload::TsIntersectionType>(type).types);
}

}  // namespace

// The level travels in the frame's `detail` byte and comes back out through the cast at the top of
// visit_type, so the two must change together. `base` is the depth at which the place begins,
// before the type has spent any level of its own.
void GrammarWalk::push_type(const Frame& parent, NodeId type, uint32_t base, Flags flags,
                            TypePrecedence level) {
  Frame frame = child(parent, type, Role::Type, 0);
  frame.depth = base;
  frame.flags = flags;
  frame.detail = static_cast<uint8_t>(level);
  push(frame);
}

// The annotation node gets no frame of its own: its type is pushed directly at `base`, so the
// wrapper spends no nesting level. The kind is tested before the payload is read.
void GrammarWalk::push_annotation(const Frame& parent, NodeId annotation, uint32_t base,
                                  Flags flags) {
  require_typescript(annotation);
  if (kind(annotation) != NodeKind::TsTypeAnnotation) misplaced(annotation, "a type annotation");
  push_type(parent, view_.get<payload::TsTypeAnnotation>(annotation).type, base, flags);
}

// Where the printer writes the type in parentheses, as print_ts_type decides it.
bool GrammarWalk::type_in_parentheses(NodeId type, TypePrecedence level, Flags flags) const {
  using enum NodeKind;
  // This also runs on nodes that have not been visited yet, since the guarded checks look ahead
  // through leading_type_reference. It therefore tests a node's kind before it reads a payload and
  // leaves the reporting of malformed nodes to the visit.
  switch (kind(type)) {
    case TsFunctionType:
    case TsConstructorType: return binds_looser(TypePrecedence::Function, level);
    case TsConditionalType:
      // In an `extends` clause a conditional type needs parentheses whatever the level, as in `A
      // extends (B extends C ? D : E) ? F : G`. Bare, its own `extends` and `?` would be mixed up
      // with those of the type around it.
      return binds_looser(TypePrecedence::Conditional, level) || (flags & kTypeInExtends);
    case TsUnionType: return binds_looser(TypePrecedence::Union, level);
    case TsIntersectionType: return binds_looser(TypePrecedence::Intersection, level);
    case TsTypeOperator: return binds_looser(TypePrecedence::Operator, level);
    // Without a constraint, `infer U` binds like a type operator. With one, the `extends X` after
    // the name could be taken for the start of a conditional, so the type counts as Conditional
    // outside an `extends` clause and as Operator directly inside one. As a bare return type in
    // such a clause, as in `T extends () => (infer U extends X) ? A : B`, it is put in parentheses
    // at any level.
    case TsInferType: {
      const NodeId parameter = view_.get<payload::TsInferType>(type).type_parameter;
      // A parameter of the wrong kind is treated here as one without a constraint, which keeps its
      // payload from being misread. visit_type_operand reports it when the `infer` type is
      // visited.
      if (kind(parameter) != TsTypeParameter ||
          !view_.get<payload::TsTypeParameter>(parameter).constraint) {
        return binds_looser(TypePrecedence::Operator, level);
      }
      const TypePrecedence own =
          flags & kTypeInExtends ? TypePrecedence::Operator : TypePrecedence::Conditional;
      return binds_looser(own, level) || (flags & kTypeReturnInExtends);
    }
    default: return false;
  }
}

// The type reference that the printed type begins with, which a parse reads without the level of
// a primary type: down the components that are printed first, as long as none is in parentheses.
NodeId GrammarWalk::leading_type_reference(NodeId type) const {
  using enum NodeKind;
  for (;;) {
    switch (kind(type)) {
      case TsTypeReference: return type;
      case TsUnionType:
      case TsIntersectionType: {
        const bool is_intersection = kind(type) == TsIntersectionType;
        const NodeList members = union_members(view_, type);
        // A single member is written after a leading '|' or '&'.
        if (members.size() < 2) return {};
        // The levels asked on this walk have to match those that visit_type hands to push_first
        // for the same kinds. The flags are 0 because push_first passes on no `extends` flags
        // either. If the two differed, the walk could look through parentheses that the printer
        // writes, or stop at some that it does not.
        type = members[0];
        if (type_in_parentheses(type, member_level(is_intersection), 0)) return {};
        break;
      }
      case TsConditionalType:
        type = view_.get<payload::TsConditionalType>(type).check_type;
        if (type_in_parentheses(type, TypePrecedence::Union, 0)) return {};
        break;
      case TsArrayType:
      case TsIndexedAccessType:
      case TsOptionalType:
        type = kind(type) == TsArrayType ? view_.get<payload::TsArrayType>(type).type
               : kind(type) == TsIndexedAccessType
                   ? view_.get<payload::TsIndexedAccessType>(type).object_type
                   : view_.get<payload::TsOptionalType>(type).type;
        if (type_in_parentheses(type, TypePrecedence::Postfix, 0)) return {};
        break;
      default: return {};
    }
  }
}

// Where a type must begin with a token that can begin one, the type named `const` (which stands
// after `as`) is read back as a misplaced keyword.
void GrammarWalk::check_guarded_type(NodeId type) const {
  // For `const[] | B` the walk goes from the union to its first member, then to the array's
  // element, and finds the reference `const`. For `(const | A)[]` it stops at the parentheses, and
  // nothing is refused on account of this place.
  NodeId name = leading_type_reference(type);
  if (!name) return;
  // The leftmost part of a qualified name is the one printed first, so `const.a.b` is refused just
  // as `const` is.
  name = view_.get<payload::TsTypeReference>(name).name;
  while (kind(name) == NodeKind::TsQualifiedName)
    name = view_.get<payload::TsQualifiedName>(name).left;
  if (kind(name) == NodeKind::IdentifierReference && name_of(name) == "const") {
    fail(name, "`const` stands where a parse reads no type named `const`");
  }
}

// A tuple's element type is such a place, after a `...` and a label too; a labelled rest is not.
void GrammarWalk::check_guarded_tuple_element(NodeId element) const {
  using enum NodeKind;
  if (kind(element) == TsRestType)
    return check_guarded_type(view_.get<payload::TsRestType>(element).type);
  if (kind(element) == TsNamedTupleMember) {
    const NodeId type = view_.get<payload::TsNamedTupleMember>(element).type;
    // The label and the `...` come before the type, so what follows them is checked on its own:
    // `[a: const]` and `[...const]` are both refused.
    if (kind(type) != TsRestType) check_guarded_type(type);
    return;
  }
  check_guarded_type(element);
}

// Handles one type node in a fixed order: parentheses first, since they change the depth and clear
// the flags, then the rules and the deepest level of the node's kind, then the pushes for its
// components. Primary types with an inside of their own go on to visit_type_operand, function
// types to visit_function_type and predicates to visit_type_predicate.
void GrammarWalk::visit_type(const Frame& frame) {
  using enum NodeKind;
  const NodeId node = frame.node;
  require_typescript(node);
  const auto level = static_cast<TypePrecedence>(frame.detail);
  const Flags flags = frame.flags;
  const uint32_t base = frame.depth;
  // An operand is read as a primary type straight away, without the entry's extra level. With a
  // base of 5, `string` in a full place reaches level 7 and as an operand level 6, while a type
  // name reaches 6 in both.
  const bool operand = flags & kTypeOperand;
  // The level of a primary type read in this place; a name is read one level up.
  const uint32_t primary = base + (operand ? 1 : 2);
  if (type_in_parentheses(node, level, flags)) {
    // Inside them the type begins a place of its own, where no clause reaches.
    Frame parenthesized = frame;
    parenthesized.depth = primary;
    parenthesized.flags = 0;
    parenthesized.detail = static_cast<uint8_t>(TypePrecedence::Any);
    // The second call gets the same node, so level Any with no flags must make type_in_parentheses
    // answer no; otherwise this would recurse without end. Clearing the flags loses nothing that
    // the node needs: tuple elements, type predicates and `intrinsic` are kinds that never get
    // printer parentheses.
    return visit_type(parenthesized);
  }
  // Where the postfix forms and the operators of the place are read.
  const uint32_t place = operand ? base : base + 1;
  // The `extends` flags are handed on where a component ends the type with no closing token after
  // it: to a type operator's operand and to a conditional's false branch here, and to the return
  // types of function types and the types of predicates in their own methods.
  const Flags contexts = flags & kTypeContexts;
  // A component printed first is read in the same place as the type around it.
  const auto push_first = [&](NodeId component, TypePrecedence component_level,
                              Flags component_flags = 0) {
    // The base and the operand flag stay as they are, so nesting to the left costs no levels: with
    // a base of 5, the `A` in `A[][][]` is checked at level 6, as a bare `A` is. The other flags
    // are dropped, so a first component no longer counts as a tuple element, a return type or an
    // alias body.
    push_type(frame, component, base, (flags & kTypeOperand) | component_flags, component_level);
  };
  // Tests a level that the parse reaches without a component to carry it. It works on a copy, so
  // the depth of the frame itself, from which later pushes copy, does not move.
  const auto check_at = [&](uint32_t depth) {
    Frame deepest = frame;
    deepest.depth = depth;
    check_depth(deepest);
  };
  switch (kind(node)) {
    case TsAnyKeyword:
    case TsUnknownKeyword:
    case TsNeverKeyword:
    case TsVoidKeyword:
    case TsNullKeyword:
    case TsUndefinedKeyword:
    case TsStringKeyword:
    case TsNumberKeyword:
    case TsBigIntKeyword:
    case TsBooleanKeyword:
    case TsSymbolKeyword:
    case TsObjectKeyword:
    case TsThisType:
    case TsJsDocUnknownType: return check_at(primary);
    case TsIntrinsicKeyword:
      // The flag holds for the whole body of the alias alone. In `intrinsic[]` or `intrinsic | A`
      // the word reaches this point through push_first, which has dropped the flag, and is
      // refused.
      if (!(flags & kTypeAliasBody)) {
        fail(node, "`intrinsic` stands where a parse reads a type named `intrinsic`");
      }
      return check_at(primary);
    case TsTypeReference: {
      const auto reference = view_.get<payload::TsTypeReference>(node);
      check_at(base + 1);
      check_entity_name(reference.name, true);
      return push_optional_type_arguments(frame, reference.type_arguments, base + 1);
    }
    case TsTypeQuery: {
      const auto query = view_.get<payload::TsTypeQuery>(node);
      check_at(primary);
      if (kind(query.name) == TsImportType) {
        // In `typeof import("m").f<T>` the type arguments belong to the import type's node. A
        // second list on the query has no place in the text that would be read back as this tree.
        if (query.type_arguments) {
          fail(node, "a query of an import type has type arguments of its own");
        }
        // The import type gets no frame: it is read at the level of the query's own primary type,
        // which has just been checked.
        return visit_type_operand(frame, query.name, primary);
      }
      check_entity_name(query.name, false);
      return push_optional_type_arguments(frame, query.type_arguments, primary);
    }
    case TsImportType:
    case TsLiteralType:
    case TsTemplateLiteralType:
    case TsTupleType:
    case TsTypeLiteral:
    case TsMappedType:
    case TsParenthesizedType:
    case TsInferType: check_at(primary); return visit_type_operand(frame, node, primary);
    case TsTypeOperator: {
      const auto type_operator = view_.get<payload::TsTypeOperator>(node);
      check_at(primary);
      // Each operator adds one level in a chain: with a base of 5, `keyof` is read at 7, and in
      // `keyof keyof A` the second one, now an operand, at 8 and the name at 9.
      return push_type(frame, type_operator.type, primary, kTypeOperand | contexts,
                       TypePrecedence::Operator);
    }
    case TsArrayType:
      return push_first(view_.get<payload::TsArrayType>(node).type, TypePrecedence::Postfix);
    case TsIndexedAccessType: {
      const auto access = view_.get<payload::TsIndexedAccessType>(node);
      // The guard looks at the index type and not at the object type, which is printed first and
      // so begins wherever the whole type begins. With a base of 5, `A[B]` checks `A` at 6 and
      // `B`, whose place begins at 6, at 7.
      check_guarded_type(access.index_type);
      push_type(frame, access.index_type, place);
      return push_first(access.object_type, TypePrecedence::Postfix);
    }
    case TsOptionalType:
      // push_first does not hand on the tuple flag, so an optional type directly inside another
      // one fails here too.
      if (!(flags & kTypeTupleElement)) fail(node, "an optional type stands outside a tuple");
      return push_first(view_.get<payload::TsOptionalType>(node).type, TypePrecedence::Postfix);
    case TsRestType: {
      if (!(flags & kTypeTupleElement)) fail(node, "a rest type stands outside a tuple");
      const NodeId type = view_.get<payload::TsRestType>(node).type;
      // The held type is pushed with the tuple flag so that a named member can stand after the
      // `...`. That flag would also let a second rest or an optional type through, so both are
      // refused here.
      if (kind(type) == TsRestType || kind(type) == TsOptionalType) {
        fail(node, "a rest element holds a rest or optional type");
      }
      return push_type(frame, type, base, kTypeTupleElement);
    }
    case TsNamedTupleMember: {
      if (!(flags & kTypeTupleElement)) fail(node, "a named member stands outside a tuple");
      const auto member = view_.get<payload::TsNamedTupleMember>(node);
      if (kind(member.label) != IdentifierName) misplaced(member.label, "a tuple member's label");
      const std::string_view label = name_of(member.label);
      check_identifier_text(member.label, label);
      // Reserved words that can begin a type are accepted as labels, so `[this: A]` and `[void:
      // A]` pass while `[class: A]` fails.
      if (word_class(label) == WordClass::Reserved && !may_begin_type(label)) {
        fail(member.label, quoted(label) + " is a reserved word");
      }
      // The member's type keeps the tuple flag, which lets it be a rest or an optional type; a
      // name inside a name has to be refused by hand. Neither the label nor the `...` spends a
      // level: the type goes on with the same base.
      if (kind(member.type) == TsNamedTupleMember) fail(node, "a named member names another");
      return push_type(frame, member.type, base, kTypeTupleElement);
    }
    case TsJsDocNullableType:
    case TsJsDocNonNullableType: {
      const bool nullable = kind(node) == TsJsDocNullableType;
      const NodeId type = nullable ? view_.get<payload::TsJsDocNullableType>(node).type
                                   : view_.get<payload::TsJsDocNonNullableType>(node).type;
      const bool postfix = nullable ? view_.get<payload::TsJsDocNullableType>(node).postfix
                                    : view_.get<payload::TsJsDocNonNullableType>(node).postfix;
      // A mark after the type leaves the type as the first thing printed, so it shares the place.
      // A mark before it opens a primary type, and the type inside begins at that level.
      if (postfix) return push_first(type, TypePrecedence::Operator);
      check_at(primary);
      // `?T` reads a whole type after the mark, `!T` a primary type.
      return push_type(frame, type, primary, nullable ? 0 : kTypeOperand, TypePrecedence::Operator);
    }
    case TsUnionType:
    case TsIntersectionType: {
      const bool is_intersection = kind(node) == TsIntersectionType;
      const NodeList members = union_members(view_, node);
      if (members.empty()) fail(node, "a union or intersection has no members");
      check_at(base + 2);
      const TypePrecedence member = member_level(is_intersection);
      // The members after the first are read after their '|' or '&', as operands, and so is a
      // single member, after its leading one.
      const uint32_t first_operand = members.size() == 1 ? 0 : 1;
      // The condition compares before it decrements, so the unsigned index cannot wrap. With three
      // members it pushes number 2 and then number 1, and the first member follows through
      // push_first. With a single member it pushes number 0 as an operand, and push_first is
      // skipped so that the member is not visited twice.
      for (uint32_t i = members.size(); i-- > first_operand;) {
        push_type(frame, members[i], place, kTypeOperand, member);
      }
      if (first_operand == 1) push_first(members[0], member);
      return;
    }
    case TsConditionalType: {
      const auto conditional = view_.get<payload::TsConditionalType>(node);
      // Read after its check type, one level into the place.
      const uint32_t inside = place + 1;
      check_at(inside);
      // Both branches begin after a token, `?` or `:`, where a parse must find the start of a
      // type, so both are guarded before anything is pushed.
      check_guarded_type(conditional.true_type);
      check_guarded_type(conditional.false_type);
      push_type(frame, conditional.false_type, inside, contexts);
      // The true branch gets no `extends` flags because the `:` after it closes it off. The false
      // branch is the end of the whole type and stays in whatever clause the conditional stands
      // in.
      push_type(frame, conditional.true_type, inside);
      push_type(frame, conditional.extends_type, inside, kTypeInExtends);
      return push_first(conditional.check_type, TypePrecedence::Union);
    }
    case TsFunctionType:
    case TsConstructorType: check_at(place); return visit_function_type(frame, place);
    case TsTypePredicate:
      // visit_function_type and visit_signature set this flag on the return type itself. Deeper
      // places do not inherit it, so a predicate as a union member or an array element fails.
      if (!(flags & kTypeReturn)) fail(node, "a type predicate stands outside a return type");
      return visit_type_predicate(frame);
    default: misplaced(node, "a type");
  }
}

// A primary type whose own parse begins at `level`.
void GrammarWalk::visit_type_operand(const Frame& frame, NodeId type, uint32_t level) {
  using enum NodeKind;
  switch (kind(type)) {
    case TsImportType: {
      // visit_type has already asked this for an import type with a frame of its own, but one
      // under a `typeof` query comes here without having been through that test.
      require_typescript(type);
      const auto import = view_.get<payload::TsImportType>(type);
      if (kind(import.source) != StringLiteral) misplaced(import.source, "a module specifier");
      charge(import.source, name_of(import.source));
      push_optional_type_arguments(frame, import.type_arguments, level);
      if (import.qualifier) {
        // The names are checked from the last to the first: `import("m").A.B` checks `B` and then
        // `A`. Every part, the leftmost too, must be an IdentifierName and may be a reserved word,
        // since each one follows a dot. In check_entity_name the leftmost part is a reference
        // instead.
        NodeId name = import.qualifier;
        while (kind(name) == TsQualifiedName) {
          const auto qualified = view_.get<payload::TsQualifiedName>(name);
          if (kind(qualified.right) != IdentifierName) misplaced(qualified.right, "a name");
          check_identifier_text(qualified.right, name_of(qualified.right));
          name = qualified.left;
        }
        if (kind(name) != IdentifierName) misplaced(name, "an import type's qualifier");
        check_identifier_text(name, name_of(name));
      }
      if (import.options) {
        Frame inside = frame;
        inside.depth = level;
        push_expression(inside, import.options, Precedence::Assignment);
      }
      return;
    }
    case TsLiteralType:
      return check_literal_type(frame, view_.get<payload::TsLiteralType>(type).literal);
    case TsTemplateLiteralType: {
      const auto literal = view_.get<payload::TsTemplateLiteralType>(type);
      const NodeList quasis = view_.list(literal.quasis);
      const NodeList types = view_.list(literal.types);
      // The pieces stand around the types: `a${T}b` has two pieces and one type, and a template
      // that begins or ends with a type has an empty piece there.
      if (quasis.size() != types.size() + 1) {
        fail(type, "a template type has not one piece more than types");
      }
      for (const NodeId quasi : quasis) {
        if (kind(quasi) != TemplateElement) misplaced(quasi, "a template piece");
        const std::string_view raw = view_.text(view_.get<payload::TemplateElement>(quasi).raw);
        charge(quasi, raw);
        // An empty piece needs no scan, and text that checked_before already knows is not scanned
        // again. The scan runs last because it has to read the raw text.
        if (!raw.empty() && !checked_before(quasi, raw) && !is_template_piece(raw, false)) {
          fail(quasi, "a template piece's raw text does not read back as one piece");
        }
      }
      for (uint32_t i = types.size(); i-- > 0;) push_type(frame, types[i], level);
      return;
    }
    case TsTupleType: {
      const NodeList elements = view_.list(view_.get<payload::TsTupleType>(type).elements);
      for (uint32_t i = elements.size(); i-- > 0;) {
        check_guarded_tuple_element(elements[i]);
        push_type(frame, elements[i], level, kTypeTupleElement);
      }
      return;
    }
    case TsTypeLiteral:
      return visit_type_members(frame, view_.get<payload::TsTypeLiteral>(type).members, level);
    case TsMappedType: {
      const auto mapped = view_.get<payload::TsMappedType>(type);
      if (kind(mapped.name) != BindingIdentifier) misplaced(mapped.name, "a mapped type's key");
      // The key is checked at once, while the three types wait as frames. They are printed as
      // constraint, name type and value type, and the name and value types may be absent.
      check_type_binding_name(mapped.name, frame.context);
      if (mapped.value_type) push_type(frame, mapped.value_type, level);
      if (mapped.name_type) push_type(frame, mapped.name_type, level);
      return push_type(frame, mapped.constraint, level);
    }
    case TsParenthesizedType:
      return push_type(frame, view_.get<payload::TsParenthesizedType>(type).type, level);
    case TsInferType: {
      const NodeId parameter = view_.get<payload::TsInferType>(type).type_parameter;
      if (kind(parameter) != TsTypeParameter) misplaced(parameter, "an `infer` type's parameter");
      const auto item = view_.get<payload::TsTypeParameter>(parameter);
      // The printer writes the name and the constraint alone.
      if (item.default_type || item.is_in || item.is_out || item.is_const) {
        fail(parameter, "an `infer` type's parameter has a default or modifiers");
      }
      if (kind(item.name) != BindingIdentifier) misplaced(item.name, "a type parameter's name");
      check_type_binding_name(item.name, frame.context);
      // The constraint is itself an `extends` clause, so a conditional type in it gets
      // parentheses: `infer U extends (A extends B ? C : D)`.
      if (item.constraint) push_type(frame, item.constraint, level, kTypeInExtends);
      return;
    }
    default: misplaced(type, "a type");
  }
}

// Brings function and constructor types to one form. A constructor type has no `this` parameter,
// so that id stays null and is skipped below. The return type is pushed without a test because
// these types always have one, unlike the signatures in visit_signature, where it may be absent.
void GrammarWalk::visit_function_type(const Frame& frame, uint32_t base) {
  const NodeId node = frame.node;
  const bool is_constructor = kind(node) == NodeKind::TsConstructorType;
  NodeId type_parameters;
  NodeId this_parameter;
  NodeId parameters;
  NodeId return_type;
  if (is_constructor) {
    const auto constructor = view_.get<payload::TsConstructorType>(node);
    type_parameters = constructor.type_parameters;
    parameters = constructor.parameters;
    return_type = constructor.return_type;
  } else {
    const auto function = view_.get<payload::TsFunctionType>(node);
    type_parameters = function.type_parameters;
    this_parameter = function.this_parameter;
    parameters = function.parameters;
    return_type = function.return_type;
  }
  // In the `extends` clause, a return type that stands bare goes on in the clause.
  const Flags return_context = frame.flags & kTypeContexts ? kTypeReturnInExtends : 0;
  Frame inside = frame;
  inside.depth = base;
  push_annotation(inside, return_type, base, kTypeReturn | return_context);
  visit_parameters(inside, parameters, frame.context | kParameters, false, false);
  if (this_parameter) visit_this_parameter(inside, this_parameter, true);
  push_optional_type_parameters(inside, type_parameters, base);
}

// `x is T`, `this is T`, `asserts x` and `asserts x is T`. A parse reads a plain name before `is`
// in the place of the return type itself, anything else as a primary type.
void GrammarWalk::visit_type_predicate(const Frame& frame) {
  const auto predicate = view_.get<payload::TsTypePredicate>(frame.node);
  const NodeKind parameter = kind(predicate.parameter_name);
  if (parameter == NodeKind::IdentifierName) {
    const std::string_view name = name_of(predicate.parameter_name);
    check_identifier_text(predicate.parameter_name, name);
    if (word_class(name) == WordClass::Reserved) {
      fail(predicate.parameter_name, quoted(name) + " is a reserved word");
    }
  } else if (parameter != NodeKind::TsThisType) {
    misplaced(predicate.parameter_name, "a type predicate's parameter");
  }
  if (!predicate.type_annotation) {
    // Alone, a name would be read back as a type of that name.
    if (!predicate.asserts) fail(frame.node, "a type predicate without `asserts` has no type");
    return;
  }
  const bool plain = parameter == NodeKind::IdentifierName && !predicate.asserts;
  // With a base of 5, the type in `x is T` begins its place at 5, and the one in `this is T` or
  // `asserts x is T` at 7, the level of a primary type in a return type's place.
  const uint32_t base = plain ? frame.depth : frame.depth + 2;
  Frame deepest = frame;
  deepest.depth = base;
  check_depth(deepest);
  // Of the flags just the `extends` ones go on, not the one for return types, so the type after
  // `is` cannot be another predicate.
  push_annotation(frame, predicate.type_annotation, base, frame.flags & kTypeContexts);
}

// Literals are checked here and now: none of them has a type inside, so nothing is pushed. The
// sign of a negative literal type is a unary node around the number, which has to be taken apart
// by hand.
void GrammarWalk::check_literal_type(const Frame& frame, NodeId literal) const {
  using enum NodeKind;
  switch (kind(literal)) {
    case StringLiteral: return charge(literal, name_of(literal));
    case NumericLiteral: return check_number(literal, frame.context);
    case BigIntLiteral: return check_bigint(literal);
    case BooleanLiteral: return;
    case TemplateLiteral: {
      const auto template_literal = view_.get<payload::TemplateLiteral>(literal);
      // A template with substitutions in a type is a node of another kind, TsTemplateLiteralType,
      // whose substitutions are types and not expressions.
      if (!template_literal.expressions.empty()) {
        fail(literal, "a literal type holds a template with substitutions");
      }
      const NodeList quasis = view_.list(template_literal.quasis);
      // This must come before `quasis[0]` is read, which would be out of bounds for an empty list.
      if (quasis.size() != 1) fail(literal, "a template has not one piece more than substitutions");
      if (kind(quasis[0]) != TemplateElement) misplaced(quasis[0], "a template piece");
      const auto element = view_.get<payload::TemplateElement>(quasis[0]);
      if (element.cooked_absent)
        fail(quasis[0], "an untagged template holds an escape that is not valid");
      const std::string_view raw = view_.text(element.raw);
      charge(quasis[0], raw);
      if (!raw.empty() && !checked_before(quasis[0], raw) && !is_template_piece(raw, false)) {
        fail(quasis[0], "a template piece's raw text does not read back as one piece");
      }
      return;
    }
    case UnaryExpression: {
      const auto unary = view_.get<payload::UnaryExpression>(literal);
      const NodeKind number = kind(unary.operand);
      if (unary.op != UnaryOperator::Minus ||
          (number != NumericLiteral && number != BigIntLiteral)) {
        fail(literal, "a literal type's sign is not a minus before a number");
      }
      // A type has one sign at most: the number's own would print as a second.
      if (number == NumericLiteral) {
        const double value = view_.get<payload::NumericLiteral>(unary.operand).value;
        // `signbit` also catches negative zero, which a comparison with 0 would miss. NaN is left
        // out because its sign bit says nothing about a printed sign. A minus around 5 passes as
        // `-5`, and a minus around -5 is refused.
        if (std::signbit(value) && !std::isnan(value)) {
          fail(literal, "a literal type's sign stands before a negative number");
        }
      }
      return number == NumericLiteral ? check_number(unary.operand, frame.context)
                                      : check_bigint(unary.operand);
    }
    default: misplaced(literal, "a literal type's literal");
  }
}

// A type's name, `A.B.C`, or the target of a `typeof` query, which may also be `this.x`.
void GrammarWalk::check_entity_name(NodeId name, bool type_reference) const {
  using enum NodeKind;
  bool qualified = false;
  // For `A.B.C` the loop checks `C` and then `B`, and leaves `A` for the rules below. Names after
  // a dot may be reserved words, so just their text is checked.
  while (kind(name) == TsQualifiedName) {
    const auto node = view_.get<payload::TsQualifiedName>(name);
    if (kind(node.right) != IdentifierName) misplaced(node.right, "a name after a dot");
    check_identifier_text(node.right, name_of(node.right));
    name = node.left;
    qualified = true;
  }
  if (kind(name) == ThisExpression) {
    if (type_reference) misplaced(name, "a type's name");
    return;
  }
  if (kind(name) != IdentifierReference) misplaced(name, "a type's name");
  const std::string_view text = name_of(name);
  check_identifier_text(name, text);
  if (!type_reference) {
    // As plain names after `typeof`, these two would come back as a `this` expression and as an
    // import type, which are nodes of other kinds.
    if (text == "this" || text == "import") {
      fail(name, quoted(text) + " would be read back as a query of another form");
    }
    return;
  }
  // `as const` asserts a type named `const`.
  const bool reserved = word_class(text) == WordClass::Reserved && text != "const";
  // `string` alone is refused because it would be read as the keyword type, while `string.x`
  // passes since `qualified` is then set. Reserved words and operator words fail in both forms.
  // `const` is let through here, and check_guarded_type refuses it in the places where it cannot
  // be read.
  if (reserved || begins_type_operator(text) || (!qualified && is_keyword_type_word(text))) {
    fail(name, quoted(text) + " would be read back as a type of another form");
  }
}

// A name that a type declares: a type parameter, a mapped type's key, an index signature's
// parameter.
void GrammarWalk::check_type_binding_name(NodeId name, Context context) const {
  const std::string_view text = name_of(name);
  check_identifier_text(name, text);
  if (word_class(text) == WordClass::Reserved) fail(name, quoted(text) + " is a reserved word");
  const bool ambient = view_.sections().lang == Lang::Dts || (context & kAmbient);
  // `await` is refused as a declared name just when the source is a module and the name stands in
  // neither a module block nor an ambient context. A declaration file counts as ambient
  // throughout, so `await` passes there.
  if (text == "await" && module_ && !(context & kModuleBlock) && !ambient) {
    fail(name, "`await` is reserved here: it is an operator in modules and async functions");
  }
}

void GrammarWalk::push_type_arguments(const Frame& parent, NodeId instantiation, uint32_t base) {
  require_typescript(instantiation);
  if (kind(instantiation) != NodeKind::TsTypeParameterInstantiation) {
    misplaced(instantiation, "a type argument list");
  }
  const NodeList types =
      view_.list(view_.get<payload::TsTypeParameterInstantiation>(instantiation).types);
  // `A<>` cannot be read back, so a node without type arguments must have no list at all rather
  // than an empty one.
  if (types.empty()) fail(instantiation, "a type argument list is empty");
  for (uint32_t i = types.size(); i-- > 0;) {
    // Each argument is a place of its own at the same base, so `A<B, C>` costs no more levels than
    // `A<B>`. The guard runs for every argument, as each begins after a `<` or a comma.
    check_guarded_type(types[i]);
    push_type(parent, types[i], base);
  }
}

void GrammarWalk::push_type_parameters(const Frame& parent, NodeId declaration, uint32_t base) {
  require_typescript(declaration);
  if (kind(declaration) != NodeKind::TsTypeParameterDeclaration) {
    misplaced(declaration, "a type parameter list");
  }
  const NodeList parameters =
      view_.list(view_.get<payload::TsTypeParameterDeclaration>(declaration).parameters);
  if (parameters.empty()) fail(declaration, "a type parameter list is empty");
  // The names are checked here, from the last parameter to the first, while defaults and
  // constraints wait as frames. For each parameter the default goes on before the constraint, as
  // `T extends C = D` prints them the other way round.
  for (uint32_t i = parameters.size(); i-- > 0;) {
    if (kind(parameters[i]) != NodeKind::TsTypeParameter) {
      misplaced(parameters[i], "a type parameter");
    }
    const auto parameter = view_.get<payload::TsTypeParameter>(parameters[i]);
    if (kind(parameter.name) != NodeKind::BindingIdentifier) {
      misplaced(parameter.name, "a type parameter's name");
    }
    check_type_binding_name(parameter.name, parent.context);
    if (parameter.default_type) push_type(parent, parameter.default_type, base);
    // The constraint gets no `extends` flag here, unlike that of an `infer` type. A comma, `=` or
    // `>` ends it, so a conditional type can stand in it bare.
    if (parameter.constraint) push_type(parent, parameter.constraint, base);
  }
}

// Each member is a level of its own.
void GrammarWalk::visit_type_members(const Frame& parent, ExtraRange members, uint32_t base) {
  using enum NodeKind;
  const NodeList list = view_.list(members);
  const uint32_t level = base + 1;
  Frame inside = parent;
  inside.depth = level;
  // An empty `{}` spends no level for members. For `{ a: T }` read at level 7, the member is
  // checked at 8 and the annotation's place begins at 8, so the name `T` is checked at 9.
  if (!list.empty()) check_depth(inside);
  for (uint32_t i = list.size(); i-- > 0;) {
    const NodeId member = list[i];
    require_typescript(member);
    // A computed key is an expression and waits as a frame; any other key is checked on the spot.
    // The callers use this after they have pushed the member's other parts, because the key is
    // printed before them.
    const auto visit_key = [&](NodeId key, bool computed) {
      if (computed) return push_expression(inside, key, Precedence::Assignment);
      check_property_key(inside, key, false);
    };
    switch (kind(member)) {
      case TsPropertySignature: {
        const auto property = view_.get<payload::TsPropertySignature>(member);
        if (property.type_annotation) push_annotation(inside, property.type_annotation, level);
        visit_key(property.key, property.computed);
        break;
      }
      case TsMethodSignature: {
        const auto method = view_.get<payload::TsMethodSignature>(member);
        // A getter or a plain method may have a return type or leave it out; a setter with one is
        // refused, since it has no valid text.
        if (method.kind == TsMethodSignatureKind::Set && method.return_type) {
          fail(member, "a `set` accessor signature has a return type");
        }
        // Bare, `new(` begins a construct signature.
        if (method.kind == TsMethodSignatureKind::Method && !method.computed && !method.optional &&
            kind(method.key) == IdentifierName && name_of(method.key) == "new") {
          // The test is this narrow because other forms are told apart by their next token:
          // `new?()`, `"new"()` and `["new"]()` do not begin with `new(`.
          fail(member,
               "a method signature named `new` would be read back as a construct signature");
        }
        visit_signature(inside, method.type_parameters, method.this_parameter, method.parameters,
                        method.return_type, level);
        visit_key(method.key, method.computed);
        break;
      }
      case TsCallSignatureDeclaration: {
        const auto call = view_.get<payload::TsCallSignatureDeclaration>(member);
        visit_signature(inside, call.type_parameters, call.this_parameter, call.parameters,
                        call.return_type, level);
        break;
      }
      case TsConstructSignatureDeclaration: {
        const auto construct = view_.get<payload::TsConstructSignatureDeclaration>(member);
        visit_signature(inside, construct.type_parameters, NodeId{}, construct.parameters,
                        construct.return_type, level);
        break;
      }
      case TsIndexSignature: visit_index_signature(inside, member, level, false); break;
      default: misplaced(member, "a type member");
    }
  }
}

// Does for signatures what visit_function_type does for function types, with two differences: the
// return type may be absent, and it gets no flag for an enclosing `extends` clause. The parts go
// on in reverse: return type, parameters, `this` parameter, type parameters.
void GrammarWalk::visit_signature(const Frame& parent, NodeId type_parameters,
                                  NodeId this_parameter, NodeId parameters, NodeId return_type,
                                  uint32_t base, bool constructor) {
  Frame inside = parent;
  inside.depth = base;
  if (return_type) push_annotation(inside, return_type, base, kTypeReturn);
  visit_parameters(inside, parameters, parent.context | kParameters, false, constructor);
  if (this_parameter) visit_this_parameter(inside, this_parameter, true);
  push_optional_type_parameters(inside, type_parameters, base);
}

void GrammarWalk::visit_index_signature(const Frame& parent, NodeId signature, uint32_t base,
                                        bool in_class) {
  require_typescript(signature);
  const auto node = view_.get<payload::TsIndexSignature>(signature);
  // The caller says through `in_class` whether `static` may stand here; visit_type_members passes
  // false.
  if (node.is_static && !in_class) fail(signature, "an index signature of a type is static");
  const NodeList parameters = view_.list(node.parameters);
  // Exactly one parameter is required, and the test also protects the reads of `parameters[0]`
  // below from an empty list.
  if (parameters.size() != 1) fail(signature, "an index signature has other than one parameter");
  if (kind(parameters[0]) != NodeKind::TsIndexSignatureParameter) {
    misplaced(parameters[0], "an index signature's parameter");
  }
  const auto parameter = view_.get<payload::TsIndexSignatureParameter>(parameters[0]);
  if (kind(parameter.name) != NodeKind::BindingIdentifier) {
    misplaced(parameter.name, "an index signature parameter's name");
  }
  check_type_binding_name(parameter.name, parent.context);
  // The value's annotation goes on before the parameter's, since `[key: K]: V` prints `K` first.
  // Both places begin at the same base, so neither adds to the depth of the other.
  push_annotation(parent, node.type_annotation, base);
  push_annotation(parent, parameter.type_annotation, base);
}

}  // namespace zarn::ast::grammar
