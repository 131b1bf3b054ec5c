// The early errors of statements: labels and jumps, `default` clauses, `with` in strict code,
// where imports and exports stand, duplicate exports and import attributes, TypeScript export
// assignments in ambient code, reserved words and octal escapes in strict code.

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// The five iteration kinds, shared by the tests for unlabeled jumps and for the target of
// `continue`. A `switch` is left out because only `break` may land on it, so has_enclosing_target
// adds it by itself.
bool is_loop(NodeKind kind) {
  switch (kind) {
    case NodeKind::ForStatement:
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement:
    case NodeKind::WhileStatement:
    case NodeKind::DoWhileStatement: return true;
    default: return false;
  }
}

ast::Span span_of(const SemanticBuilder& builder, NodeId node) { return builder.ast.span(node); }

// Joins the three parts into an owned string, which the callers pass to the owned form of the
// push. Only the middle part, text that may come from the source, goes through lossy_utf8; the
// other two are appended as given.
std::string with_name(std::string_view before, std::string_view name, std::string_view after) {
  std::string text(before);
  text += lossy_utf8(name);
  text += after;
  return text;
}

std::string_view label_text(const SemanticBuilder& builder, NodeId labeled) {
  return name_text(builder, builder.ast.get<payload::LabeledStatement>(labeled).label);
}

// Where a labeled jump lands: the innermost labeled statement of that name around the jump, and
// whether a function lies between them.
struct LabelTarget {
  NodeId statement;
  // Stays meaningful only while `statement` is set: a search that finds no label may still have
  // crossed functions, so callers test `statement` first.
  bool across_function = false;
};

// Walks the path from the innermost node outwards and goes on past function boundaries, noting
// that it crossed one. In `a: { function f() { break a; } }` it returns the statement of `a` with
// across_function set, which lets the callers tell a label out of reach from one that does not
// exist. With no match the returned statement is null.
LabelTarget find_label(const SemanticBuilder& builder, std::string_view label) {
  LabelTarget target;
  // The decrement sits in the condition, so the body sees size - 1 down to 0 and an empty path
  // ends the loop at once without wrapping the unsigned index.
  for (size_t i = builder.node_path.size(); i-- > 0;) {
    const NodeId node = builder.node_path[i];
    const NodeKind kind = builder.ast.kind(node);
    if (is_function_boundary(kind)) target.across_function = true;
    if (kind == NodeKind::LabeledStatement && label_text(builder, node) == label) {
      target.statement = node;
      return target;
    }
  }
  return target;
}

// Whether an unlabeled jump has a target in its own function: a loop, or for `break` a switch too.
bool has_enclosing_target(const SemanticBuilder& builder, bool switch_counts) {
  // The nearest match decides. Unlike find_label, this search stops at a function boundary, so in
  // `while (x) { function f() { break; } }` the boundary of `f` is met before the loop and the
  // `break` has no target.
  for (size_t i = builder.node_path.size(); i-- > 0;) {
    const NodeKind kind = builder.ast.kind(builder.node_path[i]);
    if (is_loop(kind) || (switch_counts && kind == NodeKind::SwitchStatement)) return true;
    if (is_function_boundary(kind)) return false;
  }
  return false;
}

// A label may be the target of `continue` when the chain of labels it begins ends at a loop.
bool labels_a_loop(const ast::Ast& ast, NodeId labeled) {
  // Steps through directly nested labels only. For `a: b: for (;;) {}` the body of `a` is the
  // statement of `b`, whose body is the loop, so both labels qualify; for `a: { for (;;) {} }` the
  // body is a block and the answer is false.
  NodeId body = ast.get<payload::LabeledStatement>(labeled).body;
  while (ast.kind(body) == NodeKind::LabeledStatement) {
    body = ast.get<payload::LabeledStatement>(body).body;
  }
  return is_loop(ast.kind(body));
}

// Shared by `break` and `continue`, which return its void result directly. The span is that of the
// whole jump statement, not of the label alone.
void report_undefined_label(SemanticBuilder& builder, NodeId statement, std::string_view label) {
  push_semantic_diagnostic_owned(builder, span_of(builder, statement),
                                 with_name("Use of undefined label '", label, "'"));
}

// The key of an import attribute as it is compared: an identifier's or a string's text.
std::optional<std::string_view> attribute_key(const SemanticBuilder& builder, NodeId key) {
  const NodeKind kind = builder.ast.kind(key);
  // A key of another kind has no text to compare, and the duplicate check skips it instead of
  // matching it with anything.
  if (kind != NodeKind::IdentifierName && kind != NodeKind::StringLiteral) return std::nullopt;
  return node_name_text(builder.ast, key);
}

// The first parameter that makes a list not simple: a default value, a pattern or a rest.
NodeId first_non_simple_parameter(const ast::Ast& ast, NodeId parameters) {
  // A parameter node of another kind gives a null id, which the caller reads as a simple list.
  if (ast.kind(parameters) != NodeKind::FormalParameters) return {};
  const auto list = ast.get<payload::FormalParameters>(parameters);
  for (NodeId parameter : node_list(ast, list.parameters)) {
    // A parameter property wraps the real parameter, so it is unwrapped before the kind test
    // below; otherwise a default value inside it would be passed over.
    if (ast.kind(parameter) == NodeKind::TsParameterProperty) {
      parameter = ast.get<payload::TsParameterProperty>(parameter).parameter;
    }
    if (ast.kind(parameter) != NodeKind::FormalParameter) continue;
    const auto fields = ast.get<payload::FormalParameter>(parameter);
    // For `(a, b = 1, {c})` the result is the whole parameter `b = 1`, since the search stops at
    // the first offender. For `({c})` it is the pattern itself.
    if (fields.initializer) return parameter;
    if (ast.kind(fields.target) != NodeKind::BindingIdentifier) return fields.target;
  }
  // The rest element stands last in the source, so it is returned only when no listed parameter
  // offended. It is null when the list has none, which makes the whole list simple.
  return list.rest;
}

}  // namespace

// Finds the function that the directive belongs to and reports the directive, with a label on the
// first offending parameter. It must run while the directive is still the last node of the path.
void check_use_strict_parameters(SemanticBuilder& builder, NodeId directive) {
  const ast::Ast& ast = builder.ast;
  // Starts at the node before the last, since the last is the directive itself. The path must not
  // be empty here, or size() - 1 would wrap.
  for (size_t i = builder.node_path.size() - 1; i-- > 0;) {
    const NodeId node = builder.node_path[i];
    NodeId parameters;
    switch (ast.kind(node)) {
      // Reaching the program before any function means that the directive is the file's own, which
      // has no parameters to test.
      case NodeKind::Program: return;
      case NodeKind::Function: parameters = ast.get<payload::Function>(node).parameters; break;
      case NodeKind::ArrowFunctionExpression:
        parameters = ast.get<payload::ArrowFunctionExpression>(node).parameters;
        break;
      // Nodes between the directive and its function, such as the body, are stepped over.
      default: continue;
    }
    const NodeId offending = first_non_simple_parameter(ast, parameters);
    // The nearest function settles the question in either case: the parameters of functions
    // further out do not matter to this directive.
    if (!offending) return;
    push_semantic_diagnostic(
        builder, span_of(builder, directive),
        "Illegal 'use strict' directive in function with non-simple parameter list",
        {.labels =
             make_diagnostic_labels({{"non-simple parameter", span_of(builder, offending)}})});
    return;
  }
}

// `used_as` finishes the sentence of the message, article included: visit_label passes "a label".
// The name is tested together with the option and the strictness of the current scope, so the
// caller must still be in the scope where the name is used.
void check_strict_reserved_word(SemanticBuilder& builder, std::string_view name, NodeId node,
                                std::string_view used_as) {
  if (!is_strict_reserved_word(name) || !builder.check_options.has(Check::StrictReservedWord) ||
      !current_scope_is_strict(builder)) {
    return;
  }
  std::string message = with_name("'", name, "' is reserved in strict mode and cannot be used as ");
  message += used_as;
  push_semantic_diagnostic_owned(builder, span_of(builder, node), std::move(message));
}

void check_break(SemanticBuilder& builder, NodeId statement) {
  if (!builder.check_options.has(Check::BreakTarget)) return;
  const NodeId label = builder.ast.get<payload::BreakStatement>(statement).label;
  if (!label) {
    // Without a label, `break` may leave a loop or a `switch`, hence the true; check_continue
    // passes false, as `continue` skips past a `switch` to the loop around it.
    if (has_enclosing_target(builder, true)) return;
    push_semantic_diagnostic(
        builder, span_of(builder, statement), "Illegal break statement",
        {.help = "A 'break' statement can only be used within an enclosing iteration or switch "
                 "statement"});
    return;
  }
  const std::string_view name = name_text(builder, label);
  const LabelTarget target = find_label(builder, name);
  if (!target.statement) return report_undefined_label(builder, statement, name);
  // Any labeled statement in the same function will do for `break`, even a plain block as in `a: {
  // break a; }`. That is why labels_a_loop is asked for `continue` only.
  if (!target.across_function) return;
  push_semantic_diagnostic_owned(
      builder, span_of(builder, statement),
      with_name("Cannot break to label '", name, "' across function boundaries"));
}

void check_continue(SemanticBuilder& builder, NodeId statement) {
  if (!builder.check_options.has(Check::ContinueTarget)) return;
  const NodeId label = builder.ast.get<payload::ContinueStatement>(statement).label;
  if (!label) {
    if (has_enclosing_target(builder, false)) return;
    push_semantic_diagnostic(
        builder, span_of(builder, statement), "Illegal continue statement",
        {.help = "A 'continue' statement can only be used within an enclosing iteration "
                 "statement"});
    return;
  }
  const std::string_view name = name_text(builder, label);
  const LabelTarget target = find_label(builder, name);
  if (!target.statement) return report_undefined_label(builder, statement, name);
  // Crossing a function is reported before the loop test, so a jump with both faults gets this
  // diagnostic alone.
  if (target.across_function) {
    push_semantic_diagnostic_owned(
        builder, span_of(builder, statement),
        with_name("Cannot continue to label '", name, "' across function boundaries"));
    return;
  }
  // Reached only with a label that was found in the same function. In `a: { while (x) { continue
  // a; } }` the label exists but names a block, so the jump is reported although a loop encloses
  // it.
  if (labels_a_loop(builder.ast, target.statement)) return;
  push_semantic_diagnostic_owned(
      builder, span_of(builder, statement),
      with_name("Label '", name, "' does not denote an iteration statement"),
      {.help = "A 'continue' statement can only jump to a label of an enclosing 'for', 'while', "
               "'do-while', 'for-in', or 'for-of' statement"});
}

// Looks for the same name among the labeled statements around this one. Siblings do not clash: in
// `a: ; a: ;` the first has left the path when the second is checked. In `a: a: ;` the inner label
// is the one reported.
void check_duplicate_label(SemanticBuilder& builder, NodeId statement) {
  if (!builder.check_options.has(Check::DuplicateLabel)) return;
  const NodeId label = builder.ast.get<payload::LabeledStatement>(statement).label;
  const std::string_view name = name_text(builder, label);
  // The statement itself is the last node of the path.
  for (size_t i = builder.node_path.size() - 1; i-- > 0;) {
    const NodeId node = builder.node_path[i];
    const NodeKind kind = builder.ast.kind(node);
    // Labels do not reach into functions, so a function inside `a: ...` may use `a` again.
    if (is_function_boundary(kind)) return;
    if (kind == NodeKind::LabeledStatement && label_text(builder, node) == name) {
      push_semantic_diagnostic_owned(builder, span_of(builder, label),
                                     with_name("Duplicate label '", name, "'"));
      return;
    }
  }
}

void check_duplicate_default_clause(SemanticBuilder& builder, NodeId statement) {
  if (!builder.check_options.has(Check::DuplicateDefaultClause)) return;
  const auto cases = builder.ast.get<payload::SwitchStatement>(statement).cases;
  NodeId first;
  for (const NodeId clause : node_list(builder.ast, cases)) {
    if (builder.ast.kind(clause) != NodeKind::SwitchCase) continue;
    // A clause with a test is a `case`; one without is `default`.
    if (builder.ast.get<payload::SwitchCase>(clause).test) continue;
    // The first default is kept and each later one is reported against it. Three default clauses
    // give two diagnostics, both with a label at the first.
    if (!first) {
      first = clause;
      continue;
    }
    push_semantic_diagnostic(
        builder, span_of(builder, clause), "A switch statement can only have one default clause",
        {.labels =
             make_diagnostic_labels({{"first default defined here", span_of(builder, first)}})});
  }
}

void check_with_in_strict_code(SemanticBuilder& builder, NodeId statement) {
  if (!builder.check_options.has(Check::WithInStrictCode) || !current_scope_is_strict(builder)) {
    return;
  }
  push_semantic_diagnostic(builder, span_of(builder, statement),
                           "'with' statements are not allowed in strict mode");
}

// `in_script` names the item when it stands at the top level of a source that is not a module, and
// `nested` when it stands inside something else. The item must be the current node of the path,
// because its parent decides which of the two applies.
void check_module_item_placement(SemanticBuilder& builder, NodeId item, std::string_view in_script,
                                 std::string_view nested) {
  if (!builder.check_options.has(Check::ImportExportPlacement)) return;
  const NodeId parent = path_parent(builder);
  // With no parent, EmptyStatement stands in as a kind that matches neither test below, so the
  // item is reported as nested.
  const NodeKind kind = parent ? builder.ast.kind(parent) : NodeKind::EmptyStatement;
  if (kind == NodeKind::Program) {
    // TypeScript compiles the imports and exports of a CommonJS source to require and exports.
    if (builder.ast.source_type == ast::SourceType::Module ||
        (builder.ast.source_type == ast::SourceType::CommonJs &&
         ast::is_typescript(builder.ast.lang))) {
      return;
    }
    push_semantic_diagnostic_owned(builder, span_of(builder, item),
                                   with_name("Cannot use ", in_script, " outside a module"));
    return;
  }
  // The body of a TypeScript namespace or module may hold imports and exports of its own, whatever
  // the source type.
  if (kind == NodeKind::TsModuleBlock) return;
  push_semantic_diagnostic_owned(builder, span_of(builder, item),
                                 with_name("", nested, " may only appear at the top level"));
}

void check_export_named_placement(SemanticBuilder& builder, NodeId declaration) {
  check_module_item_placement(builder, declaration, "'export' declaration", "'export' declaration");
  // The attributes are tested here as well, so visit_export_named needs no second call, unlike the
  // walks of `import` and `export *`.
  check_duplicate_import_attribute(
      builder, builder.ast.get<payload::ExportNamedDeclaration>(declaration).attributes);
}

// Called with the exported name, not the local one. `export default` passes "default", so `export
// default 1; export { a as default };` clashes. The check is confined to JavaScript modules,
// outside TypeScript module bodies.
void check_duplicate_export(SemanticBuilder& builder, std::string_view name, NodeId node) {
  if (!builder.check_options.has(Check::DuplicateExport)) return;
  if (builder.ast.source_type != ast::SourceType::Module || ast::is_typescript(builder.ast.lang) ||
      builder.ts_module_depth != 0) {
    return;
  }
  // try_emplace leaves an existing entry alone, so a third export of a name is again labeled
  // against the first. The map lives on the builder and collects names over the whole walk.
  const auto [entry, inserted] = builder.exported_names.try_emplace(Name::of(name), node);
  if (inserted) return;
  const ast::Span first = span_of(builder, entry->second);
  const ast::Span again = span_of(builder, node);
  push_semantic_diagnostic_owned(
      builder, again, with_name("Duplicate export of '", name, "'"),
      {.labels = make_diagnostic_labels(
           {{"first exported here", first}, {"exported again here", again}})});
}

void check_duplicate_import_attribute(SemanticBuilder& builder, ast::ExtraRange attributes) {
  if (!builder.check_options.has(Check::DuplicateImportAttribute) || attributes.empty()) return;
  // The first key of each text, so that a long list is checked in one pass.
  NameMap<NodeId> first_keys;
  for (const NodeId attribute : node_list(builder.ast, attributes)) {
    if (builder.ast.kind(attribute) != NodeKind::ImportAttribute) continue;
    const NodeId key = builder.ast.get<payload::ImportAttribute>(attribute).key;
    const std::optional<std::string_view> text = attribute_key(builder, key);
    if (!text) continue;
    // Identifier and string keys are entered by their text, so `{ type: "json", "type": "json" }`
    // holds one key twice. The entry keeps the first key's node for the label.
    const auto [entry, inserted] = first_keys.try_emplace(Name::of(*text), key);
    if (inserted) continue;
    push_semantic_diagnostic_owned(
        builder, span_of(builder, key), with_name("Duplicate import attribute key '", *text, "'"),
        {.labels = make_diagnostic_labels({{"first used here", span_of(builder, entry->second)}})});
  }
}

// Serves both `export = ...` and `export default <expression>`. It must run after the expression
// has been left and while the export is still the last node of the path, because the parent and
// owner are found by their distance from the end.
void check_ts_export_assignment(SemanticBuilder& builder, NodeId expression) {
  if (!builder.check_options.has(Check::AmbientExportAssignment) ||
      !binding_context_is_ambient(builder.tables)) {
    return;
  }
  const ast::Ast& ast = builder.ast;
  // A name, or a chain of property names after one, is what an ambient export may name.
  for (NodeId node = expression;;) {
    const NodeKind kind = ast.kind(node);
    if (kind == NodeKind::IdentifierReference) return;
    if (kind == NodeKind::ParenthesizedExpression) {
      node = ast.get<payload::ParenthesizedExpression>(node).expression;
    } else if (kind == NodeKind::ChainExpression) {
      node = ast.get<payload::ChainExpression>(node).expression;
    } else if (kind == NodeKind::MemberExpression &&
               !ast.get<payload::MemberExpression>(node).computed &&
               ast.kind(ast.get<payload::MemberExpression>(node).property) ==
                   NodeKind::IdentifierName) {
      node = ast.get<payload::MemberExpression>(node).object;
    } else {
      break;
    }
  }
  // Only where the export is the module's own: at the top level, or in an ambient module or a
  // global augmentation.
  const size_t size = builder.node_path.size();
  if (size < 2) return;
  const NodeId parent = builder.node_path[size - 2];
  bool reported_here = ast.kind(parent) == NodeKind::Program;
  // The third node from the end is the owner of the module block. A module named by a string, as
  // in `declare module "m"`, qualifies; a namespace named by an identifier does not.
  if (!reported_here && ast.kind(parent) == NodeKind::TsModuleBlock && size >= 3) {
    const NodeId owner = builder.node_path[size - 3];
    reported_here =
        ast.kind(owner) == NodeKind::TsGlobalDeclaration ||
        (ast.kind(owner) == NodeKind::TsModuleDeclaration &&
         ast.kind(ast.get<payload::TsModuleDeclaration>(owner).name) == NodeKind::StringLiteral);
  }
  if (!reported_here) return;
  push_semantic_diagnostic(builder, span_of(builder, expression),
                           "The expression of an export assignment must be an identifier or "
                           "qualified name in an ambient context");
}

// Scans the literal's source text rather than its value, since the value no longer shows how a
// character was written. A literal gets at most one diagnostic however many escapes it holds.
void check_string_octal_escape(SemanticBuilder& builder, NodeId literal) {
  if (!builder.check_options.has(Check::OctalEscapeInStrictString) ||
      builder.child_context.meaning == ReferenceMeaning::Type ||
      !current_scope_is_strict(builder)) {
    return;
  }
  const ast::Span span = span_of(builder, literal);
  const std::string_view source = builder.ast.strings.texts().source;
  // The span must lie inside the source before substr is asked for it; otherwise the literal is
  // passed over without a report.
  if (span.end > source.size() || span.start > span.end) return;
  const std::string_view raw = source.substr(span.start, span.size());
  enum class Escape : uint8_t { None, Octal, EightOrNine };
  Escape last = Escape::None;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = raw.find('\\'); i != std::string_view::npos && i + 1 < raw.size();
       i = raw.find('\\', i + 2)) {
    const char next = raw[i + 1];
    if (next >= '1' && next <= '7') {
      last = Escape::Octal;
    } else if (next == '8' || next == '9') {
      // The last offending escape picks the message: `'\1\8'` ends as EightOrNine, `'\8\1'` as
      // Octal.
      last = Escape::EightOrNine;
    } else if (next == '0' && i + 2 < raw.size() && is_digit(raw[i + 2])) {
      last = Escape::Octal;
    }
  }
  if (last == Escape::None) return;
  push_semantic_diagnostic(builder, span,
                           last == Escape::Octal ? "Octal escape sequences are not allowed in "
                                                   "strict mode."
                                                 : "\\8 and \\9 are not allowed in strict mode.",
                           {.help = "Use \\xHH (hex) or \\uHHHH (unicode) escape instead"});
}

}  // namespace zarn::semantic
