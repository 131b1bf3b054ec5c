/*
 * Writes a node by recursing over its fields, and reads text back by recursive descent straight
 * into an Ast. Both directions take a kind's fields from node_layout and ask unnamed_field which
 * of them goes without its name, so a change to that choice alters what is written and what is
 * accepted together. The reader keeps one cursor into the text and pushes children before the node
 * that holds them. build_program adds the statement wrappers and the root on top.
 */
#include "support/ast_text.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "ast/statement_category.h"
#include "support/fields.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// The field that is written without its name: the only one, raw texts aside, unless it is a flag.
const FieldLayout* unnamed_field(NodeKind kind) {
  const FieldLayout* found = nullptr;
  for (const FieldLayout& field : node_layout(kind)) {
    if (field.type == FieldType::RawText) continue;
    // A flag gives null even when it is the only field, because its text is already its name.
    if (found || field.type == FieldType::Flag) return nullptr;
    found = &field;
  }
  return found;
}

std::string quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string dump_list(const AstView& view, ExtraRange range, DumpOptions options) {
  std::string text;
  for (const NodeId item : view.list(range)) {
    // Holes keep their place: three items with the middle one absent give `a _ b`.
    text += text.empty() ? "" : " ";
    text += item ? dump_node(view, item, options) : "_";
  }
  return text;
}

// Empty for what is left out.
std::string dump_value(const AstView& view, NodeId node, const FieldLayout& field,
                       DumpOptions options) {
  switch (field.type) {
    case FieldType::Node:
    case FieldType::OptionalNode: {
      const auto child = read_field<NodeId>(view, node, field);
      // An empty result makes dump_node drop the field together with its name.
      return child ? dump_node(view, child, options) : "";
    }
    case FieldType::List:
    case FieldType::SparseList: {
      const auto range = read_field<ExtraRange>(view, node, field);
      return range.empty() ? "" : '[' + dump_list(view, range, options) + ']';
    }
    case FieldType::RawText:
      if (!options.raw_texts) return "";
      [[fallthrough]];
    case FieldType::Text: {
      std::string text = quoted(view.text(read_field<StrId>(view, node, field)));
      // With raw texts off, 1_000 and 1000 have to give the same dump.
      if (view.kind(node) == NodeKind::BigIntLiteral && !options.raw_texts) std::erase(text, '_');
      return text;
    }
    case FieldType::Number: {
      char text[32];
      // The shortest digits that read back as the same double, so 1.0 is written as 1; 32
      // characters hold the longest of them.
      return {text, std::to_chars(text, std::end(text), read_field<double>(view, node, field)).ptr};
    }
    case FieldType::Flag:
      return read_field<uint8_t>(view, node, field) ? std::string(field.name) : "";
    // The remaining types are enums kept in one byte that indexes their table of spellings. A
    // value past the end of the table counts as unset and is left out.
    default: {
      const auto value = read_field<uint8_t>(view, node, field);
      return value < enum_texts(field.type).size() ? quoted(enum_texts(field.type)[value]) : "";
    }
  }
}

class TreeReader {
 public:
  TreeReader(Ast& ast, std::string_view text) : ast_(ast), rest_(text) {}

  // The nodes up to a ']' or the end.
  std::vector<NodeId> read_nodes() {
    // The failed test for `]` has already skipped blanks, so blanks at the end of the text do not
    // start another node.
    std::vector<NodeId> nodes;
    while (!eat(']') && !rest_.empty()) nodes.push_back(eat('_') ? NodeId{} : read_node());
    return nodes;
  }

 private:
  // Skips blanks even when it then returns false; read_word relies on this to start at the word
  // itself.
  bool eat(char c) {
    while (rest_.starts_with(' ') || rest_.starts_with('\n')) rest_.remove_prefix(1);
    if (!rest_.starts_with(c)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // Leaves the stop character unread. Without one, it takes all that is left.
  std::string_view read_until(std::string_view stops) {
    const std::string_view word = rest_.substr(0, rest_.find_first_of(stops));
    rest_.remove_prefix(word.size());
    return word;
  }

  std::string_view read_word() { return read_until(" \n=()[]"); }

  std::string_view read_quoted() {
    eat('"');
    const std::string_view text = read_until("\"");
    eat('"');
    return text;
  }

  // The position in the table is the enum's value, so these tables must keep the order of their
  // enums. A misspelt name throws instead of building a wrong tree.
  static size_t index_of(std::string_view name, const auto& range, auto projection) {
    const auto found = std::ranges::find(range, name, projection);
    if (found == std::end(range)) throw std::invalid_argument("unknown name: " + std::string(name));
    return found - std::begin(range);
  }

  NodeId read_node() {
    if (!eat('(')) {
      return ast_.push({}, payload::IdentifierReference{ast_.strings.intern_string(read_word())});
    }
    const auto kind = static_cast<NodeKind>(index_of(read_word(), kNodeKindNames, std::identity()));
    const std::span<const FieldLayout> layout = node_layout(kind);
    NodePayload payload;
    std::vector<uint32_t> record(record_words(kind));
    // A field lives either in the payload's own words or in a record that goes to extra_data;
    // `place` hides which.
    const auto place = [&](const FieldLayout& field) {
      return reinterpret_cast<char*>(field.in_record ? record.data() : payload.words.data()) +
             field.offset;
    };

    // Absent values go in first, so that a field given in the text overwrites them.
    for (const FieldLayout& field : layout) {
      if (field.type == FieldType::OptionalNode) store(place(field), NodeId{});
      if (field.type == FieldType::ImportPhase) store(place(field), kNoImportPhase);
    }
    // Only the first pass can have the unnamed field; later ones read a name. In `(NumericLiteral
    // 1)` the 1 is read at once, while BinaryExpression has several fields and starts with the
    // name `left`. Text that ends before the `)` reaches an empty name, which index_of rejects, so
    // the loop ends.
    for (const FieldLayout* field = unnamed_field(kind); !eat(')'); field = nullptr) {
      if (!field) field = &layout[index_of(read_word(), layout, &FieldLayout::name)];
      // Optional, because flags and the unnamed field have no `=`.
      eat('=');
      read_value(field->type, place(*field));
    }
    // Taken only after the fields are read: nested nodes and lists append to extra_data too, and
    // would make an earlier index stale.
    if (!record.empty()) payload.words[kRecordIndexWord] = ast_.extra_data.size();
    ast_.extra_data.append(record);
    return ast_.nodes.push_node({}, kind, payload);
  }

  // The type of the value decides how many bytes are written, so it must be the type that
  // read_field uses for that field.
  static void store(char* place, auto value) { std::memcpy(place, &value, sizeof value); }

  void read_value(FieldType type, char* place) {
    switch (type) {
      case FieldType::Node:
      case FieldType::OptionalNode: return store(place, read_node());
      case FieldType::List:
      case FieldType::SparseList:
        eat('[');
        // The items are read in full before the list is pushed, so inner lists land ahead of it
        // and its own items stay together.
        return store(place, ast_.push_extra_data_list(read_nodes()));
      case FieldType::Text:
      case FieldType::RawText: return store(place, ast_.strings.intern_string(read_quoted()));
      case FieldType::Number: return store(place, std::stod(std::string(read_word())));
      case FieldType::Flag: return store(place, true);
      default:
        store(place,
              static_cast<uint8_t>(index_of(read_quoted(), enum_texts(type), std::identity())));
    }
  }

  Ast& ast_;
  std::string_view rest_;
};

}  // namespace

std::string dump_node(const AstView& view, NodeId node, DumpOptions options) {
  const NodeKind kind = view.kind(node);
  const Span span = view.span(node);
  const std::string at =
      options.spans ? '@' + std::to_string(span.start) + '-' + std::to_string(span.end) : "";
  if (kind == NodeKind::IdentifierReference) return std::string(view.ast_string_text(node)) + at;

  std::string text = '(' + std::string(fmt_node_kind(kind)) + at;
  for (const FieldLayout& field : node_layout(kind)) {
    const std::string value = dump_value(view, node, field, options);
    if (value.empty()) continue;
    text += ' ';
    // Comparing addresses works because both point into the same layout table.
    if (&field != unnamed_field(kind) && field.type != FieldType::Flag) {
      text.append(field.name).push_back('=');
    }
    text += value;
  }
  return text + ')';
}

std::string dump_program(const AstView& view, DumpOptions options) {
  const auto program = view.get<payload::Program>(view.root());
  std::string text = program.hashbang ? dump_node(view, program.hashbang, options) : "";
  for (const ExtraRange list : {program.directives, program.statements}) {
    // A space goes only between two parts that have text, so a program of statements alone does
    // not start with one.
    if (!text.empty() && !list.empty()) text += ' ';
    text += dump_list(view, list, options);
  }
  return text;
}

void build_program(Ast& ast, std::string_view text) {
  std::vector<NodeId> statements = TreeReader(ast, text).read_nodes();
  for (NodeId& node : statements) {
    // `a` becomes an ExpressionStatement around `a`; a node that is a statement already stays as
    // it is.
    if (statement_category(ast.kind(node)) == StatementCategory::None) {
      node = ast.push({}, payload::ExpressionStatement{node});
    }
  }
  ast.root = ast.push({}, payload::Program{.statements = ast.push_extra_data_list(statements)});
}

}  // namespace zarn::testing
