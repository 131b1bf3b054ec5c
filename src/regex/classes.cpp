// Character classes: class ranges without the v flag (with the Annex B relaxations outside Unicode
// mode), and class-set expressions with it: unions, intersections, subtractions, nested classes
// and \q{...}.
//
// Classes nest only with the v flag, and without a bound; the open classes are kept in a list
// rather than on the call stack.

#include <vector>

#include "ast/unicode.h"
#include "regex/pattern_reader.h"

namespace zarn::regex {
namespace {

// What a class atom stands for without the v flag: a character, by its first and last UTF-16
// unit in Annex B mode, where a character beyond U+FFFF is two, and by its code point twice in
// Unicode mode; or a class escape, which has no single value.
struct ClassAtom {
  bool is_character;
  char32_t first;
  char32_t last;
};

constexpr ClassAtom kClassEscape{false, 0, 0};

ClassAtom character_atom(const PatternReader& reader, char32_t c) {
  if (reader.mode().unicode || c <= 0xFFFF) return {true, c, c};
  return {true, 0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
}

// "\c" in a class, from the 'c'.
std::optional<ClassAtom> read_class_control_escape(PatternReader& reader) {
  const char32_t next = reader.byte_ahead(1);
  const bool annex_b = !reader.mode().unicode;
  if (ast::is_ascii_letter(next) || (annex_b && (ast::is_decimal_digit(next) || next == '_'))) {
    reader.skip(2);
    return ClassAtom{true, next % 32, next % 32};
  }
  // Annex B: the backslash stands for itself, and the 'c' is the next atom.
  if (annex_b) return ClassAtom{true, '\\', '\\'};
  return std::nullopt;
}

std::optional<ClassAtom> read_class_atom(PatternReader& reader) {
  const char32_t c = reader.peek();
  if (c != '\\') {
    if (ast::is_line_terminator(c)) return std::nullopt;
    reader.advance();
    return character_atom(reader, c);
  }
  reader.skip(1);
  switch (reader.peek()) {
    case 'b': reader.skip(1); return ClassAtom{true, '\b', '\b'};
    case '-': reader.skip(1); return ClassAtom{true, '-', '-'};
    case 'c': return read_class_control_escape(reader);
    case 'd':
    case 'D':
    case 's':
    case 'S':
    case 'w':
    case 'W': reader.skip(1); return kClassEscape;
    case 'p':
    case 'P':
      if (reader.mode().unicode) {
        if (!read_class_escape(reader)) return std::nullopt;
        return kClassEscape;
      }
      break;
  }
  const std::optional<char32_t> value = read_character_escape(reader);
  if (!value) return std::nullopt;
  return character_atom(reader, *value);
}

// Class ranges up to and with the closing ']'.
bool read_class_ranges(PatternReader& reader) {
  // The trail unit of a character beyond U+FFFF that ended a range, in Annex B mode: the next atom.
  std::optional<char32_t> pending_unit;
  for (;;) {
    ClassAtom a;
    if (pending_unit) {
      a = {true, *pending_unit, *pending_unit};
      pending_unit.reset();
    } else {
      if (reader.peek() == kEnd) return false;
      if (reader.eat(']')) return true;
      const std::optional<ClassAtom> atom = read_class_atom(reader);
      if (!atom) return false;
      a = *atom;
    }
    if (!reader.eat('-')) continue;
    if (reader.peek() == kEnd) return false;
    if (reader.eat(']')) return true;
    const std::optional<ClassAtom> b = read_class_atom(reader);
    if (!b) return false;
    if (!a.is_character || !b->is_character) {
      // A range needs a character at each end; Annex B reads a class escape, the '-' and the
      // other atom side by side.
      if (reader.mode().unicode) return false;
    } else if (b->first < a.last) {
      return false;
    }
    if (b->is_character && b->first != b->last) pending_unit = b->last;
  }
}

// An operand of a class-set expression: a single character, or a set (a nested class, a class
// escape or \q{...}).
struct SetOperand {
  // The character when the operand is one; it may begin a range.
  std::optional<char32_t> character;
  bool may_contain_strings;
};

bool is_class_set_syntax_character(char32_t c) {
  return std::u32string_view(U"()[]{}/-\\|").find(c) != std::u32string_view::npos;
}

// The characters that, doubled, are reserved for future operators.
bool is_class_set_reserved_double_punctuator(char32_t c) {
  return std::u32string_view(U"&!#$%*+,.:;<=>?@^`~").find(c) != std::u32string_view::npos;
}

// The punctuators that an escape may give as themselves.
bool is_class_set_reserved_punctuator(char32_t c) {
  return std::u32string_view(U"&-!#%,:;<=>@`~").find(c) != std::u32string_view::npos;
}

std::optional<char32_t> read_class_set_character(PatternReader& reader) {
  const char32_t c = reader.peek();
  if (c == '\\') {
    reader.skip(1);
    const char32_t escaped = reader.peek();
    if (escaped == 'b') {
      reader.skip(1);
      return '\b';
    }
    if (is_class_set_reserved_punctuator(escaped)) {
      reader.skip(1);
      return escaped;
    }
    return read_character_escape(reader);
  }
  if (c == kEnd || is_class_set_syntax_character(c) || ast::is_line_terminator(c)) {
    return std::nullopt;
  }
  if (is_class_set_reserved_double_punctuator(c) && reader.byte_ahead(1) == c) return std::nullopt;
  reader.advance();
  return c;
}

// "\q{...}", after the '{': class strings between '|'s up to the '}'. It may contain strings when a
// class string is not one character long.
std::optional<bool> read_class_string_disjunction(PatternReader& reader) {
  bool may_contain_strings = false;
  size_t length = 0;
  for (;;) {
    const char32_t c = reader.peek();
    if (c == '|' || c == '}') {
      reader.skip(1);
      may_contain_strings |= length != 1;
      if (c == '}') return may_contain_strings;
      length = 0;
      continue;
    }
    if (!read_class_set_character(reader)) return std::nullopt;
    ++length;
  }
}

std::optional<SetOperand> read_set_operand(PatternReader& reader) {
  if (reader.eat("\\q{")) {
    const std::optional<bool> strings = read_class_string_disjunction(reader);
    if (!strings) return std::nullopt;
    return SetOperand{std::nullopt, *strings};
  }
  if (reader.peek() == '\\' &&
      std::string_view("dDsSwWpP").find(static_cast<char>(reader.byte_ahead(1))) !=
          std::string_view::npos) {
    reader.skip(1);
    const std::optional<bool> strings = read_class_escape(reader);
    if (!strings) return std::nullopt;
    return SetOperand{std::nullopt, *strings};
  }
  const std::optional<char32_t> c = read_class_set_character(reader);
  if (!c) return std::nullopt;
  return SetOperand{c, false};
}

// One class of a class-set expression, open at the current position.
struct OpenClass {
  enum class Form : uint8_t { kFirstOperand, kUnion, kIntersection, kSubtraction };

  bool negated;
  Form form = Form::kFirstOperand;
  bool may_contain_strings = false;
};

enum class Next : uint8_t { kInvalid, kOperand, kClosed };

// After a union member: the class closes, or another member follows.
Next after_union_member(PatternReader& reader) {
  if (reader.eat(']')) return Next::kClosed;
  return reader.peek() == kEnd ? Next::kInvalid : Next::kOperand;
}

// After an operand of an intersection or a subtraction: the class closes, or the same operator
// follows; "&&&" is reserved.
Next after_operator_operand(PatternReader& reader, std::string_view op) {
  if (reader.eat(']')) return Next::kClosed;
  if (!reader.eat(op)) return Next::kInvalid;
  return op == "&&" && reader.looking_at("&") ? Next::kInvalid : Next::kOperand;
}

// A single character followed by '-', but not by "--", begins a range.
bool begins_range(const PatternReader& reader, const SetOperand& operand) {
  return operand.character && reader.looking_at("-") && !reader.looking_at("--");
}

// Takes an operand into the innermost open class, with the operator or ']' that follows it.
Next take_operand(PatternReader& reader, OpenClass& open, const SetOperand& operand) {
  using Form = OpenClass::Form;
  switch (open.form) {
    case Form::kFirstOperand:
      if (!begins_range(reader, operand)) {
        open.may_contain_strings = operand.may_contain_strings;
        if (reader.looking_at("&&")) {
          open.form = Form::kIntersection;
          return after_operator_operand(reader, "&&");
        }
        if (reader.looking_at("--")) {
          open.form = Form::kSubtraction;
          return after_operator_operand(reader, "--");
        }
      }
      open.form = Form::kUnion;
      [[fallthrough]];
    case Form::kUnion:
      open.may_contain_strings |= operand.may_contain_strings;
      if (begins_range(reader, operand)) {
        reader.skip(1);
        const std::optional<char32_t> last = read_class_set_character(reader);
        if (!last || *last < *operand.character) return Next::kInvalid;
        // A range is a union member only: "&&" or "--" after it fails as the next member.
      }
      return after_union_member(reader);
    case Form::kIntersection:
      open.may_contain_strings &= operand.may_contain_strings;
      return after_operator_operand(reader, "&&");
    case Form::kSubtraction: return after_operator_operand(reader, "--");
  }
  return Next::kInvalid;
}

// A class-set expression up to and with the closing ']' of its class, and those of the classes
// nested in it. The class may contain strings only where it is not negated.
bool read_class_set_expression(PatternReader& reader, bool negated) {
  std::vector<OpenClass> open{{negated}};
  for (;;) {
    // The innermost open class wants an operand.
    SetOperand operand;
    if (reader.eat('[')) {
      const bool nested_negated = reader.eat('^');
      if (!reader.eat(']')) {
        open.push_back({nested_negated});
        continue;
      }
      operand = {std::nullopt, false};
    } else if (const std::optional<SetOperand> read = read_set_operand(reader)) {
      operand = *read;
    } else {
      return false;
    }
    // Closing a class gives its enclosing class an operand.
    for (;;) {
      const Next next = take_operand(reader, open.back(), operand);
      if (next == Next::kInvalid) return false;
      if (next == Next::kOperand) break;
      const OpenClass closed = open.back();
      if (closed.negated && closed.may_contain_strings) return false;
      open.pop_back();
      if (open.empty()) return true;
      operand = {std::nullopt, closed.may_contain_strings};
    }
  }
}

}  // namespace

bool read_class(PatternReader& reader) {
  reader.skip(1);
  const bool negated = reader.eat('^');
  if (reader.eat(']')) return true;
  return reader.mode().unicode_sets ? read_class_set_expression(reader, negated)
                                    : read_class_ranges(reader);
}

}  // namespace zarn::regex
