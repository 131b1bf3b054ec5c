/*
 * Builds the messages of semantic errors and appends them to the builder's list. The reporting
 * functions make the text, passing names through lossy_utf8, and hand it with labels and help to
 * push_diagnostic, which sets the severity and grows the list. Reports that start from node ids
 * get their spans from node_span, which stops on an id outside the tree. Nothing here drops
 * duplicates, so a caller that reports twice gets two entries.
 */
#include "semantic/diagnostics.h"

#include <utility>

#include "allocator/failure.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;

// The length of the well-formed UTF-8 sequence at `offset`, or of its maximal subpart (the
// longest prefix that some well-formed sequence starts with) as a negative number; -1 for a byte
// that starts none.
int sequence_length(std::string_view text, size_t offset) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(offset);
  if (lead < 0x80) return 1;
  int length;
  // These bound the second byte and are narrowed for leads whose full range would admit overlong
  // forms, surrogates or values past U+10FFFF. After E0, a second byte of 80 would spell a value
  // below U+0800, so the range starts at A0.
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // No surrogates.
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes, C0, C1 and F5 to FF begin no well-formed sequence.
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    // The bytes before i were accepted, so -i counts them with the lead: F0 9F 98 followed by 'A'
    // fails at i = 3 and gives -3, which leaves the 'A' for the next call.
    if (offset + i >= text.size()) return -i;
    const uint8_t next = byte(offset + i);
    const bool in_range = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    if (!in_range) return -i;
  }
  return length;
}

void push_diagnostic(SemanticBuilder& builder, ast::Span span, std::string message,
                     DiagnosticExtras extras) {
  auto& list = builder.diagnostics;
  // Capacity runs 4, 8, 16 and so on. Growing moves the elements, so a reference to an earlier
  // diagnostic may not survive a push.
  if (list.size() == list.capacity()) list.reserve(list.empty() ? 4 : list.capacity() * 2);
  list.push_back({std::move(extras.labels), std::move(message), std::move(extras.help), span,
                  ast::Severity::Error});
}

ast::Span node_span(const SemanticBuilder& builder, NodeId node) {
  if (node.index >= builder.ast.nodes.size()) fatal("index out of bounds");
  return builder.ast.span(node);
}

}  // namespace

void push_semantic_diagnostic(SemanticBuilder& builder, ast::Span span, std::string_view message,
                              DiagnosticExtras extras) {
  push_diagnostic(builder, span, std::string(message), std::move(extras));
}

void push_semantic_diagnostic_owned(SemanticBuilder& builder, ast::Span span, std::string message,
                                    DiagnosticExtras extras) {
  push_diagnostic(builder, span, std::move(message), std::move(extras));
}

std::vector<ast::DiagnosticLabel> make_diagnostic_labels(
    std::initializer_list<LabelEntry> entries) {
  std::vector<ast::DiagnosticLabel> labels;
  labels.reserve(entries.size());
  // Each label copies its text, so the entries' views need to last only for this call.
  for (const LabelEntry& entry : entries) labels.push_back({std::string(entry.text), entry.span});
  return labels;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t offset = 0;
  while (offset < bytes.size()) {
    const int length = sequence_length(bytes, offset);
    if (length > 0) {
      text.append(bytes.substr(offset, length));
      offset += length;
    } else {
      text.append("\xEF\xBF\xBD");
      // A negative length is -1 or lower, so at least one byte is consumed and the loop ends.
      offset += -length;
    }
  }
  return text;
}

std::string format_with_name(std::string_view format, std::string_view name) {
  // The format is searched once, before the name goes in, so a "{}" inside the name stays as it
  // is. In "Export '{}' is not defined" the hole is at 8 and the rest resumes at 10. Without a
  // hole the name is dropped.
  const size_t hole = format.find("{}");
  if (hole == std::string_view::npos) return std::string(format);
  std::string text(format.substr(0, hole));
  text += lossy_utf8(name);
  text += format.substr(hole + 2);
  return text;
}

std::string_view node_name_text(const ast::Ast& ast, NodeId node) {
  switch (ast.kind(node)) {
    case NodeKind::StringLiteral:
      return ast.strings.string_pool_get(ast.get<ast::payload::StringLiteral>(node).value);
    case NodeKind::IdentifierReference:
      return ast.strings.string_pool_get(ast.get<ast::payload::IdentifierReference>(node).name);
    case NodeKind::IdentifierName:
      return ast.strings.string_pool_get(ast.get<ast::payload::IdentifierName>(node).name);
    default: return {};
  }
}

std::string_view redeclaration_kind_word(SymbolFlags flags) {
  using namespace symbol_flags;
  struct Word {
    SymbolFlags bits;
    std::string_view word;
  };
  // The first row whose bits the flags share names the declaration.
  static constexpr Word kWords[] = {
      {kFunction, "function"},
      {kClass, "class"},
      {kEnum | kConstEnum, "enum"},
      {kValueNamespace | kNamespace, "namespace"},
      {kInterface, "interface"},
      {kTypeAlias, "type alias"},
      {kTypeImport, "type import"},
      {kImport, "import"},
      {kGlobalExportAlias, "global export alias"},
      {kParameter, "parameter"},
      {kCatchParameter, "catch parameter"},
      {kTypeParameter, "type parameter"},
      {kEnumMember, "enum member"},
  };
  // Row order decides for merged symbols: flags holding both kClass and kInterface give "class".
  // Flags that match no row, 0 included, fall through to "variable".
  for (const Word& row : kWords) {
    if (flags & row.bits) return row.word;
  }
  return "variable";
}

void report_redeclaration(SemanticBuilder& builder, std::string_view name, NodeId redeclared,
                          NodeId first, SymbolFlags first_flags) {
  const ast::Span redeclared_span = node_span(builder, redeclared);
  const ast::Span first_span = node_span(builder, first);
  const std::string shown = lossy_utf8(name);
  const std::string_view kind = redeclaration_kind_word(first_flags);
  // front() needs a non-empty word, which the table and its fallback provide. The words are lower
  // case, so lower-case vowels suffice: "an enum", "a class".
  const bool vowel = std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
  DiagnosticExtras extras;
  extras.labels.push_back({"'" + shown + "' was first declared as " + (vowel ? "an " : "a ") +
                               std::string(kind) + " here",
                           first_span});
  extras.labels.push_back({"cannot be redeclared here", redeclared_span});
  extras.help = "Consider removing or renaming this declaration of '" + shown + "'";
  // The main span is the later declaration; the earlier one appears only through its label.
  push_diagnostic(builder, redeclared_span, "Identifier '" + shown + "' has already been declared",
                  std::move(extras));
}

void report_export_not_defined(SemanticBuilder& builder, std::string_view name, NodeId specifier) {
  push_diagnostic(builder, node_span(builder, specifier),
                  format_with_name("Export '{}' is not defined", name), {});
}

}  // namespace zarn::semantic
