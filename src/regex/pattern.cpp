// The pattern grammar: disjunctions, alternatives and terms, assertions and lookarounds,
// quantifiers, groups with names and modifiers, and back references, with the Annex B forms
// outside Unicode mode.
//
// Groups nest without a bound, so the grammar keeps the open groups in the reader's list of
// disjunctions instead of recursing: a group opens as a term and closes at its ')', where its
// quantifier is read.

#include <algorithm>
#include <limits>

#include "ast/unicode.h"
#include "regex/pattern_reader.h"

namespace zarn::regex {
namespace {

enum class Term : uint8_t {
  kInvalid,
  // A group or lookaround opened: its body comes next.
  kOpened,
  // An assertion, or a lookaround where it takes no quantifier.
  kFixed,
  kQuantifiable,
};

enum class BracedQuantifier : uint8_t { kNone, kValid, kReversed };

// Compares two runs of decimal digits by the numbers they spell, however long they are.
int compare_decimal_strings(std::string_view a, std::string_view b) {
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

size_t digits_from(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && ast::is_decimal_digit(text[end])) ++end;
  return end - at;
}

// "{n}", "{n,}" or "{n,m}" at `at`, which holds the '{'; `end` is set after the '}'.
BracedQuantifier braced_quantifier_at(std::string_view text, size_t at, size_t& end) {
  const size_t low_at = at + 1;
  const size_t low = digits_from(text, low_at);
  if (low == 0) return BracedQuantifier::kNone;
  size_t next = low_at + low;
  if (next < text.size() && text[next] == '}') {
    end = next + 1;
    return BracedQuantifier::kValid;
  }
  if (next == text.size() || text[next] != ',') return BracedQuantifier::kNone;
  const size_t high_at = next + 1;
  const size_t high = digits_from(text, high_at);
  next = high_at + high;
  if (next == text.size() || text[next] != '}') return BracedQuantifier::kNone;
  end = next + 1;
  if (high == 0) return BracedQuantifier::kValid;
  const bool reversed =
      compare_decimal_strings(text.substr(low_at, low), text.substr(high_at, high)) > 0;
  return reversed ? BracedQuantifier::kReversed : BracedQuantifier::kValid;
}

// A group name's characters, each written as itself or as a \u escape by the Unicode-mode rules.
// The name ends before the first that may not stand there; empty when the first may not.
std::string read_group_name(PatternReader& reader) {
  std::string name;
  for (;;) {
    const size_t start = reader.position();
    char32_t c = reader.peek();
    if (c == '\\') {
      reader.skip(1);
      const std::optional<char32_t> escaped =
          reader.eat('u') ? read_unicode_escape(reader) : std::nullopt;
      c = escaped.value_or(kEnd);
    } else if (c != kEnd) {
      reader.advance();
    }
    const bool allowed = c != kEnd && !ast::is_surrogate(c) &&
                         (name.empty() ? ast::is_identifier_start(c) : ast::is_identifier_part(c));
    if (!allowed) {
      reader.move_to(start);
      return name;
    }
    ast::push_code_point_wtf8(name, c);
  }
}

// "<name>", which \k and named groups share.
std::optional<std::string> read_bracketed_group_name(PatternReader& reader) {
  if (!reader.eat('<')) return std::nullopt;
  std::string name = read_group_name(reader);
  if (name.empty() || !reader.eat('>')) return std::nullopt;
  return name;
}

// The letters i, m and s, each at most once; a bit for each.
std::optional<unsigned> read_modifiers(PatternReader& reader) {
  unsigned seen = 0;
  for (;;) {
    const size_t letter = std::string_view("ims").find(static_cast<char>(reader.byte_ahead(0)));
    if (letter == std::string_view::npos) return seen;
    if (seen & 1u << letter) return std::nullopt;
    seen |= 1u << letter;
    reader.skip(1);
  }
}

// After "(?" where no lookaround, name or ':' follows: "(?ims-ims:".
bool read_modifiers_group_head(PatternReader& reader) {
  const std::optional<unsigned> added = read_modifiers(reader);
  std::optional<unsigned> removed = 0;
  if (reader.eat('-')) removed = read_modifiers(reader);
  return added && removed && reader.eat(':') && (*added & *removed) == 0 &&
         (*added | *removed) != 0;
}

// From '(' to the start of the group's body.
Term open_group(PatternReader& reader) {
  reader.skip(1);
  if (!reader.eat('?')) {
    if (!reader.count_capturing_group()) return Term::kInvalid;
  } else if (reader.looking_at("<")) {
    std::optional<std::string> name = read_bracketed_group_name(reader);
    if (!name || !reader.count_capturing_group()) return Term::kInvalid;
    reader.define_group_name(std::move(*name));
  } else if (!reader.eat(':') && !read_modifiers_group_head(reader)) {
    return Term::kInvalid;
  }
  reader.open_disjunction(true);
  return Term::kOpened;
}

// A decimal back reference, from its first digit.
void read_back_reference(PatternReader& reader) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t number = 0;
  for (char32_t c; ast::is_decimal_digit(c = reader.peek()); reader.skip(1)) {
    const uint64_t digit = c - '0';
    number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
  }
  reader.refer_to_group_number(number);
}

// From the backslash of an escape at atom position.
Term read_atom_escape(PatternReader& reader) {
  reader.skip(1);
  const char32_t c = reader.peek();
  bool valid = true;
  if (c >= '1' && c <= '9') {
    read_back_reference(reader);
  } else if (std::u32string_view(U"dDsSwW").find(c) != std::u32string_view::npos ||
             ((c == 'p' || c == 'P') && reader.mode().unicode)) {
    valid = read_class_escape(reader).has_value();
  } else if (c == 'k' && reader.mode().named_groups) {
    reader.skip(1);
    std::optional<std::string> name = read_bracketed_group_name(reader);
    valid = name.has_value();
    if (valid) reader.refer_to_group_name(std::move(*name));
  } else {
    valid = read_character_escape(reader).has_value();
  }
  return valid ? Term::kQuantifiable : Term::kInvalid;
}

Term read_atom(PatternReader& reader) {
  const char32_t c = reader.peek();
  switch (c) {
    case '.': reader.skip(1); return Term::kQuantifiable;
    case '(': return open_group(reader);
    case '[': return read_class(reader) ? Term::kQuantifiable : Term::kInvalid;
    case '\\': return read_atom_escape(reader);
    case '*':
    case '+':
    case '?':
    case ']':
    case '{':
    case '}': return Term::kInvalid;
    default:
      if (ast::is_line_terminator(c)) return Term::kInvalid;
      reader.advance();
      return Term::kQuantifiable;
  }
}

// The forms that only Annex B allows at term position, or nothing for the others.
std::optional<Term> read_annex_b_term(PatternReader& reader) {
  switch (reader.peek()) {
    case ']':
    case '}': reader.skip(1); return Term::kQuantifiable;
    case '{': {
      // "{1}" and "{2,1}" would be a quantifier with nothing to repeat.
      size_t end;
      if (braced_quantifier_at(reader.text(), reader.position(), end) != BracedQuantifier::kNone) {
        return Term::kInvalid;
      }
      reader.skip(1);
      return Term::kQuantifiable;
    }
    case '\\':
      if (reader.byte_ahead(1) != 'c') return std::nullopt;
      // Without a letter after "\c", the backslash stands for itself and the 'c' is read next.
      reader.skip(ast::is_ascii_letter(reader.byte_ahead(2)) ? 3 : 1);
      return Term::kQuantifiable;
    default: return std::nullopt;
  }
}

Term read_term(PatternReader& reader) {
  const char32_t c = reader.peek();
  if (c == '^' || c == '$') {
    reader.skip(1);
    return Term::kFixed;
  }
  if (reader.eat("\\b") || reader.eat("\\B")) return Term::kFixed;
  if (reader.eat("(?=") || reader.eat("(?!")) {
    // Annex B lets a lookahead take a quantifier; nothing else lets a lookaround take one.
    reader.open_disjunction(!reader.mode().unicode);
    return Term::kOpened;
  }
  if (reader.eat("(?<=") || reader.eat("(?<!")) {
    reader.open_disjunction(false);
    return Term::kOpened;
  }
  if (!reader.mode().unicode) {
    if (const std::optional<Term> term = read_annex_b_term(reader)) return *term;
  }
  return read_atom(reader);
}

// The quantifier after a term, if one follows.
bool read_quantifier(PatternReader& reader, bool quantifiable) {
  switch (reader.peek()) {
    case '*':
    case '+':
    case '?': reader.skip(1); break;
    case '{': {
      size_t end;
      switch (braced_quantifier_at(reader.text(), reader.position(), end)) {
        case BracedQuantifier::kValid: reader.move_to(end); break;
        case BracedQuantifier::kReversed: return false;
        // Annex B reads the '{' as the next term, a literal character.
        case BracedQuantifier::kNone: return !reader.mode().unicode;
      }
      break;
    }
    default: return true;
  }
  reader.eat('?');
  return quantifiable;
}

}  // namespace

void PatternReader::define_group_name(std::string name) {
  const uint64_t now = ++clock_;
  const auto [entry, added] = group_names_.try_emplace(std::move(name));
  GroupNameUse& use = entry->second;
  if (!added && use.defined) {
    // Two groups of one name are allowed only in different alternatives of one disjunction. The
    // innermost disjunction that has stayed open since the earlier group is the one where their
    // paths part: they lie in different alternatives of it when a '|' of it came between them.
    // Disjunctions further in were opened after the earlier group, so none of them encloses both.
    const auto parted = std::upper_bound(disjunctions_.begin(), disjunctions_.end(), use.defined_at,
                                         [](uint64_t time, const OpenDisjunction& disjunction) {
                                           return time < disjunction.opened;
                                         });
    if ((parted - 1)->alternative_began < use.defined_at) duplicate_name_ = true;
  }
  use = {true, now};
}

bool PatternReader::references_hold() const {
  if (duplicate_name_ || capture_count_ < max_back_reference_) return false;
  return std::ranges::all_of(group_names_, [](const auto& entry) { return entry.second.defined; });
}

bool parse_regex_pattern(PatternReader& reader) {
  reader.open_disjunction(false);
  for (;;) {
    bool quantifiable;
    switch (reader.peek()) {
      case kEnd: return reader.open_disjunctions() == 1;
      case '|':
        reader.skip(1);
        reader.next_alternative();
        continue;
      case ')':
        // A ')' that closes no group is left over.
        if (reader.open_disjunctions() == 1) return false;
        reader.skip(1);
        quantifiable = reader.close_disjunction();
        break;
      default: {
        const Term term = read_term(reader);
        if (term == Term::kInvalid) return false;
        if (term == Term::kOpened) continue;
        quantifiable = term == Term::kQuantifiable;
      }
    }
    if (!read_quantifier(reader, quantifiable)) return false;
  }
}

}  // namespace zarn::regex
