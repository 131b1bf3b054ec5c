// Numbers: as they were written, or in the shortest form that has the same value.

#include <charconv>
#include <cmath>
#include <string>

#include "ast/js_number.h"
#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

constexpr size_t kNotFound = std::string::npos;

std::string js_number_text(double value) {
  char buffer[kMaxJsNumberLength];
  return {buffer, write_js_number(buffer, value)};
}

// The same value as an integer without zeros at either end and an exponent: 1500 as 15e2.
std::string with_integer_mantissa(std::string text) {
  int exponent = 0;
  if (const size_t e = text.find('e'); e != kNotFound) {
    exponent = std::stoi(text.substr(e + 1));
    text.resize(e);
  }
  if (const size_t point = text.find('.'); point != kNotFound) {
    text.erase(point, 1);
    exponent -= static_cast<int>(text.size() - point);
  }
  for (; text.ends_with('0'); text.pop_back()) ++exponent;
  return text.erase(0, text.find_first_not_of('0')) + 'e' + std::to_string(exponent);
}

// `value` is finite and not negative.
std::string shortest_number_text(double value, bool minify) {
  // Most numbers are small integers, whose digits are their shortest form unless they end in
  // three zeros or more, which an exponent would shorten, or reach the size where hex may win.
  if (value == std::floor(value) && value < 1e12 && (value < 1000 || std::fmod(value, 1000) != 0)) {
    char digits[16];
    return {digits, std::to_chars(digits, std::end(digits), static_cast<uint64_t>(value)).ptr};
  }
  std::string text = js_number_text(value);
  if (minify && text.starts_with("0.")) text.erase(0, 1);
  if (text.size() <= 3) return text;

  std::erase(text, '+');
  const auto prefer = [&text](std::string candidate) {
    if (candidate.size() < text.size()) text = std::move(candidate);
  };
  prefer(with_integer_mantissa(text));
  if (minify && value >= 1e12 && value < 0x1p64 && value == std::floor(value)) {
    char hex[18] = "0x";
    prefer({hex, std::to_chars(hex + 2, std::end(hex), static_cast<uint64_t>(value), 16).ptr});
  }
  return text;
}

bool is_plain_integer(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return is_decimal_digit(c) || c == '_'; });
}

bool has_source_text(const payload::NumericLiteral& literal) {
  return literal.raw != kNoSourceText && literal.raw.start != literal.raw.end;
}

}  // namespace

void Printer::print_numeric_expression(NodeId node, Precedence level) {
  const auto literal = ast.get<payload::NumericLiteral>(node);
  if (!options.minify && has_source_text(literal)) return write_number(ast.text(literal.raw));
  std::isfinite(literal.value) ? print_number_decimal(literal.value, level)
                               : print_non_finite_number(literal.value, level);
}

// A key can be neither signed nor a division, so such a value is written as the string it names.
void Printer::print_numeric_property_key(NodeId node) {
  const auto literal = ast.get<payload::NumericLiteral>(node);
  const double value = literal.value;
  if (std::isfinite(value) && !std::signbit(value)) {
    return print_numeric_expression(node, Precedence::Comma);
  }
  // A literal that overflows, such as 1e400.
  if (has_source_text(literal) && value > 0) {
    return print_numeric_expression(node, Precedence::Exponent);
  }
  print_string_choosing_quote(std::isfinite(value) ? js_number_text(value)
                              : std::isnan(value)  ? "NaN"
                              : value > 0          ? "Infinity"
                                                   : "-Infinity",
                              false);
}

// As a division, because the names NaN and Infinity can be shadowed.
void Printer::print_non_finite_number(double value, Precedence level) {
  const bool too_loose = needs_parentheses(Precedence::Multiplicative, level);
  if (too_loose && value > 0) return write_number("1e999");
  write_bytes_if(too_loose, "(");
  if (value < 0) write_operator_token(OperatorTokenClass::PrefixOrInfix, "-");
  print_word(std::isnan(value) ? "0" : "1");
  write_bytes(options.minify ? "/0" : " / 0");
  write_bytes_if(too_loose, ")");
}

void Printer::print_number_decimal(double value, Precedence level) {
  const bool parenthesized = std::signbit(value) && needs_parentheses(Precedence::Exponent, level);
  write_bytes_if(parenthesized, "(");
  if (std::signbit(value)) write_operator_token(OperatorTokenClass::PrefixOrInfix, "-");
  write_number(shortest_number_text(std::fabs(value), options.minify));
  write_bytes_if(parenthesized, ")");
}

void Printer::write_number(std::string_view text) {
  write_space_if_needed();
  write_bytes(text);
  if (is_plain_integer(text)) last_integer_end = out.size();
}

void Printer::print_bigint_literal(NodeId node) {
  for (const char c : ast.text(ast.get<payload::BigIntLiteral>(node).digits)) {
    if (c != '_') out.push(c);
  }
  write_bytes("n");
}

}  // namespace zarn::codegen
