// Classes: heads, heritage and every kind of member with its modifiers.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// A method with a body and a method signature share one layout.
payload::MethodDefinition method_of(const AstView& ast, NodeId member) {
  if (ast.kind(member) == NodeKind::MethodDefinition) {
    return ast.get<payload::MethodDefinition>(member);
  }
  // A signature is copied field by field into the shape of a method with a body, so that
  // print_method_definition has one path for both. Only `value` still tells them apart by its node
  // kind.
  const auto method = ast.get<payload::TsMethodDefinition>(member);
  return {.key = method.key,
          .kind = method.kind,
          .computed = method.computed,
          .is_static = method.is_static,
          .is_override = method.is_override,
          .optional = method.optional,
          .abstract = method.abstract,
          .accessibility = method.accessibility,
          .decorators = method.decorators,
          .value = method.value};
}

// The payload must be read as the type that matches the node's kind: the value of a signature is a
// TsFunction, that of a method with a body a Function. is_async chooses in the same way.
bool is_generator(const AstView& ast, NodeId function) {
  return ast.kind(function) == NodeKind::TsFunction
             ? ast.get<payload::TsFunction>(function).generator
             : ast.get<payload::Function>(function).generator;
}

bool is_async(const AstView& ast, NodeId function) {
  return ast.kind(function) == NodeKind::TsFunction
             ? ast.get<payload::TsFunction>(function).is_async
             : ast.get<payload::Function>(function).is_async;
}

}  // namespace

// Prints head, heritage and body, but no terminator, as the same code serves class expressions and
// declarations.
void Printer::print_class(NodeId node) {
  const auto klass = ast.get<payload::Class>(node);
  // At the start of a statement, `class` would be read as a declaration, so an expression such as
  // `(class {}).name` needs the parenthesis, which opens before the decorators.
  const bool parenthesized = klass.is_expression && opens_declaration_position();
  write_bytes_if(parenthesized, "(");
  print_decorators(klass.decorators);
  write_space_if_needed();
  // Mapped after the decorators, so that the class's position falls on its first modifier or on
  // `class` itself. Members are mapped before their decorators instead.
  map_start(node);
  write_bytes_if(klass.declare, "declare ");
  write_bytes_if(klass.abstract, "abstract ");
  write_bytes("class");
  if (klass.name) print_identifier(klass.name);
  print_optional_type_parameters(klass.type_parameters);
  if (klass.super_class) {
    write_bytes(" extends");
    write_space_unless_minify();
    // TypeScript reads an element here only in parentheses.
    const bool parenthesized = is_tsx() && begins_with_jsx(klass.super_class);
    // This `parenthesized` hides the outer one up to the end of the block; the outer one still
    // decides about the parenthesis that closes the whole class.
    write_bytes_if(parenthesized, "(");
    // Inside the parentheses just written any expression may stand, so the level drops to Comma.
    // Without them Postfix makes looser expressions bring their own, as in `extends (a, b)`.
    print_expression(klass.super_class, parenthesized ? Precedence::Comma : Precedence::Postfix,
                     kAngleOrSignFollows);
    write_bytes_if(parenthesized, ")");
    print_optional_type_arguments(klass.super_type_arguments);
  }
  bool is_first = true;
  for (const NodeId heritage : ast.list(klass.implements)) {
    // The first entry brings the keyword and later ones a comma: A and B give ` implements A, B`,
    // and an empty list writes nothing.
    write_bytes(std::exchange(is_first, false) ? " implements " : ", ");
    const auto implemented = ast.get<payload::TsClassImplements>(heritage);
    print_expression(implemented.expression, Precedence::Assignment);
    print_optional_type_arguments(implemented.type_arguments);
  }
  write_space_unless_minify();

  // Within the braces an `in` can't be taken for that of a for head, so the restriction is lifted
  // until the method returns. The heritage above stands outside the braces and is printed under
  // the caller's setting.
  const ScopedValue allow_in(no_in, false);
  map_start(klass.body);
  write_bytes("{");
  write_newline_unless_minify();
  {
    const ScopedValue deeper(indent, indent + 1);
    for (const NodeId member : ast.list(ast.get<payload::ClassBody>(klass.body).members)) {
      // A semicolon that the previous member left pending is written only now that another member
      // follows.
      flush_semicolon();
      // On lines of their own, as before a statement; left to the next token, they would land
      // inside the member's body.
      flush_comments_before(ast.span(member).start, true);
      print_class_member(member);
    }
    // The closing brace ends the last member, so its pending semicolon is dropped: fields `a=1`
    // and `b=2` can come out as `{a=1;b=2}`.
    pending_semicolon = false;
    // Comments after the last member, or in an empty body, have no member to precede, so they go
    // out here, still at the deeper indentation.
    flush_comments_before(closing_offset(klass.body), true);
  }
  write_indent();
  map_last_token(klass.body);
  write_bytes("}");
  write_bytes_if(parenthesized, ")");
}

void Printer::print_class_member(NodeId member) {
  // Classes nest through the values and bodies of their members, so the stack is checked at each
  // member.
  check_stack();
  switch (ast.kind(member)) {
    case NodeKind::MethodDefinition:
    case NodeKind::TsMethodDefinition: return print_method_definition(member);
    case NodeKind::PropertyDefinition: return print_property_definition(member);
    case NodeKind::StaticBlock: return print_static_block(member);
    case NodeKind::TsIndexSignature:
      // The other member printers write their own indentation, mapping and ending; for an index
      // signature all three are done here.
      write_indent();
      map_start(member);
      print_index_signature(member);
      return write_statement_terminator();
    default: ast.misplaced(member);
  }
}

void Printer::print_method_definition(NodeId member) {
  const payload::MethodDefinition method = method_of(ast, member);
  const bool is_signature = ast.kind(member) == NodeKind::TsMethodDefinition;
  // A method has a body exactly when it is no signature.
  if (is_signature != (ast.kind(method.value) == NodeKind::TsFunction)) ast.misplaced(method.value);
  write_indent();
  map_start(member);
  print_decorators(method.decorators);
  write_accessibility(method.accessibility);
  if (method.is_static) {
    write_bytes("static");
    // Minified, only a '*' or a '[' may follow the word directly.
    const bool plain = method.kind == MethodKind::Method || method.kind == MethodKind::Constructor;
    // A generator gives `static*a(){}` and a computed plain method `static[k](){}`. A computed
    // getter can't join, since `get` comes between, and an async generator is caught by its own
    // condition below.
    const bool may_join = is_generator(ast, method.value) || (method.computed && plain);
    write_bytes_if(!options.minify || method.abstract || method.is_override ||
                       is_async(ast, method.value) || !may_join,
                   " ");
  }
  write_bytes_if(method.abstract, "abstract ");
  write_bytes_if(method.is_override, "override ");
  if (method.kind == MethodKind::Get || method.kind == MethodKind::Set) {
    write_accessor_word(method.kind == MethodKind::Get ? PropertyKind::Get : PropertyKind::Set,
                        method.key, method.computed);
  }
  print_method_form(method.key, method.computed, method.optional, method.value);
  // A signature has no body to end it, so it takes a terminator; after a body a line break is
  // enough.
  if (is_signature) return write_statement_terminator();
  write_newline_unless_minify();
}

void Printer::print_property_definition(NodeId member) {
  const auto property = ast.get<payload::PropertyDefinition>(member);
  write_indent();
  map_start(member);
  print_decorators(property.decorators);
  write_accessibility(property.accessibility);
  // TypeScript fixes the order of modifiers: accessibility before `static`, `static` before
  // `override`, `override` before `readonly`. Each word brings its own trailing space, even
  // minified.
  write_bytes_if(property.is_static, "static ");
  write_bytes_if(property.abstract, "abstract ");
  write_bytes_if(property.declare, "declare ");
  write_bytes_if(property.is_override, "override ");
  write_bytes_if(property.readonly, "readonly ");
  if (property.accessor) {
    write_bytes("accessor");
    // Minified, `accessor[k]` needs no space, but a key that isn't computed keeps it, or `accessor
    // x` would become one name.
    write_bytes_if(!options.minify || !property.computed, " ");
  }
  print_property_key(property.key, property.computed);
  write_bytes_if(property.optional, "?");
  // Remembered as an operator, so that "=" is kept apart from it.
  if (property.definite) write_operator(OperatorTokenClass::NonNull, "!");
  print_optional_annotation(property.type_annotation);
  if (property.value) print_assigned_value("=", property.value);
  write_statement_terminator();
}

void Printer::print_static_block(NodeId member) {
  write_indent();
  map_start(member);
  write_bytes("static");
  write_space_unless_minify();
  write_bytes("{");
  // A static block has no directive prologue, so the list ahead of its statements is empty.
  print_body_statements({nullptr, 0}, ast.list(ast.get<payload::StaticBlock>(member).statements),
                        closing_offset(member));
  map_last_token(member);
  write_bytes("}");
  write_newline_unless_minify();
}

// Writes the trailing space along with the word, so callers can go straight on to the next
// modifier or the key. None leaves no trace.
void Printer::write_accessibility(Accessibility accessibility) {
  if (accessibility == Accessibility::None) return;
  write_bytes(text_of(accessibility));
  write_bytes(" ");
}

}  // namespace zarn::codegen
