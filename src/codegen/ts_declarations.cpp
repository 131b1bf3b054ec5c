// The declarations of TypeScript: signatures without bodies, type aliases, interfaces, enums,
// namespaces and modules, `declare global`, `import x =` and index signatures.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// Whether the type, as printed, begins with a reference named `intrinsic`, which right after the
// `=` of a type alias would be read as the marker of a type that the compiler provides.
bool begins_with_intrinsic(const AstView& ast, NodeId type) {
  using enum NodeKind;
  // Each turn moves to the component that is printed first, so `intrinsic[] | B` goes from the
  // union to the array to the reference and answers true. Being a loop, it costs no recursion
  // however deep the type nests on its left.
  for (;;) {
    switch (ast.kind(type)) {
      case TsTypeReference: {
        const NodeId name = ast.get<payload::TsTypeReference>(type).name;
        // A name such as `intrinsic.A` is a TsQualifiedName and answers false. Type arguments are
        // not looked at, so `intrinsic<T>` answers true.
        return ast.kind(name) == IdentifierReference && ast.ast_string_text(name) == "intrinsic";
      }
      case TsArrayType: type = ast.get<payload::TsArrayType>(type).type; break;
      case TsIndexedAccessType:
        type = ast.get<payload::TsIndexedAccessType>(type).object_type;
        break;
      case TsConditionalType: type = ast.get<payload::TsConditionalType>(type).check_type; break;
      case TsJsDocNullableType: {
        const auto nullable = ast.get<payload::TsJsDocNullableType>(type);
        if (!nullable.postfix) return false;
        type = nullable.type;
        break;
      }
      case TsJsDocNonNullableType: {
        const auto non_nullable = ast.get<payload::TsJsDocNonNullableType>(type);
        // In `!intrinsic` the mark comes between the `=` and the name; only the postfix
        // `intrinsic!` has the name first.
        if (!non_nullable.postfix) return false;
        type = non_nullable.type;
        break;
      }
      case TsUnionType:
      case TsIntersectionType: {
        const NodeList types = ast.list(ast.kind(type) == TsUnionType
                                            ? ast.get<payload::TsUnionType>(type).types
                                            : ast.get<payload::TsIntersectionType>(type).types);
        // Guards types[0]; print_union_or_intersection reports the empty list when the type is
        // printed.
        if (types.empty()) return false;
        type = types[0];
        break;
      }
      // TsIntrinsicKeyword, the marker itself, ends here too, so the alias prints it without
      // parentheses.
      default: return false;
    }
  }
}

}  // namespace

// Writes neither a body nor a semicolon: the text ends with the signature.
void Printer::print_ts_declare_function(NodeId node, bool space_when_anonymous) {
  const auto function = ast.get<payload::TsFunction>(node);
  write_space_if_needed();
  map_start(node);
  write_bytes_if(function.declare, "declare ");
  write_bytes_if(function.is_async, "async ");
  write_bytes("function");
  write_bytes_if(function.generator, "*");
  if (function.name) {
    // Minified, nothing is written here, so parting `function` from the name is left to
    // print_identifier.
    write_space_unless_minify();
    print_identifier(function.name);
  } else if (space_when_anonymous || function.generator) {
    // Unminified, this gives `function ()` or `function* ()`; a plain anonymous function whose
    // caller does not ask for the space gets `function()`.
    write_space_unless_minify();
  }
  print_signature(function.type_parameters, function.this_parameter, function.parameters,
                  function.return_type);
}

void Printer::print_type_alias(NodeId node) {
  const auto alias = ast.get<payload::TsTypeAliasDeclaration>(node);
  map_start(node);
  write_bytes_if(alias.declare, "declare ");
  write_bytes("type ");
  print_identifier(alias.name);
  print_optional_type_parameters(alias.type_parameters);
  write_bytes(options.minify ? "=" : " = ");
  // Must be known before the type is printed, as the parenthesis goes first: a reference gives
  // `type A = (intrinsic)`.
  const bool parenthesized = begins_with_intrinsic(ast, alias.type);
  write_bytes_if(parenthesized, "(");
  print_ts_type(alias.type);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_interface(NodeId node) {
  const auto interface = ast.get<payload::TsInterfaceDeclaration>(node);
  map_start(node);
  write_bytes_if(interface.declare, "declare ");
  write_bytes("interface ");
  print_identifier(interface.name);
  print_optional_type_parameters(interface.type_parameters);
  bool is_first = true;
  for (const NodeId heritage : ast.list(interface.extends)) {
    // The first heritage brings the keyword and later ones a comma, as in `interface A extends B,
    // C`; an empty list writes neither.
    write_bytes(std::exchange(is_first, false) ? " extends " : ", ");
    const auto extended = ast.get<payload::TsInterfaceHeritage>(heritage);
    // Asked for at the level of an assignment, since a bare comma operator here would read as the
    // start of the next heritage.
    print_expression(extended.expression, Precedence::Assignment);
    print_optional_type_arguments(extended.type_arguments);
  }
  write_space_unless_minify();
  map_start(interface.body);
  print_type_members(ast.get<payload::TsInterfaceBody>(interface.body).members,
                     closing_offset(interface.body));
}

void Printer::print_enum(NodeId node) {
  const auto declaration = ast.get<payload::TsEnumDeclaration>(node);
  const NodeList members = ast.list(ast.get<payload::TsEnumBody>(declaration.body).members);
  // The closing brace's offset in the source: it decides which comments still belong inside the
  // braces, and the brace is mapped to it.
  const uint32_t close = closing_offset(declaration.body);
  map_start(node);
  write_bytes_if(declaration.declare, "declare ");
  write_bytes_if(declaration.is_const, "const ");
  write_bytes("enum ");
  print_identifier(declaration.name);
  write_space_unless_minify();
  map_start(declaration.body);
  write_bytes("{");
  // An enum without members still opens onto a new line when a comment stands before its closing
  // brace, so that the comment stays inside.
  if (!members.empty() || comment_ends_by(close)) {
    write_newline_unless_minify();
    const ScopedValue deeper(indent, indent + 1);
    for (uint32_t i = 0; i < members.size(); ++i) {
      // Comments go out ahead of the indent, so that they do not come between it and the member.
      flush_comments_before(ast.span(members[i]).start, true);
      write_indent();
      print_enum_member(members[i]);
      // Minified, the last member needs no comma.
      if (!options.minify) {
        write_bytes(",\n");
      } else if (i + 1 < members.size()) {
        write_bytes(",");
      }
    }
    // Writes the comments left after the last member, or all of them when there are no members,
    // before the brace closes the enum.
    flush_comments_before(close, true);
  }
  write_indent();
  mark_source_position(close);
  write_bytes("}");
}

void Printer::print_enum_member(NodeId member) {
  const auto node = ast.get<payload::TsEnumMember>(member);
  map_start(member);
  const NodeKind kind = ast.kind(node.name);
  if (node.computed) {
    write_bytes("[");
    map_start(node.name);
    if (kind == NodeKind::TemplateLiteral) {
      print_template_literal(node.name, false);
    } else if (kind == NodeKind::StringLiteral) {
      // Within brackets a template is accepted as well, so a backtick is allowed. Minified, a name
      // made of one `'` and one `"` takes it: no escapes against one with either quote.
      print_string_choosing_quote(ast.ast_string_text(node.name), true);
    } else {
      ast.misplaced(node.name);
    }
    write_bytes("]");
  } else if (kind == NodeKind::IdentifierName) {
    print_name(node.name);
  } else if (kind == NodeKind::StringLiteral) {
    map_start(node.name);
    // Without brackets the name has to be a string literal, so the backtick is ruled out.
    print_string_choosing_quote(ast.ast_string_text(node.name), false);
  } else {
    ast.misplaced(node.name);
  }
  if (node.initializer) print_assigned_value("=", node.initializer);
}

// `namespace A.B {}` may also be written as nested declarations, each the body of the one before:
// the names are joined with dots all the same.
void Printer::print_module_declaration(NodeId node) {
  // Not const, because the loop below replaces it with each nested declaration in turn.
  auto declaration = ast.get<payload::TsModuleDeclaration>(node);
  map_start(node);
  write_bytes_if(declaration.declare, "declare ");
  write_bytes(text_of(declaration.keyword));
  write_bytes(" ");
  print_module_name(declaration.name);
  if (declaration.attributes) {
    write_bytes(" with ");
    print_type_members(ast.get<payload::TsTypeLiteral>(declaration.attributes).members,
                       closing_offset(declaration.attributes));
  }
  // Three nested declarations A, B and C come out as `namespace A.B.C`. Of the inner ones only the
  // names and the last body are used; `declare`, the keyword and the attributes come from the
  // outermost.
  while (declaration.body && ast.kind(declaration.body) == NodeKind::TsModuleDeclaration) {
    declaration = ast.get<payload::TsModuleDeclaration>(declaration.body);
    write_bytes(".");
    print_module_name(declaration.name);
  }
  // `declaration` is now the innermost one, so this is its block. Without a body, as in `declare
  // module "a"`, the text ends after the name or the attributes.
  if (declaration.body) print_module_block(declaration.body);
}

void Printer::print_global_declaration(NodeId node) {
  const auto declaration = ast.get<payload::TsGlobalDeclaration>(node);
  map_start(node);
  write_bytes_if(declaration.declare, "declare ");
  // The word is printed from the tree rather than as a fixed text, so the node has to be a plain
  // name.
  if (ast.kind(declaration.name) != NodeKind::IdentifierName) ast.misplaced(declaration.name);
  print_name(declaration.name);
  // Unlike that of a module, the body is not tested for absence: a global declaration must have
  // one.
  print_module_block(declaration.body);
}

void Printer::print_module_block(NodeId block) {
  const auto body = ast.get<payload::TsModuleBlock>(block);
  write_space_unless_minify();
  map_start(block);
  write_bytes("{");
  print_body_statements(ast.list(body.directives), ast.list(body.statements),
                        closing_offset(block));
  map_last_token(block);
  write_bytes("}");
}

// A dotted name may arrive whole, as a TsQualifiedName, or as nested declarations that
// print_module_declaration joins; both read the same.
void Printer::print_module_name(NodeId name) {
  switch (ast.kind(name)) {
    case NodeKind::StringLiteral:
      map_start(name);
      // A module name in quotes must be a string literal, so no backtick even when minifying.
      return print_string_choosing_quote(ast.ast_string_text(name), false);
    case NodeKind::BindingIdentifier: return print_identifier(name);
    case NodeKind::TsQualifiedName: return print_entity_name(name);
    default: ast.misplaced(name);
  }
}

void Printer::print_import_equals(NodeId node) {
  const auto declaration = ast.get<payload::TsImportEqualsDeclaration>(node);
  map_start(node);
  write_bytes("import ");
  write_bytes_if(declaration.kind == ImportExportKind::Type, "type ");
  print_identifier(declaration.name);
  write_bytes(options.minify ? "=" : " = ");
  const NodeId reference = declaration.module_reference;
  // Anything but `require(...)` is a name, as in `import A = B.C`, and ends the declaration here.
  if (ast.kind(reference) != NodeKind::TsExternalModuleReference) {
    return print_entity_name(reference);
  }
  const NodeId source = ast.get<payload::TsExternalModuleReference>(reference).source;
  map_start(reference);
  write_bytes("require(");
  map_start(source);
  // The source must stay a string literal, so the backtick is not offered.
  print_string_choosing_quote(ast.text(ast.get<payload::StringLiteral>(source).value), false);
  write_bytes(")");
}

void Printer::print_index_signature(NodeId node) {
  // The start of the member is not mapped here; print_type_member does that before it calls.
  const auto signature = ast.get<payload::TsIndexSignature>(node);
  write_bytes_if(signature.is_static, "static ");
  write_bytes_if(signature.readonly, "readonly ");
  write_bytes("[");
  bool is_first = true;
  for (const NodeId parameter : ast.list(signature.parameters)) {
    if (!std::exchange(is_first, false)) write_comma();
    // Hides the method's own `node` up to the end of the loop body: here it is one parameter, such
    // as `key: string`.
    const auto node = ast.get<payload::TsIndexSignatureParameter>(parameter);
    print_identifier(node.name);
    print_type_annotation(node.type_annotation);
  }
  write_bytes("]");
  // Printed without a test, so a signature must carry its type, as in `[key: string]: number`.
  print_type_annotation(signature.type_annotation);
}

}  // namespace zarn::codegen
