// Strings, templates and names, written from their values: the choice of quote and the escapes.

#include <algorithm>

#include "ast/utf8.h"
#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// The quote that needs the fewest escapes; in a tie the double quote, and the backtick last.
char choose_quote(std::string_view text, bool allow_backtick) {
  if (text.find('"') == std::string_view::npos) return '"';
  const auto singles = std::ranges::count(text, '\'');
  const auto doubles = std::ranges::count(text, '"');
  if (allow_backtick) {
    auto template_escapes = std::ranges::count(text, '`');
    for (size_t at = text.find("${"); at != std::string_view::npos; at = text.find("${", at + 2)) {
      ++template_escapes;
    }
    if (template_escapes < std::min(singles, doubles)) return '`';
  }
  return singles < doubles ? '\'' : '"';
}

// The escape of the character `c` at `at`, when it has a fixed one. Empty otherwise.
std::string_view fixed_escape(char32_t c, std::string_view text, size_t at, char quote) {
  const char next = at + 1 < text.size() ? text[at + 1] : '\0';
  switch (c) {
    // Followed by a digit, "\0" would be a legacy octal escape.
    case 0: return is_decimal_digit(next) ? "\\x00" : "\\0";
    case 0x07: return "\\x07";
    case '\b': return "\\b";
    case '\n': return quote == '`' ? "" : "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case 0x1B: return "\\x1B";
    case '\\': return "\\\\";
    case '$': return quote == '`' && next == '{' ? "\\$" : "";
    default: return "";
  }
}

}  // namespace

void Printer::print_string_choosing_quote(std::string_view text, bool allow_backtick) {
  const char quote = choose_quote(text, allow_backtick && options.minify);
  out.push(quote);
  write_escaped_text(text, quote);
  out.push(quote);
}

// What stands between the quotes.
void Printer::write_escaped_text(std::string_view text, char quote) {
  const auto quote_byte = static_cast<uint8_t>(quote);
  const uint8_t dollar = quote == '`' ? '$' : quote_byte;
  const uint8_t slash = options.escape_script ? '/' : quote_byte;
  // A tab stands for itself, so it goes with the run; line breaks and backslashes, which strings
  // of code are full of, are escaped here rather than as characters of any kind.
  const bool escapes_line_breaks = quote != '`';
  for (size_t at = 0; at < text.size();) {
    const size_t stop = find_byte(text, at, [=](ByteBlock b) {
      return ~(in_range(b, 0x20, 0x7E) | (b == '\t')) | (b == '\\') | (b == quote_byte) |
             (b == dollar) | (b == slash);
    });
    write_source_text(text.substr(at, stop - at));
    if (stop == text.size()) return;
    if (text[stop] == '\\') {
      write_bytes("\\\\");
      at = stop + 1;
    } else if (text[stop] == '\n' && escapes_line_breaks) {
      write_bytes("\\n");
      at = stop + 1;
    } else {
      at = stop + write_escaped_char(text, stop, quote);
    }
  }
}

// Writes the character at `at`, escaped if it must be, and returns its length.
size_t Printer::write_escaped_char(std::string_view text, size_t at, char quote) {
  const auto [c, length] = decode_wtf8_at(text, at).value_or(kReplacementChar);
  const bool always_escaped = c == 0x2028 || c == 0x2029 || c == 0xFEFF || is_surrogate(c);
  if (const std::string_view escape = fixed_escape(c, text, at, quote); !escape.empty()) {
    write_bytes(escape);
  } else if (always_escaped || (options.ascii_only && c >= 0x7F)) {
    c < 0x100 ? write_hex_escape("\\x", c, 2) : write_unicode_escape(c);
  } else {
    const bool closes_script =
        c == '/' && at > 0 && text[at - 1] == '<' && starts_with_script_word(text.substr(at + 1));
    write_bytes_if(text[at] == quote || closes_script, "\\");
    write_bytes(text.substr(at, length));
  }
  return length;
}

void Printer::write_hex_escape(std::string_view prefix, char32_t value, int digits) {
  write_bytes(prefix);
  while (digits-- > 0) out.push("0123456789ABCDEF"[value >> 4 * digits & 0xF]);
}

void Printer::write_unicode_escape(char32_t c) {
  if (c <= 0xFFFF) return write_hex_escape("\\u", c, 4);
  write_hex_escape("\\u{", c, c < 0x100000 ? 5 : 6);
  write_bytes("}");
}

void Printer::print_ascii_escaped_word(std::string_view word) {
  write_space_if_needed();
  for (size_t at = 0;;) {
    const size_t stop = find_non_ascii(word, at);
    write_bytes(word.substr(at, stop - at));
    if (stop == word.size()) return;
    const auto [c, length] = decode_utf8_char_at(word, stop);
    write_unicode_escape(c);
    // A word after the closing brace would continue this one.
    if (c > 0xFFFF) forced_space_at = out.size();
    at = stop + length;
  }
}

// A tag function sees the raw texts, so `raw_only` leaves them exactly as they were written.
void Printer::print_template_literal(NodeId node, bool raw_only) {
  const auto literal = ast.get<payload::TemplateLiteral>(node);
  const NodeList quasis = ast.list(literal.quasis);
  const NodeList expressions = ast.list(literal.expressions);
  if (quasis.size() != expressions.size() + 1) ast.misplaced(node);

  if (!raw_only) map_start(node);
  write_bytes("`");
  for (uint32_t i = 0; i < quasis.size(); ++i) {
    const auto quasi = ast.get<payload::TemplateElement>(quasis[i]);
    const std::string_view raw = ast.text(quasi.raw);
    if (raw_only) {
      write_bytes(raw);
    } else if (options.minify || options.ascii_only || raw.empty()) {
      write_escaped_text(quasi.cooked_absent ? raw : ast.text(quasi.cooked), '`');
    } else {
      write_raw_text(raw);
    }
    if (i == expressions.size()) break;
    write_bytes("${");
    print_bracketed_expression(expressions[i]);
    mark_source_position(std::max(ast.span(quasis[i + 1]).start, 1u) - 1);
    write_bytes("}");
  }
  write_bytes("`");
}

}  // namespace zarn::codegen
