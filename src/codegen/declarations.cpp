// Declarations: what a statement declares, and how such a statement ends.

#include "codegen/printer.h"

namespace zarn::codegen {

// Function and class nodes serve as both declarations and expressions, so their kind alone doesn't
// decide: `is_expression` does. A target not named in the switch counts as an expression.
ExportDefaultKind export_default_kind(const AstView& ast, NodeId target) {
  switch (ast.kind(target)) {
    case NodeKind::Function:
      return ast.get<payload::Function>(target).is_expression
                 ? ExportDefaultKind::Expression
                 : ExportDefaultKind::FunctionDeclaration;
    case NodeKind::Class:
      return ast.get<payload::Class>(target).is_expression ? ExportDefaultKind::Expression
                                                           : ExportDefaultKind::ClassDeclaration;
    case NodeKind::TsFunction: return ExportDefaultKind::TsFunctionSignature;
    case NodeKind::TsInterfaceDeclaration: return ExportDefaultKind::Interface;
    default: return ExportDefaultKind::Expression;
  }
}

// Writes the declaration without its ending, which write_declaration_terminator chooses
// separately. A kind that declares nothing is reported as misplaced.
void Printer::print_declaration(NodeId declaration) {
  using enum NodeKind;
  switch (ast.kind(declaration)) {
    case VariableDeclaration: return print_variable_declaration(declaration);
    case Function: return print_function(declaration);
    case Class: return print_class(declaration);
    case TsFunction: return print_ts_declare_function(declaration, true);
    case TsTypeAliasDeclaration: return print_type_alias(declaration);
    case TsInterfaceDeclaration: return print_interface(declaration);
    case TsEnumDeclaration: return print_enum(declaration);
    case TsModuleDeclaration: return print_module_declaration(declaration);
    case TsGlobalDeclaration: return print_global_declaration(declaration);
    case TsImportEqualsDeclaration: return print_import_equals(declaration);
    default: ast.misplaced(declaration);
  }
}

// A declaration that ends with a body needs no semicolon.
void Printer::write_declaration_terminator(NodeId declaration) {
  using enum NodeKind;
  switch (ast.kind(declaration)) {
    case Class:
    case Function:
    case TsInterfaceDeclaration:
    case TsEnumDeclaration:
    case TsGlobalDeclaration: return write_newline_unless_minify();
    case TsModuleDeclaration:
      // `namespace A {}` ends with its body, while `declare module "m";` has none and needs the
      // semicolon.
      if (ast.get<payload::TsModuleDeclaration>(declaration).body) {
        return write_newline_unless_minify();
      }
      return write_statement_terminator();
    // Variables, type aliases and import-equals declarations end here, and so does a TsFunction,
    // which has no body: `declare function f(): void;`.
    default: return write_statement_terminator();
  }
}

void Printer::print_variable_declaration(NodeId declaration) {
  const auto node = ast.get<payload::VariableDeclaration>(declaration);
  // No line break may follow `using`, so the comments that stand before the declaration, as in a
  // for head, are written before the keyword rather than after it.
  if (node.kind == ast::VariableDeclarationKind::Using ||
      node.kind == ast::VariableDeclarationKind::AwaitUsing) {
    print_comments_in_place(ast.span(declaration).start);
  }
  // Mapped after the comments above, so that the position falls on the declaration's first word.
  map_start(declaration);
  write_bytes_if(node.declare, "declare ");
  write_bytes(text_of(node.kind));
  // Minified, a pattern may touch the keyword, as in `const{a}=b`, so no space is forced here.
  write_space_unless_minify();
  bool is_first = true;
  for (const NodeId declarator : ast.list(node.declarators)) {
    if (!std::exchange(is_first, false)) write_comma();
    flush_comments_strictly_before(ast.span(declarator).start, false);
    print_variable_declarator(declarator);
  }
  // Comments behind the last declarator but still inside the declaration are written now, ahead of
  // whatever ends it.
  flush_comments_strictly_before(ast.span(declaration).end, false);
}

void Printer::print_variable_declarator(NodeId declarator) {
  const auto node = ast.get<payload::VariableDeclarator>(declarator);
  print_binding_target(node.target);
  // The order is fixed by the syntax, as in `let x!: number`. Going through write_operator records
  // the `!`, which directly before a `=` would read as `!=`.
  if (node.definite) write_operator(OperatorTokenClass::NonNull, "!");
  print_optional_annotation(node.type_annotation);
  // `no_in` is left as the caller set it, unlike in a class body: in a for head, a bare `in`
  // within the initializer would be taken for the loop's own.
  if (node.initializer) print_assigned_value("=", node.initializer);
}

}  // namespace zarn::codegen
