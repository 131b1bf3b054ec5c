// TypeScript types: the parentheses that each form needs where it stands, and the lists that
// types and declarations carry: type arguments, type parameters, members and qualified names.

#include <algorithm>
#include <array>
#include <cmath>

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

constexpr bool needs_parentheses(TypePrecedence own, TypePrecedence required) {
  return own < required;
}

constexpr TypePrecedence tighter_than(TypePrecedence precedence) {
  return static_cast<TypePrecedence>(static_cast<uint8_t>(precedence) + 1);
}

// What the members of a union or an intersection are asked. Both are associative, so minified
// output lets a member of the same kind go without parentheses.
constexpr TypePrecedence member_level(bool is_intersection, bool minify) {
  const TypePrecedence own = is_intersection ? TypePrecedence::Intersection : TypePrecedence::Union;
  return minify ? own : tighter_than(own);
}

std::string_view keyword_of(NodeKind kind) {
  using enum NodeKind;
  switch (kind) {
    case TsAnyKeyword: return "any";
    case TsUnknownKeyword: return "unknown";
    case TsNeverKeyword: return "never";
    case TsVoidKeyword: return "void";
    case TsNullKeyword: return "null";
    case TsUndefinedKeyword: return "undefined";
    case TsStringKeyword: return "string";
    case TsNumberKeyword: return "number";
    case TsBigIntKeyword: return "bigint";
    case TsBooleanKeyword: return "boolean";
    case TsSymbolKeyword: return "symbol";
    case TsObjectKeyword: return "object";
    case TsIntrinsicKeyword: return "intrinsic";
    case TsThisType: return "this";
    default: return {};
  }
}

std::string_view readonly_modifier(ast::TsMappedModifier modifier) {
  using enum ast::TsMappedModifier;
  switch (modifier) {
    case None: return "";
    case Present: return "readonly ";
    case Plus: return "+readonly ";
    case Minus: return "-readonly ";
  }
  return "";
}

std::string_view optional_modifier(ast::TsMappedModifier modifier) {
  using enum ast::TsMappedModifier;
  switch (modifier) {
    case None: return "";
    case Present: return "?";
    case Plus: return "+?";
    case Minus: return "-?";
  }
  return "";
}

bool is_identifier_kind(NodeKind kind) {
  return kind == NodeKind::IdentifierReference || kind == NodeKind::IdentifierName ||
         kind == NodeKind::BindingIdentifier;
}

// Whether the first name of a type reference, written as it reads, would begin another type: a
// keyword type, `this`, a type operator or query. The parser makes such a reference only from a
// name spelled with an escape, and the printer keeps one.
bool reads_as_type_keyword(std::string_view name, bool qualified) {
  static constexpr std::array<std::string_view, 9> kAnywhere = {
      "import", "infer", "keyof", "null", "readonly", "this", "typeof", "unique", "void"};
  // Before a `.` these begin a qualified name, as in `string.Foo`.
  static constexpr std::array<std::string_view, 10> kUnqualified = {
      "any",    "bigint", "boolean", "never",     "number",
      "object", "string", "symbol",  "undefined", "unknown"};
  const auto in = [name](const auto& words) {
    return std::find(words.begin(), words.end(), name) != words.end();
  };
  return in(kAnywhere) || (!qualified && in(kUnqualified));
}

// The type inside the TsTypeAnnotation that a return type or predicate holds.
NodeId annotated_type(const AstView& ast, NodeId annotation) {
  return ast.get<payload::TsTypeAnnotation>(annotation).type;
}

}  // namespace

bool ends_in_bare_type_query(const AstView& ast, NodeId type, bool minify) {
  using enum NodeKind;
  // The walk follows the component that is printed last, with the level that the printer asks of
  // it, and stops where the printer would write a closing parenthesis or another token.
  enum class Infer : uint8_t { None, InConstraint, InConstraintFunction };
  TypePrecedence level = TypePrecedence::Any;
  Infer infer = Infer::None;
  for (;;) {
    switch (ast.kind(type)) {
      case TsTypeQuery: return ast.kind(ast.get<payload::TsTypeQuery>(type).name) != TsImportType;
      case TsRestType:
        type = ast.get<payload::TsRestType>(type).type;
        if (ast.kind(type) == TsNamedTupleMember) {
          type = ast.get<payload::TsNamedTupleMember>(type).type;
        }
        level = TypePrecedence::Any;
        break;
      // Printed in parentheses.
      case TsJsDocNullableType: return false;
      case TsJsDocNonNullableType: {
        const auto non_nullable = ast.get<payload::TsJsDocNonNullableType>(type);
        if (non_nullable.postfix) return false;
        type = non_nullable.type;
        level = TypePrecedence::Operator;
        break;
      }
      case TsUnionType:
      case TsIntersectionType: {
        const bool is_intersection = ast.kind(type) == TsIntersectionType;
        const NodeList types =
            ast.list(is_intersection ? ast.get<payload::TsIntersectionType>(type).types
                                     : ast.get<payload::TsUnionType>(type).types);
        const TypePrecedence own =
            is_intersection ? TypePrecedence::Intersection : TypePrecedence::Union;
        if (needs_parentheses(own, level) || types.empty()) return false;
        type = types[types.size() - 1];
        level = member_level(is_intersection, minify);
        break;
      }
      case TsConditionalType:
        if (needs_parentheses(TypePrecedence::Conditional, level) || infer == Infer::InConstraint) {
          return false;
        }
        type = ast.get<payload::TsConditionalType>(type).false_type;
        level = TypePrecedence::Any;
        break;
      case TsInferType: {
        const auto parameter =
            ast.get<payload::TsTypeParameter>(ast.get<payload::TsInferType>(type).type_parameter);
        if (!parameter.constraint || infer == Infer::InConstraintFunction ||
            (infer == Infer::None && level >= TypePrecedence::Union)) {
          return false;
        }
        type = parameter.constraint;
        level = TypePrecedence::Any;
        infer = Infer::InConstraint;
        break;
      }
      case TsTypeOperator:
        type = ast.get<payload::TsTypeOperator>(type).type;
        level = TypePrecedence::Operator;
        break;
      case TsFunctionType:
      case TsConstructorType: {
        if (needs_parentheses(TypePrecedence::Function, level)) return false;
        const NodeId annotation = ast.kind(type) == TsFunctionType
                                      ? ast.get<payload::TsFunctionType>(type).return_type
                                      : ast.get<payload::TsConstructorType>(type).return_type;
        type = annotated_type(ast, annotation);
        level = TypePrecedence::Function;
        if (infer != Infer::None) infer = Infer::InConstraintFunction;
        break;
      }
      case TsTypePredicate: {
        const NodeId annotation = ast.get<payload::TsTypePredicate>(type).type_annotation;
        if (!annotation) return false;
        type = annotated_type(ast, annotation);
        level = TypePrecedence::Any;
        break;
      }
      default: return false;
    }
  }
}

void Printer::print_ts_type(NodeId type, TypePrecedence level, TypeContext context) {
  using enum NodeKind;
  check_stack();
  const NodeKind kind = ast.kind(type);
  if (const std::string_view keyword = keyword_of(kind); !keyword.empty()) {
    return print_keyword_type(type, keyword);
  }
  map_start(type);
  switch (kind) {
    case TsTypeReference: {
      const auto reference = ast.get<payload::TsTypeReference>(type);
      print_entity_name(reference.name, true);
      return print_optional_type_arguments(reference.type_arguments);
    }
    case TsTypeQuery: return print_type_query(type);
    case TsImportType: return print_ts_import_type(type);
    case TsLiteralType: return print_literal_type(ast.get<payload::TsLiteralType>(type).literal);
    case TsTemplateLiteralType: return print_template_literal_type(type);
    case TsArrayType:
    case TsIndexedAccessType: return print_postfix_types(type);
    case TsTupleType: {
      write_bytes("[");
      bool is_first = true;
      for (const NodeId element : ast.list(ast.get<payload::TsTupleType>(type).elements)) {
        if (!std::exchange(is_first, false)) write_comma();
        print_tuple_element(element);
      }
      return write_bytes("]");
    }
    case TsOptionalType:
      print_ts_type(ast.get<payload::TsOptionalType>(type).type, TypePrecedence::Postfix);
      return write_bytes("?");
    case TsRestType:
      write_bytes("...");
      return print_tuple_element(ast.get<payload::TsRestType>(type).type);
    case TsJsDocNullableType:
    case TsJsDocUnknownType: {
      // A prefix '?' takes in all of the type after it, a lone '?' takes the type that may follow,
      // and a '?' after a type is read as the postfix `T?` only where no type follows it, as in
      // a tuple, where it would make the element optional. Each keeps its parentheses.
      write_bytes("(");
      if (kind == TsJsDocUnknownType) {
        write_type_mark("?");
      } else if (const auto nullable = ast.get<payload::TsJsDocNullableType>(type);
                 !nullable.postfix) {
        print_jsdoc_type(nullable.type, false, "?");
      } else {
        // `(T?)`, `(string?)`, `({ a }?)` and `([A]?)` would open a function type with an optional
        // parameter, and after a plain name `T?` could begin a conditional type.
        const NodeKind inner_kind = ast.kind(nullable.type);
        const bool inner = !keyword_of(inner_kind).empty() || inner_kind == TsTypeLiteral ||
                           inner_kind == TsTupleType || inner_kind == TsMappedType ||
                           (inner_kind == TsTypeReference &&
                            !ast.get<payload::TsTypeReference>(nullable.type).type_arguments &&
                            ast.kind(ast.get<payload::TsTypeReference>(nullable.type).name) ==
                                IdentifierReference);
        write_bytes_if(inner, "(");
        print_ts_type(nullable.type, inner ? TypePrecedence::Any : TypePrecedence::Postfix);
        write_bytes_if(inner, ")");
        write_type_mark("?");
      }
      return write_bytes(")");
    }
    case TsJsDocNonNullableType: {
      // Minified, the postfix `T!` before an initializer would make the token "!=".
      const auto non_nullable = ast.get<payload::TsJsDocNonNullableType>(type);
      const bool parenthesized = non_nullable.postfix && options.minify;
      write_bytes_if(parenthesized, "(");
      print_jsdoc_type(non_nullable.type, non_nullable.postfix, "!");
      return write_bytes_if(parenthesized, ")");
    }
    case TsUnionType:
      return print_union_or_intersection(type, ast.list(ast.get<payload::TsUnionType>(type).types),
                                         false, level);
    case TsIntersectionType:
      return print_union_or_intersection(
          type, ast.list(ast.get<payload::TsIntersectionType>(type).types), true, level);
    case TsConditionalType: return print_conditional_type(type, level, context);
    case TsInferType: return print_infer_type(type, level, context);
    case TsTypeOperator: {
      const auto node = ast.get<payload::TsTypeOperator>(type);
      const bool parenthesized = needs_parentheses(TypePrecedence::Operator, level);
      write_bytes_if(parenthesized, "(");
      print_word(text_of(node.op));
      write_bytes(" ");
      print_ts_type(node.type, TypePrecedence::Operator,
                    parenthesized ? TypeContext::None : context);
      return write_bytes_if(parenthesized, ")");
    }
    case TsParenthesizedType: {
      // The JSDoc forms that are always parenthesised bring their own.
      const NodeId inner = ast.get<payload::TsParenthesizedType>(type).type;
      const NodeKind inner_kind = ast.kind(inner);
      if (inner_kind == TsJsDocNullableType || inner_kind == TsJsDocUnknownType ||
          (inner_kind == TsJsDocNonNullableType && options.minify &&
           ast.get<payload::TsJsDocNonNullableType>(inner).postfix)) {
        return print_ts_type(inner);
      }
      write_bytes("(");
      print_ts_type(inner);
      return write_bytes(")");
    }
    case TsFunctionType:
    case TsConstructorType: return print_function_type(type, level, context);
    case TsTypePredicate: return print_type_predicate(type, context);
    case TsTypeLiteral:
      return print_type_members(ast.get<payload::TsTypeLiteral>(type).members,
                                closing_offset(type));
    case TsMappedType: return print_mapped_type(type);
    default: ast.misplaced(type);
  }
}

void Printer::print_type_annotation(NodeId annotation) {
  write_bytes(":");
  write_space_unless_minify();
  print_ts_type(annotated_type(ast, annotation));
}

// Two marks in a row would make one token of "??".
void Printer::write_type_mark(std::string_view mark) {
  write_bytes_if(out.last_byte() == '?', " ");
  write_bytes(mark);
}

// The JSDoc `?T` and `T?`, `!T` and `T!`.
void Printer::print_jsdoc_type(NodeId type, bool postfix, std::string_view mark) {
  if (!postfix) write_type_mark(mark);
  // The prefix `!` takes only the type that begins after it, without the `[]`, `[K]` or `!` that
  // follow; a type operator there, or before a postfix mark, would take them in.
  const bool bare_prefix = !postfix && mark == "!";
  const NodeKind kind = ast.kind(type);
  const bool wrapped =
      bare_prefix && (kind == NodeKind::TsArrayType || kind == NodeKind::TsIndexedAccessType ||
                      (kind == NodeKind::TsJsDocNonNullableType && !options.minify &&
                       ast.get<payload::TsJsDocNonNullableType>(type).postfix));
  write_bytes_if(wrapped, "(");
  print_ts_type(type, postfix || bare_prefix ? TypePrecedence::Postfix : TypePrecedence::Operator);
  write_bytes_if(wrapped, ")");
  if (postfix) write_type_mark(mark);
}

void Printer::print_keyword_type(NodeId type, std::string_view keyword) {
  write_space_if_needed();
  map_start(type);
  write_bytes(keyword);
}

// An array type or indexed access applies to the type on its left, which may be another: the chain
// is walked in a loop, as long as it is.
void Printer::print_postfix_types(NodeId type) {
  const size_t base = type_stack.size();
  for (;;) {
    const NodeKind kind = ast.kind(type);
    if (kind == NodeKind::TsArrayType) {
      type_stack.push_back(type);
      type = ast.get<payload::TsArrayType>(type).type;
    } else if (kind == NodeKind::TsIndexedAccessType) {
      type_stack.push_back(type);
      type = ast.get<payload::TsIndexedAccessType>(type).object_type;
    } else {
      break;
    }
  }
  print_ts_type(type, TypePrecedence::Postfix);
  while (type_stack.size() > base) {
    const NodeId postfix = type_stack.back();
    type_stack.pop_back();
    if (ast.kind(postfix) == NodeKind::TsArrayType) {
      write_bytes("[]");
      continue;
    }
    write_bytes("[");
    print_ts_type(ast.get<payload::TsIndexedAccessType>(postfix).index_type);
    write_bytes("]");
  }
}

void Printer::print_union_or_intersection(NodeId node, NodeList types, bool is_intersection,
                                          TypePrecedence level) {
  if (types.empty()) ast.misplaced(node);
  const TypePrecedence own = is_intersection ? TypePrecedence::Intersection : TypePrecedence::Union;
  const bool parenthesized = needs_parentheses(own, level);
  // The spaces stay when minifying, where they cost little, since types are rare in such output.
  const std::string_view separator = is_intersection ? " & " : " | ";
  write_bytes_if(parenthesized, "(");
  // As written, `| A`; minified, the member alone means the same.
  if (types.size() == 1 && !options.minify) write_bytes(separator.substr(1));
  const TypePrecedence member = member_level(is_intersection, options.minify);
  bool is_first = true;
  for (const NodeId type : types) {
    if (!std::exchange(is_first, false)) write_bytes(separator);
    print_ts_type(type, member);
  }
  write_bytes_if(parenthesized, ")");
}

void Printer::print_conditional_type(NodeId node, TypePrecedence level, TypeContext context) {
  const auto conditional = ast.get<payload::TsConditionalType>(node);
  const bool parenthesized = needs_parentheses(TypePrecedence::Conditional, level) ||
                             context == TypeContext::ConditionalExtends;
  write_bytes_if(parenthesized, "(");
  print_ts_type(conditional.check_type, TypePrecedence::Union);
  write_bytes(" extends ");
  print_ts_type(conditional.extends_type, TypePrecedence::Any, TypeContext::ConditionalExtends);
  write_bytes(options.minify ? "?" : " ? ");
  print_ts_type(conditional.true_type);
  write_bytes(options.minify ? ":" : " : ");
  // The false branch ends the type, so the clause that this one stands in goes on in it.
  print_ts_type(conditional.false_type, TypePrecedence::Any,
                parenthesized ? TypeContext::None : context);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_infer_type(NodeId node, TypePrecedence level, TypeContext context) {
  const NodeId parameter_node = ast.get<payload::TsInferType>(node).type_parameter;
  const auto parameter = ast.get<payload::TsTypeParameter>(parameter_node);
  // With a constraint, the type would take in what follows it only where the grammar reads the
  // `extends` after an `infer` as its constraint.
  const TypePrecedence own = parameter.constraint && context != TypeContext::ConditionalExtends
                                 ? TypePrecedence::Conditional
                                 : TypePrecedence::Operator;
  const bool parenthesized = needs_parentheses(own, level) ||
                             (parameter.constraint && context == TypeContext::ReturnInExtends);
  write_bytes_if(parenthesized, "(");
  print_word("infer");
  write_bytes(" ");
  print_identifier(parameter.name);
  if (parameter.constraint) {
    write_bytes(" extends ");
    print_ts_type(parameter.constraint, TypePrecedence::Any, TypeContext::ConditionalExtends);
  }
  write_bytes_if(parenthesized, ")");
}

void Printer::print_function_type(NodeId node, TypePrecedence level, TypeContext context) {
  const bool is_constructor = ast.kind(node) == NodeKind::TsConstructorType;
  payload::TsFunctionType function;
  if (is_constructor) {
    const auto constructor = ast.get<payload::TsConstructorType>(node);
    function = {.type_parameters = constructor.type_parameters,
                .parameters = constructor.parameters,
                .return_type = constructor.return_type};
  } else {
    function = ast.get<payload::TsFunctionType>(node);
  }
  const bool parenthesized = needs_parentheses(TypePrecedence::Function, level);
  write_bytes_if(parenthesized, "(");
  if (is_constructor) {
    if (ast.get<payload::TsConstructorType>(node).abstract) {
      print_word("abstract");
      write_bytes(" ");
    }
    print_word("new");
    write_bytes(" ");
  }
  print_optional_type_parameters(function.type_parameters);
  print_parameters(function.parameters, function.this_parameter);
  write_bytes(options.minify ? "=>" : " => ");
  print_ts_type(annotated_type(ast, function.return_type), TypePrecedence::Function,
                context != TypeContext::None && !parenthesized ? TypeContext::ReturnInExtends
                                                               : TypeContext::None);
  write_bytes_if(parenthesized, ")");
}

// The type ends the predicate, which ends a return type: it stands where the predicate stands.
void Printer::print_type_predicate(NodeId node, TypeContext context) {
  const auto predicate = ast.get<payload::TsTypePredicate>(node);
  if (predicate.asserts) {
    print_word("asserts");
    write_bytes(" ");
  }
  if (ast.kind(predicate.parameter_name) == NodeKind::TsThisType) {
    print_keyword(predicate.parameter_name, "this");
  } else if (ast.kind(predicate.parameter_name) == NodeKind::IdentifierName) {
    print_name(predicate.parameter_name);
  } else {
    ast.misplaced(predicate.parameter_name);
  }
  if (!predicate.type_annotation) return;
  write_bytes(" is ");
  print_ts_type(annotated_type(ast, predicate.type_annotation), TypePrecedence::Any, context);
}

void Printer::print_type_query(NodeId node) {
  const auto query = ast.get<payload::TsTypeQuery>(node);
  print_word("typeof");
  write_bytes(" ");
  if (ast.kind(query.name) == NodeKind::TsImportType) {
    map_start(query.name);
    print_ts_import_type(query.name);
  } else {
    print_entity_name(query.name);
  }
  print_optional_type_arguments(query.type_arguments);
}

void Printer::print_literal_type(NodeId literal) {
  using enum NodeKind;
  switch (ast.kind(literal)) {
    case StringLiteral:
      map_start(literal);
      return print_string_choosing_quote(ast.ast_string_text(literal), true);
    case NumericLiteral: map_start(literal); return print_literal_number(literal);
    case BigIntLiteral:
      write_space_if_needed();
      map_start(literal);
      return print_bigint_literal(literal);
    case BooleanLiteral:
      return print_keyword(literal,
                           ast.get<payload::BooleanLiteral>(literal).value ? "true" : "false");
    case TemplateLiteral: return print_template_literal(literal, false);
    case UnaryExpression: return print_signed_numeric_literal(literal);
    default: ast.misplaced(literal);
  }
}

// A type has no division to stand for a value that no literal spells, but an exponent too large
// for a double reads back as Infinity.
void Printer::print_literal_number(NodeId literal) {
  const auto number = ast.get<payload::NumericLiteral>(literal);
  if (std::isnan(number.value)) ast.misplaced(literal);
  const bool has_source_text = number.raw != kNoSourceText && number.raw.start != number.raw.end;
  if (std::isinf(number.value) && (options.minify || !has_source_text)) {
    if (number.value < 0) write_operator_token(OperatorTokenClass::PrefixOrInfix, "-");
    return write_number("1e999");
  }
  print_numeric_expression(literal, Precedence::Comma);
}

// `-1` in a type: the sign and the literal, with the literal printed as in a type.
void Printer::print_signed_numeric_literal(NodeId node) {
  const auto unary = ast.get<payload::UnaryExpression>(node);
  const bool signed_number =
      (unary.op == ast::UnaryOperator::Minus || unary.op == ast::UnaryOperator::Plus) &&
      ast.kind(unary.operand) == NodeKind::NumericLiteral;
  if (!signed_number) {
    return print_prefix_expression({node, Precedence::Comma, 0}, text_of(unary.op), unary.operand);
  }
  flush_comments_before(ast.span(unary.operand).start, false);
  print_prefix_operator(node, text_of(unary.op));
  map_start(unary.operand);
  print_literal_number(unary.operand);
}

// The texts between the placeholders have no value of their own to escape: they are written as
// they stand in the source.
void Printer::print_template_literal_type(NodeId node) {
  const auto literal = ast.get<payload::TsTemplateLiteralType>(node);
  const NodeList quasis = ast.list(literal.quasis);
  const NodeList types = ast.list(literal.types);
  if (quasis.size() != types.size() + 1) ast.misplaced(node);
  write_bytes("`");
  for (uint32_t i = 0; i < quasis.size(); ++i) {
    write_raw_text(ast.text(ast.get<payload::TemplateElement>(quasis[i]).raw));
    if (i == types.size()) break;
    write_bytes("${");
    print_ts_type(types[i]);
    write_bytes("}");
  }
  write_bytes("`");
}

void Printer::print_mapped_type(NodeId node) {
  const auto mapped = ast.get<payload::TsMappedType>(node);
  write_bytes("{");
  {
    const ScopedValue deeper(indent, indent + 1);
    write_newline_unless_minify();
    write_indent();
    write_bytes(readonly_modifier(mapped.readonly));
    write_bytes("[");
    print_identifier(mapped.name);
    write_bytes(" in ");
    print_ts_type(mapped.constraint);
    if (mapped.name_type) {
      write_bytes(" as ");
      print_ts_type(mapped.name_type);
    }
    write_bytes("]");
    write_bytes(optional_modifier(mapped.optional));
    if (mapped.value_type) {
      write_bytes(":");
      write_space_unless_minify();
      print_ts_type(mapped.value_type);
    }
    write_bytes(";");
    write_newline_unless_minify();
  }
  write_indent();
  map_last_token(node);
  write_bytes("}");
}

void Printer::print_tuple_element(NodeId element) {
  if (ast.kind(element) != NodeKind::TsNamedTupleMember) return print_ts_type(element);
  const auto member = ast.get<payload::TsNamedTupleMember>(element);
  if (ast.kind(member.label) != NodeKind::IdentifierName) ast.misplaced(member.label);
  print_name(member.label);
  write_bytes_if(member.optional, "?");
  write_bytes(":");
  write_space_unless_minify();
  print_ts_type(member.type);
}

// Each member on a line of its own, with the comments before it on lines of their own, as the
// members of a class.
void Printer::print_type_members(ExtraRange members, uint32_t close) {
  const NodeList list = ast.list(members);
  write_bytes("{");
  if (list.empty() && !comment_ends_by(close)) {
    write_indent();
    return write_bytes("}");
  }
  write_newline_unless_minify();
  {
    const ScopedValue deeper(indent, indent + 1);
    for (uint32_t i = 0; i < list.size(); ++i) {
      prefetch_element(list, i + kPrefetchDistance);
      flush_comments_before(ast.span(list[i]).start, true);
      write_indent();
      print_type_member(list[i]);
      // Minified, no separator is needed before the brace.
      if (!options.minify) {
        write_bytes(";\n");
      } else if (i + 1 < list.size()) {
        write_bytes(";");
      }
    }
    flush_comments_before(close, true);
  }
  write_indent();
  mark_source_position(close);
  write_bytes("}");
}

// A computed key `[K in T]` would begin a mapped type: its `in` stays in parentheses.
void Printer::print_member_key(NodeId key, bool computed) {
  const ScopedValue forbid_in(no_in, computed);
  print_property_key(key, computed);
}

void Printer::print_type_member(NodeId member) {
  using enum NodeKind;
  check_stack();
  map_start(member);
  switch (ast.kind(member)) {
    case TsPropertySignature: {
      const auto property = ast.get<payload::TsPropertySignature>(member);
      write_bytes_if(property.readonly, "readonly ");
      print_member_key(property.key, property.computed);
      write_bytes_if(property.optional, "?");
      return print_optional_annotation(property.type_annotation);
    }
    case TsMethodSignature: {
      const auto method = ast.get<payload::TsMethodSignature>(member);
      if (method.kind != ast::TsMethodSignatureKind::Method) {
        write_bytes(text_of(method.kind));
        write_bytes(" ");
      } else if (!method.computed && !method.optional &&
                 ast.kind(method.key) == NodeKind::IdentifierName &&
                 ast.ast_string_text(method.key) == "new") [[unlikely]] {
        // A method named `new` would read back as a construct signature. After `readonly`, which
        // a method does not keep, it is read as a method again.
        write_bytes("readonly ");
      }
      print_member_key(method.key, method.computed);
      write_bytes_if(method.optional, "?");
      return print_signature(method.type_parameters, method.this_parameter, method.parameters,
                             method.return_type);
    }
    case TsCallSignatureDeclaration: {
      const auto call = ast.get<payload::TsCallSignatureDeclaration>(member);
      return print_signature(call.type_parameters, call.this_parameter, call.parameters,
                             call.return_type);
    }
    case TsConstructSignatureDeclaration: {
      const auto construct = ast.get<payload::TsConstructSignatureDeclaration>(member);
      write_bytes("new ");
      return print_signature(construct.type_parameters, NodeId{}, construct.parameters,
                             construct.return_type);
    }
    case TsIndexSignature: return print_index_signature(member);
    default: ast.misplaced(member);
  }
}

void Printer::print_signature(NodeId type_parameters, NodeId this_parameter, NodeId parameters,
                              NodeId return_type) {
  print_optional_type_parameters(type_parameters);
  print_parameters(parameters, this_parameter);
  print_optional_annotation(return_type);
}

void Printer::print_type_arguments(NodeId instantiation) {
  const NodeList types =
      ast.list(ast.get<payload::TsTypeParameterInstantiation>(instantiation).types);
  separate_operator_tokens("<", OperatorTokenClass::TypeOpen);
  map_start(instantiation);
  write_operator(OperatorTokenClass::TypeOpen, "<");
  bool is_first = true;
  for (const NodeId type : types) {
    if (!std::exchange(is_first, false)) write_comma();
    print_ts_type(type);
  }
  write_operator_token(OperatorTokenClass::TypeClose, ">");
}

void Printer::print_type_parameters(NodeId declaration, bool trailing_comma) {
  const NodeList parameters =
      ast.list(ast.get<payload::TsTypeParameterDeclaration>(declaration).parameters);
  separate_operator_tokens("<", OperatorTokenClass::TypeOpen);
  map_start(declaration);
  write_operator(OperatorTokenClass::TypeOpen, "<");
  bool is_first = true;
  for (const NodeId node : parameters) {
    if (!std::exchange(is_first, false)) write_comma();
    const auto parameter = ast.get<payload::TsTypeParameter>(node);
    map_start(node);
    write_bytes_if(parameter.is_const, "const ");
    write_bytes_if(parameter.is_in, "in ");
    write_bytes_if(parameter.is_out, "out ");
    print_identifier(parameter.name);
    if (parameter.constraint) {
      // A parameter named `out` with `extends` after it on the same line would read as the
      // modifier before a parameter named `extends`.
      write_bytes(ast.ast_string_text(parameter.name) == "out" ? "\n" : " ");
      write_bytes("extends ");
      print_ts_type(parameter.constraint);
    }
    if (parameter.default_type) {
      write_bytes(options.minify ? "=" : " = ");
      print_ts_type(parameter.default_type);
    }
  }
  write_bytes_if(trailing_comma, ",");
  write_operator_token(OperatorTokenClass::TypeClose, ">");
}

// A name and the names that qualify it, `A.B.C`, which nest on the left; the qualifiers wait on
// the stack, so that a name of any length costs no recursion.
void Printer::print_entity_name(NodeId name, bool begins_type) {
  const size_t base = type_stack.size();
  while (ast.kind(name) == NodeKind::TsQualifiedName) {
    const auto qualified = ast.get<payload::TsQualifiedName>(name);
    type_stack.push_back(qualified.right);
    name = qualified.left;
  }
  if (ast.kind(name) == NodeKind::ThisExpression) {
    print_keyword(name, "this");
  } else if (begins_type && ast.kind(name) == NodeKind::IdentifierReference &&
             reads_as_type_keyword(ast.ast_string_text(name), type_stack.size() > base))
      [[unlikely]] {
    // The words are all ASCII letters: escaping the first keeps the rest a plain name.
    const std::string_view text = ast.ast_string_text(name);
    write_space_if_needed();
    map_start(name, text);
    write_hex_escape("\\u", static_cast<unsigned char>(text[0]), 4);
    write_bytes(text.substr(1));
  } else {
    print_qualified_name(name);
  }
  while (type_stack.size() > base) {
    const NodeId right = type_stack.back();
    type_stack.pop_back();
    write_bytes(".");
    print_qualified_name(right);
  }
}

// One name of a qualified name.
void Printer::print_qualified_name(NodeId name) {
  if (!is_identifier_kind(ast.kind(name))) ast.misplaced(name);
  print_name(name);
}

void Printer::print_ts_import_type(NodeId node) {
  const auto import = ast.get<payload::TsImportType>(node);
  print_word("import");
  write_bytes("(");
  map_start(import.source);
  print_string_choosing_quote(ast.text(ast.get<payload::StringLiteral>(import.source).value),
                              false);
  if (import.options) {
    write_comma();
    print_bracketed_expression(import.options, Precedence::Assignment);
  }
  write_bytes(")");
  if (import.qualifier) {
    write_bytes(".");
    print_entity_name(import.qualifier);
  }
  print_optional_type_arguments(import.type_arguments);
}

}  // namespace zarn::codegen
