// Module statements: imports, the forms of export, and the names and sources they carry.
#include "ast/utf8.h"
#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// Only these four bytes count as blank. The two scans below stop at anything else, and what they
// fail to find costs a source mapping and no output text.
constexpr bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Import and export names may be string literals. The printers below ask this to decide on spaces,
// on `as` and on quotes.
bool is_string(const AstView& ast, NodeId name) {
  return ast.kind(name) == NodeKind::StringLiteral;
}

// The keyword that opens a list of import attributes lies before its '{', with nothing but blanks
// between. Nothing when something else, such as a comment, stands there.
std::optional<uint32_t> attributes_keyword(std::string_view source, uint32_t first_key) {
  // The clamp keeps `source[at - 1]` in bounds when the key's span lies past the end of the text.
  size_t at = std::min<size_t>(first_key, source.size());
  while (at > 0 && is_blank_byte(source[at - 1])) --at;
  // The test for 0 must come first, since the decrement would wrap. It also leaves `at` on the '{'
  // itself, so the next loop skips the blanks before the brace.
  if (at == 0 || source[--at] != '{') return std::nullopt;
  while (at > 0 && is_blank_byte(source[at - 1])) --at;
  // In `with { a: "b" }` the key is at 7. The blank takes `at` to 6, the brace to 5 and the next
  // blank to 4, where the text before ends with `with`, so 4 - 4 = 0 is returned.
  for (const std::string_view keyword : {"with", "assert"}) {
    if (source.substr(0, at).ends_with(keyword)) return at - keyword.size();
  }
  return std::nullopt;
}

// The '}' that closes a list of import attributes, after blanks and at most a trailing comma.
std::optional<uint32_t> attributes_close(std::string_view source, uint32_t last_value_end) {
  // For `"b", }` the value ends at 3: the comma at 3 and the blank at 4 are passed, and 5 is
  // returned. An end at or past the end of the source skips the loop and gives nothing.
  size_t at = last_value_end;
  bool had_comma = false;
  for (; at < source.size(); ++at) {
    // The exchange runs only on a comma. The first one sets the flag and is skipped; a second one
    // falls through to the blank test, which ends the scan without a result.
    if (source[at] == ',' && !std::exchange(had_comma, true)) continue;
    if (!is_blank_byte(source[at])) break;
  }
  if (at < source.size() && source[at] == '}') return at;
  return std::nullopt;
}

}  // namespace

// Keywords are not excluded, so `default` passes: this asks for a name as the module syntax allows
// it, not for one that could be a binding. Empty text and bytes that do not decode are refused,
// and such a string stays quoted.
bool is_identifier_name(std::string_view text) {
  if (text.empty()) return false;
  for (size_t at = 0; at < text.size();) {
    const std::optional<DecodedChar> decoded = decode_char_at(text, at);
    if (!decoded) return false;
    // A digit may continue a name but not begin it: `a1` passes and `1a` does not.
    if (at == 0 ? !is_identifier_start(decoded->code_point)
                : !is_identifier_part(decoded->code_point)) {
      return false;
    }
    // Steps over the whole character, so that the next decoding starts at a character boundary.
    at += decoded->length;
  }
  return true;
}

// Each form ends its own statement, so a caller has no terminator to add.
void Printer::print_module_statement(NodeId statement) {
  using enum NodeKind;
  switch (ast.kind(statement)) {
    case ImportDeclaration: return print_import_declaration(statement);
    case ExportNamedDeclaration: return print_export_named_declaration(statement);
    case ExportDefaultDeclaration: return print_export_default_declaration(statement);
    case ExportAllDeclaration: return print_export_all_declaration(statement);
    case TsExportAssignment:
      write_bytes("export = ");
      // A sequence would not parse bare here, and the Assignment precedence puts it in
      // parentheses.
      print_expression(ast.get<payload::TsExportAssignment>(statement).expression,
                       Precedence::Assignment);
      return write_statement_terminator();
    case TsNamespaceExportDeclaration:
      write_bytes("export as namespace ");
      print_name(ast.get<payload::TsNamespaceExportDeclaration>(statement).name);
      return write_statement_terminator();
    default: ast.misplaced(statement);
  }
}

void Printer::print_import_declaration(NodeId statement) {
  const auto node = ast.get<payload::ImportDeclaration>(statement);
  const bool type_only = node.kind == ImportExportKind::Type;
  // The phase and `type` each bring the space before them, so the space that follows can be left
  // out when minified, as in `import{a}from"m"`.
  write_bytes("import");
  if (is_valid(node.phase)) {
    write_bytes(" ");
    write_bytes(text_of(node.phase));
  }
  write_bytes_if(type_only, " type");

  const NodeList specifiers = ast.list(node.specifiers);
  write_space_unless_minify();
  // An import that binds nothing is printed without braces, as `import "m"`.
  if (specifiers.empty()) {
    // Without the braces, `import type "m"` would not parse.
    if (type_only) {
      write_bytes("{}");
      write_space_unless_minify();
      write_bytes("from");
      write_space_unless_minify();
    }
    // The source prints the attributes and the terminator too, so it has to come last on both
    // paths.
    return print_module_source(node.source, node.attributes);
  }

  // The default and namespace bindings come before the braces, wherever they were written.
  const bool printed = print_import_bindings(specifiers);
  print_import_specifiers(specifiers, printed);
  write_space_unless_minify();
  // Unlike the `from` after "{}", this one may follow a binding's name as well as a '}', so it
  // goes through `print_word`.
  print_word("from");
  write_space_unless_minify();
  print_module_source(node.source, node.attributes);
}

// The default and namespace bindings of an import; whether there were any.
bool Printer::print_import_bindings(NodeList specifiers) {
  // First of two passes over the same list: this one skips the named imports, and
  // `print_import_specifiers` skips all others. The result tells the second pass whether a comma
  // must precede its brace, as in `a, { b }`.
  bool printed = false;
  for (const NodeId specifier : specifiers) {
    const NodeKind kind = ast.kind(specifier);
    if (kind == NodeKind::ImportSpecifier) continue;
    if (std::exchange(printed, true)) write_comma();
    print_comments_in_place(ast.span(specifier).start);
    if (kind == NodeKind::ImportDefaultSpecifier) {
      print_identifier(ast.get<payload::ImportDefaultSpecifier>(specifier).local);
    } else {
      const NodeId local = ast.get<payload::ImportNamespaceSpecifier>(specifier).local;
      // The star has no node of its own; the specifier starts at it and lends it its position.
      map_start(specifier);
      write_bytes("*");
      write_space_unless_minify();
      write_bytes("as ");
      print_identifier(local);
    }
  }
  return printed;
}

// The named imports in braces, after the bindings that came before them, if any; nothing when
// there are none.
void Printer::print_import_specifiers(NodeList specifiers, bool after_bindings) {
  // The flag does two jobs: the first named import opens the brace, and if it is still set after
  // the loop no brace was opened and none may be closed.
  bool is_first = true;
  for (const NodeId specifier : specifiers) {
    if (ast.kind(specifier) != NodeKind::ImportSpecifier) continue;
    if (std::exchange(is_first, false)) {
      if (after_bindings) write_comma();
      write_bytes("{");
      write_space_unless_minify();
    } else {
      write_comma();
    }
    print_comments_in_place(ast.span(specifier).start);
    const auto node = ast.get<payload::ImportSpecifier>(specifier);
    write_bytes_if(node.kind == ImportExportKind::Type, "type ");
    print_module_export_name(node.imported);
    // A string cannot be a binding, so `"a" as a` keeps its `as` although both texts are equal.
    if (is_string(ast, node.imported) ||
        ast.ast_string_text(node.imported) != ast.ast_string_text(node.local)) {
      // After a closing quote no space is needed, as in `"a-b"as c`; after a name it is, as in `a
      // as c`.
      if (options.minify) write_space_if_needed();
      write_bytes(options.minify ? "as " : " as ");
      print_identifier(node.local);
    }
  }
  if (is_first) return;
  write_space_unless_minify();
  write_bytes("}");
}

void Printer::print_export_named_declaration(NodeId statement) {
  const auto node = ast.get<payload::ExportNamedDeclaration>(statement);
  write_bytes("export");
  if (node.declaration) {
    // A decorated class begins with '@', which can stand right after `export`; other declarations
    // begin with a word and need the space even when minified.
    const bool decorated = ast.kind(node.declaration) == NodeKind::Class &&
                           !ast.get<payload::Class>(node.declaration).decorators.empty();
    decorated ? write_space_unless_minify() : write_bytes(" ");
    print_annotations_before(ast.span(node.declaration).start);
    print_declaration(node.declaration);
    return write_declaration_terminator(node.declaration);
  }

  if (node.kind == ImportExportKind::Type) {
    write_bytes(" type ");
  } else {
    write_space_unless_minify();
  }
  // The braces are printed even for an empty list, since `export {}` is a statement of its own.
  write_bytes("{");
  const NodeList specifiers = ast.list(node.specifiers);
  if (!specifiers.empty()) write_space_unless_minify();
  bool is_first = true;
  for (const NodeId specifier : specifiers) {
    if (!std::exchange(is_first, false)) write_comma();
    print_comments_in_place(ast.span(specifier).start);
    const auto names = ast.get<payload::ExportSpecifier>(specifier);
    write_bytes_if(names.kind == ImportExportKind::Type, "type ");
    print_module_export_name(names.local);
    // Minified, `a as "a"` may become `a`: both export the binding under the same name.
    const bool renamed =
        ast.ast_string_text(names.local) != ast.ast_string_text(names.exported) ||
        (!options.minify && is_string(ast, names.local) != is_string(ast, names.exported));
    // Equal texts that are both strings, as in `"a" as "a"`, are printed once in either mode.
    if (!renamed) continue;
    if (options.minify) {
      write_space_if_needed();
      write_bytes("as");
      // A quote can follow `as` directly. A string that loses its quotes is printed by
      // `print_word`, which is left to part the two words.
      write_bytes_if(!is_string(ast, names.exported), " ");
    } else {
      write_bytes(" as ");
    }
    print_module_export_name(names.exported);
  }
  if (!specifiers.empty()) write_space_unless_minify();
  write_bytes("}");
  // With a source, `print_module_source` ends the statement instead.
  if (!node.source) return write_statement_terminator();
  write_space_unless_minify();
  print_word("from");
  write_space_unless_minify();
  print_module_source(node.source, node.attributes);
}

void Printer::print_export_default_declaration(NodeId statement) {
  const NodeId target = ast.get<payload::ExportDefaultDeclaration>(statement).declaration;
  // One classification decides the space, who prints the comments, the printer and the ending, so
  // these agree with each other.
  const ExportDefaultKind kind = export_default_kind(ast, target);
  const bool decorated =
      ast.kind(target) == NodeKind::Class && !ast.get<payload::Class>(target).decorators.empty();
  write_bytes("export default");
  kind == ExportDefaultKind::Expression || decorated ? write_space_unless_minify()
                                                     : write_bytes(" ");
  // An expression prints the comments before it itself.
  if (kind != ExportDefaultKind::Expression) print_annotations_before(ast.span(target).start);
  // A function or class expression here would be read as a declaration.
  export_default_start = out.size();
  // `export_default_start` must be the offset at which the target begins, so the space and the
  // annotations are written before it is taken, and nothing may be written between it and the
  // target.
  switch (kind) {
    case ExportDefaultKind::FunctionDeclaration:
      print_function(target);
      return write_newline_unless_minify();
    case ExportDefaultKind::ClassDeclaration:
      print_class(target);
      return write_newline_unless_minify();
    // A signature has no body to end it, so it takes a terminator as an expression does, where the
    // declarations take only a newline.
    case ExportDefaultKind::TsFunctionSignature:
      print_ts_declare_function(target, false);
      return write_statement_terminator();
    case ExportDefaultKind::Interface:
      print_interface(target);
      return write_newline_unless_minify();
    case ExportDefaultKind::Expression:
      print_expression(target, Precedence::Assignment);
      return write_statement_terminator();
  }
}

void Printer::print_export_all_declaration(NodeId statement) {
  const auto node = ast.get<payload::ExportAllDeclaration>(statement);
  write_bytes("export");
  write_bytes_if(node.kind == ImportExportKind::Type, " type");
  write_space_unless_minify();
  write_bytes("*");
  if (node.exported) {
    write_space_unless_minify();
    print_word("as");
    // Minified, this gives `export*as"a-b"from"m"` for a string, while a name keeps its space.
    is_string(ast, node.exported) ? write_space_unless_minify() : write_bytes(" ");
    print_module_export_name(node.exported);
  }
  write_space_unless_minify();
  print_word("from");
  write_space_unless_minify();
  print_module_source(node.source, node.attributes);
}

// Comments go out before the mapping is made, so that it points at the opening quote. The quotes
// are chosen anew from the value rather than copied from the source.
void Printer::print_module_source(NodeId source, ExtraRange attributes) {
  print_comments_in_place(ast.span(source).start);
  map_start(source);
  print_string_choosing_quote(ast.text(ast.get<payload::StringLiteral>(source).value), false);
  print_import_attributes(attributes);
  write_statement_terminator();
}

void Printer::print_import_attributes(ExtraRange attributes) {
  const NodeList list = ast.list(attributes);
  // An empty clause, `with {}`, is dropped as a whole.
  if (list.empty()) return;
  const std::string_view source = ast.source();
  const auto first = ast.get<payload::ImportAttribute>(list[0]);
  const auto last = ast.get<payload::ImportAttribute>(list[list.size() - 1]);

  write_space_unless_minify();
  // The keyword and the braces have no nodes, so their positions are looked up in the source
  // around the first key and the last value. When the lookup fails the clause is printed all the
  // same, without that mapping.
  if (const auto keyword = attributes_keyword(source, ast.span(first.key).start)) {
    mark_source_position(*keyword);
  }
  // `assert` is the older spelling of the same clause.
  write_bytes("with");
  write_space_unless_minify();
  write_bytes("{");
  write_space_unless_minify();
  bool is_first = true;
  for (const NodeId attribute : list) {
    if (!std::exchange(is_first, false)) write_comma();
    const auto node = ast.get<payload::ImportAttribute>(attribute);
    // A quoted key is printed here and not by `print_module_export_name`, which would take its
    // quotes away when minified.
    if (is_string(ast, node.key)) {
      map_start(node.key);
      print_string_choosing_quote(ast.ast_string_text(node.key), false);
    } else {
      print_module_export_name(node.key);
    }
    write_bytes(":");
    write_space_unless_minify();
    map_start(node.value);
    print_string_choosing_quote(ast.text(ast.get<payload::StringLiteral>(node.value).value), false);
  }
  write_space_unless_minify();
  if (const auto close = attributes_close(source, ast.span(last.value).end)) {
    mark_source_position(*close);
  }
  write_bytes("}");
}

// Names of both import and export lists come through here. Minified, `"a"` becomes `a`, while
// `"a-b"` keeps its quotes; a node that is neither a string nor one of the two identifier kinds is
// reported as misplaced.
void Printer::print_module_export_name(NodeId node) {
  if (!is_string(ast, node)) {
    const NodeKind kind = ast.kind(node);
    if (kind != NodeKind::IdentifierName && kind != NodeKind::IdentifierReference) {
      ast.misplaced(node);
    }
    return print_name(node);
  }
  map_start(node);
  const std::string_view text = ast.ast_string_text(node);
  // Minified, a string that spells an identifier name needs no quotes.
  if (options.minify && is_identifier_name(text)) return print_word(text);
  print_string_choosing_quote(text, false);
}

}  // namespace zarn::codegen
