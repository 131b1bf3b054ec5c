// Functions, arrows and methods: their heads, parameter lists, decorators and bodies.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// What a function with a body and a signature without one have in common.
struct Signature {
  bool is_async = false;
  bool generator = false;
  NodeId type_parameters;
  NodeId this_parameter;
  NodeId parameters;
  NodeId return_type;
  // Absent for a signature.
  NodeId body;
};

Signature signature_of(const AstView& ast, NodeId function) {
  if (ast.kind(function) == NodeKind::TsFunction) {
    const auto node = ast.get<payload::TsFunction>(function);
    return {node.is_async,
            node.generator,
            node.type_parameters,
            node.this_parameter,
            node.parameters,
            node.return_type,
            NodeId{}};
  }
  const auto node = ast.get<payload::Function>(function);
  return {
      node.is_async,    node.generator, node.type_parameters, node.this_parameter, node.parameters,
      node.return_type, node.body};
}

// Bare, a decorator is a name or a chain of property names after it, with at most one call at
// the end: `@a.b.#c()`. Arguments inside the chain, `@(a().b)`, or any other expression, such as
// `@(a[0])`, keep the parentheses.
bool is_bare_decorator(const AstView& ast, NodeId expression) {
  if (ast.kind(expression) == NodeKind::ParenthesizedExpression) return true;
  if (ast.kind(expression) == NodeKind::CallExpression) {
    const auto call = ast.get<payload::CallExpression>(expression);
    if (call.optional) return false;
    expression = call.callee;
  }
  for (;;) {
    switch (ast.kind(expression)) {
      case NodeKind::IdentifierReference: return true;
      case NodeKind::MemberExpression: {
        const auto member = ast.get<payload::MemberExpression>(expression);
        const NodeKind property = ast.kind(member.property);
        if (member.computed || member.optional ||
            (property != NodeKind::IdentifierName && property != NodeKind::PrivateIdentifier) ||
            !is_identifier_name(ast.ast_string_text(member.property))) {
          return false;
        }
        expression = member.object;
        break;
      }
      default: return false;
    }
  }
}

}  // namespace

bool has_single_simple_parameter(const AstView& ast, NodeId parameters) {
  const auto list = ast.get<payload::FormalParameters>(parameters);
  const NodeList items = ast.list(list.parameters);
  if (items.size() != 1 || list.rest || ast.kind(items[0]) != NodeKind::FormalParameter) {
    return false;
  }
  const auto parameter = ast.get<payload::FormalParameter>(items[0]);
  return ast.kind(parameter.target) == NodeKind::BindingIdentifier &&
         parameter.decorators.empty() && !parameter.type_annotation && !parameter.initializer &&
         !parameter.optional;
}

void Printer::print_function(NodeId node) {
  const auto function = ast.get<payload::Function>(node);
  const bool parenthesized = function.is_expression && opens_declaration_position();
  write_bytes_if(parenthesized, "(");
  write_space_if_needed();
  map_start(node);
  write_bytes_if(function.is_async, "async ");
  write_bytes("function");
  if (function.generator) {
    write_bytes("*");
    write_space_unless_minify();
  }
  if (function.name) print_identifier(function.name);
  print_optional_type_parameters(function.type_parameters);
  print_parameters(function.parameters, function.this_parameter);
  print_optional_annotation(function.return_type);
  write_space_unless_minify();
  print_function_body(function.body);
  print_trailing_body_comments(ast.span(function.body).end);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_arrow_function(NodeId node, Precedence level) {
  const auto arrow = ast.get<payload::ArrowFunctionExpression>(node);
  const bool parenthesized = needs_parentheses(Precedence::Assignment, level);
  // In TypeScript, `c?(b):x=>y:z` or `case(b):x=>y` would read the parenthesized text before the
  // ':' as the head of an arrow with the return type `x`, and TypeScript reads `case(b):(x=>y)`
  // so too. With every parameter list in parentheses, as the source had to write it, the text
  // after the ':' reads back as it did.
  const ScopedValue keep_parentheses(
      keep_arrow_parentheses,
      keep_arrow_parentheses || (options.minify && ast::is_typescript(ast.sections().lang) &&
                                 follows_colon_after_parenthesis()));
  write_bytes_if(parenthesized, "(");
  {
    // A parameter's default is never the `in` of a for head.
    const ScopedValue allow_in(no_in, false);
    if (arrow.is_async) write_space_if_needed();
    map_start(node);
    if (arrow.is_async) {
      write_bytes("async");
      write_space_unless_minify();
    }
    if (arrow.type_parameters) {
      // `<T>(x) => x` would open an element in TSX.
      const NodeList type_parameters =
          ast.list(ast.get<payload::TsTypeParameterDeclaration>(arrow.type_parameters).parameters);
      print_type_parameters(arrow.type_parameters,
                            type_parameters.size() == 1 &&
                                !ast.get<payload::TsTypeParameter>(type_parameters[0]).constraint);
    }
    if (options.minify && !keep_arrow_parentheses && !arrow.type_parameters && !arrow.return_type &&
        has_single_simple_parameter(ast, arrow.parameters)) {
      const NodeId parameter =
          ast.list(ast.get<payload::FormalParameters>(arrow.parameters).parameters)[0];
      print_identifier(ast.get<payload::FormalParameter>(parameter).target);
    } else {
      print_parameters(arrow.parameters, NodeId{});
      print_optional_annotation(arrow.return_type);
    }
    write_space_unless_minify();
    write_bytes("=>");
    write_space_unless_minify();
  }
  if (ast.kind(arrow.body) == NodeKind::FunctionBody) {
    print_function_body(arrow.body);
  } else {
    const ScopedValue inside(no_in, no_in && !parenthesized);
    if (comments_remain()) {
      print_comments_in_place(ast.span(arrow.body).start);
      print_comments_in_place(leftmost_operand_start(arrow.body));
    }
    // An object literal or object pattern here would be read as a block.
    const ScopedValue body_start(arrow_body_start, out.size());
    print_expression(arrow.body, Precedence::Assignment);
  }
  write_bytes_if(parenthesized, ")");
}

void Printer::print_object_method(NodeId node) {
  const auto property = ast.get<payload::ObjectProperty>(node);
  // Only a function with a body can be the value of a method.
  static_cast<void>(ast.get<payload::Function>(property.value));
  map_start(node);
  if (property.kind != PropertyKind::Init) {
    write_accessor_word(property.kind, property.key, property.computed);
  }
  print_method_form(property.key, property.computed, false, property.value);
  if (property.kind != PropertyKind::Init) {
    print_trailing_body_comments(ast.span(property.value).end);
  }
}

void Printer::write_accessor_word(PropertyKind kind, NodeId key, bool computed) {
  write_bytes(text_of(kind));
  // Minified, a bracket or a quote keeps the word apart from the key.
  write_bytes_if(!options.minify || (!computed && ast.kind(key) != NodeKind::StringLiteral), " ");
}

// From the modifiers of the function to its body, which a signature does not have.
void Printer::print_method_form(NodeId key, bool computed, bool optional, NodeId function) {
  const Signature signature = signature_of(ast, function);
  write_bytes_if(signature.is_async, "async ");
  write_bytes_if(signature.generator, "*");
  print_property_key(key, computed);
  write_bytes_if(optional, "?");
  print_signature(signature.type_parameters, signature.this_parameter, signature.parameters,
                  signature.return_type);
  if (!signature.body) return;
  write_space_unless_minify();
  print_function_body(signature.body);
}

void Printer::print_parameters(NodeId parameters, NodeId this_parameter) {
  const auto list = ast.get<payload::FormalParameters>(parameters);
  map_start(parameters);
  write_bytes("(");
  bool is_first = true;
  if (this_parameter) {
    is_first = false;
    map_start(this_parameter);
    write_bytes("this");
    print_optional_annotation(ast.get<payload::TsThisParameter>(this_parameter).type_annotation);
  }
  for (const NodeId parameter : ast.list(list.parameters)) {
    if (!std::exchange(is_first, false)) write_comma();
    if (ast.kind(parameter) != NodeKind::TsParameterProperty) {
      print_parameter(parameter);
      continue;
    }
    const auto property = ast.get<payload::TsParameterProperty>(parameter);
    // Before the modifiers, since a line break after one would end it.
    print_comments_in_place(ast.span(property.parameter).start);
    print_decorators(property.decorators);
    map_start(parameter);
    write_accessibility(property.accessibility);
    write_bytes_if(property.is_override, "override ");
    write_bytes_if(property.readonly, "readonly ");
    print_parameter(property.parameter);
  }
  if (list.rest) {
    if (!is_first) write_comma();
    const auto rest = ast.get<payload::FormalParameterRest>(list.rest);
    print_decorators(rest.decorators);
    map_start(list.rest);
    write_bytes("...");
    print_binding_target(rest.target);
    print_optional_annotation(rest.type_annotation);
  }
  write_bytes(")");
}

void Printer::print_parameter(NodeId parameter) {
  const auto node = ast.get<payload::FormalParameter>(parameter);
  print_comments_in_place(ast.span(parameter).start);
  print_decorators(node.decorators);
  print_binding_target(node.target);
  write_bytes_if(node.optional, "?");
  print_optional_annotation(node.type_annotation);
  if (node.initializer) {
    const ScopedValue allow_in(no_in, false);
    print_assigned_value("=", node.initializer);
  }
}

void Printer::print_decorators(ExtraRange decorators) {
  for (const NodeId decorator : ast.list(decorators)) {
    const NodeId expression = ast.get<payload::Decorator>(decorator).expression;
    map_start(decorator);
    write_bytes("@");
    if (is_bare_decorator(ast, expression)) {
      print_expression(expression);
    } else {
      write_bytes("(");
      print_bracketed_expression(expression);
      write_bytes(")");
    }
    // Minified, a name ends the decorator only where the next token cannot continue it.
    options.minify ? write_space_if_needed() : write_bytes(" ");
  }
}

void Printer::print_function_body(NodeId body) {
  const auto node = ast.get<payload::FunctionBody>(body);
  // The braces end a for-init's ban on a bare `in`: statements inside need no parentheses.
  const ScopedValue allow_in(no_in, false);
  map_start(body);
  write_bytes("{");
  print_body_statements(ast.list(node.directives), ast.list(node.statements), closing_offset(body));
  map_last_token(body);
  write_bytes("}");
}

// What stands between the braces of a body, up to the indentation of the closing brace at
// `close`.
void Printer::print_body_statements(NodeList directives, NodeList statements, uint32_t close) {
  write_newline_unless_minify();
  if (!directives.empty() || !statements.empty() || comment_ends_by(close)) {
    const ScopedValue deeper(indent, indent + 1);
    for (const NodeId directive : directives) {
      flush_semicolon();
      flush_comments_before(ast.span(directive).start, true);
      write_indent();
      map_start(directive);
      print_directive(directive);
      write_statement_terminator();
    }
    // A string after the directives would be read back as one more.
    print_statements(statements, true);
    // No semicolon is needed before the closing brace.
    pending_semicolon = false;
    flush_comments_before(close, true);
  }
  write_indent();
}

}  // namespace zarn::codegen
