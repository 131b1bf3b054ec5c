// The walk of check_grammar: its loop, names, parentheses and nesting depth, and the program.

#include "ast/grammar_walk.h"

#include <cmath>
#include <string>

#include "ast/grammar_texts.h"

namespace zarn::ast {

// Checks a syntax tree against the grammar by taking frames off an explicit stack, so that a deep
// tree uses heap memory and not the call stack. visit_program() works out the starting context and
// pushes the top statements; run() then pops one frame at a time and picks a visitor by its role.
// Visitors queue the nodes below them through the push helpers, whose frames inherit context,
// label scope and depth from the parent. The first broken rule throws MalformedAst out of the
// whole walk. The text counters and the set of long texts span the walk, so each call builds its
// own GrammarWalk.
void check_grammar(const AstView& view, uint32_t max_nesting_depth) {
  grammar::GrammarWalk(view, max_nesting_depth).run();
}

namespace grammar {

// A parse checks each text about once; a program that builds a tree may share short ones widely.
constexpr uint64_t kChecksPerTextByte = 4;
// For 1,000 source bytes, 500 stored bytes and 100 nodes the budget is 4 * 1,500 + 256 * 100 +
// 1,048,576 = 1,080,176 bytes; the slack dominates for small trees.
constexpr uint64_t kCheckedBytesPerNode = 256;
constexpr uint64_t kCheckedBytesSlack = 1 << 20;

// Members are initialized in the order the class declares them, so view_ and module_ must stay
// declared ahead of module_items_ and the budget, which read them.
GrammarWalk::GrammarWalk(const AstView& view, uint32_t max_nesting_depth)
    : view_(view),
      max_nesting_depth_(max_nesting_depth),
      module_(view.sections().source_type == SourceType::Module),
      // TypeScript compiles the imports and exports of a CommonJS file to require and exports.
      module_items_(module_ || (view.sections().source_type == SourceType::CommonJs &&
                                ast::is_typescript(view.sections().lang))),
      checked_bytes_budget_(kChecksPerTextByte * (view.sections().texts.source.size() +
                                                  view.sections().texts.store.size()) +
                            kCheckedBytesPerNode * view.sections().node_count +
                            kCheckedBytesSlack) {}

void GrammarWalk::run() {
  visit_program({.node = view_.root(), .role = Role::Statement});
  while (!stack_.empty()) {
    // The frame is copied, not referenced: visitors push onto stack_, which can reallocate it.
    const Frame frame = stack_.back();
    stack_.pop_back();
    switch (frame.role) {
      case Role::Statement:
        check_depth(frame);
        visit_statement(frame);
        break;
      // Unlike statements and targets, expressions get no depth check here: parentheses that the
      // printer adds cost a level that the frame's depth does not yet tell.
      case Role::Expression: visit_expression(frame); break;
      case Role::BindingTarget:
        check_depth(frame);
        visit_binding_target(frame);
        break;
      case Role::AssignmentTarget:
        check_depth(frame);
        visit_assignment_target(frame);
        break;
      case Role::SimpleTarget:
        check_depth(frame);
        visit_simple_target(frame);
        break;
      case Role::Type: visit_type(frame); break;
      case Role::EnterClass: enter_class(frame); break;
      // Leave steps share the stack with the nodes. Being last in, first out, a leave frame pushed
      // before the frames of a body runs once that whole subtree is done.
      case Role::LeaveClass: leave_class(frame); break;
      case Role::LeaveLabel: leave_label(); break;
    }
  }
}

void GrammarWalk::fail(NodeId node, std::string_view problem) const {
  throw MalformedAst("node " + std::to_string(node.index) + " (" +
                     std::string(fmt_node_kind(view_.kind(node))) + "): " + std::string(problem));
}

// With the place "a directive" the message reads "the node stands where a directive belongs".
void GrammarWalk::misplaced(NodeId node, std::string_view place) const {
  fail(node, std::string("the node stands where ") + std::string(place) + " belongs");
}

// Context, label scope and depth carry over; detail, flags and level describe one position only
// and are reset. Flag bits are also reused between roles: kStatementStart and kTypeOperand are
// both bit 0, so an inherited flag could be misread.
Frame GrammarWalk::child(const Frame& parent, NodeId node, Role role, uint32_t levels) {
  Frame frame = parent;
  frame.node = node;
  frame.role = role;
  frame.detail = 0;
  frame.flags = 0;
  frame.level = Precedence::Comma;
  frame.depth = parent.depth + levels;
  return frame;
}

void GrammarWalk::push_statement(const Frame& parent, NodeId node, Position position,
                                 Context context) {
  Frame frame = child(parent, node, Role::Statement);
  frame.detail = static_cast<uint8_t>(position);
  frame.context = context;
  push(frame);
}

// Pushed last to first, so that they are checked in their order.
void GrammarWalk::push_statements(const Frame& parent, NodeList statements, Position position,
                                  Context context) {
  // The test reads `i` before lowering it, so three statements are pushed as 2, 1, 0 and an empty
  // list pushes nothing.
  for (uint32_t i = statements.size(); i-- > 0;) {
    push_statement(parent, statements[i], position, context);
  }
}

void GrammarWalk::push_expression(const Frame& parent, NodeId node, Precedence level, Flags flags,
                                  bool entered) {
  push_expression_in(parent, node, level, parent.context, flags, entered);
}

void GrammarWalk::push_expression_in(const Frame& parent, NodeId node, Precedence level,
                                     Context context, Flags flags, bool entered) {
  // Under a parent at depth 5, an entered child gets depth 6 and any other child stays at 5.
  Frame frame = child(parent, node, Role::Expression, entered ? 1 : 0);
  frame.level = level;
  frame.flags = flags;
  frame.context = context;
  push(frame);
}

void GrammarWalk::push_binding(const Frame& parent, NodeId node, PatternSlot slot, Flags flags,
                               Context context, uint32_t levels) {
  Frame frame = child(parent, node, Role::BindingTarget, levels);
  frame.detail = static_cast<uint8_t>(slot);
  frame.flags = flags;
  frame.context = context;
  push(frame);
}

// The context is the parent's own, whereas push_binding() takes one from its caller.
void GrammarWalk::push_assignment_target(const Frame& parent, NodeId node, PatternSlot slot,
                                         Flags flags, uint32_t levels) {
  Frame frame = child(parent, node, Role::AssignmentTarget, levels);
  frame.detail = static_cast<uint8_t>(slot);
  frame.flags = flags;
  push(frame);
}

void GrammarWalk::check_depth(const Frame& frame) const {
  // A depth equal to the limit passes: with a limit of 100, 100 is accepted and 101 fails.
  if (frame.depth > max_nesting_depth_) {
    fail(frame.node, "the code nests deeper than " + std::to_string(max_nesting_depth_) +
                         " levels, more than a parse reads back");
  }
}

void GrammarWalk::charge(NodeId node, std::string_view text) const {
  // The sum is kept in 64 bits so that it passes the 32-bit limit instead of wrapping. A total of
  // exactly 4294967295 is still accepted.
  text_bytes_ += text.size();
  if (text_bytes_ > UINT32_MAX) fail(node, "the code would be longer than 4294967295 bytes");
}

bool GrammarWalk::checked_before(NodeId node, std::string_view text) const {
  constexpr size_t kLong = 256;
  // Texts are told apart by address and length, so equal text stored elsewhere is read again.
  // Short texts skip the set and are counted each time: a 300-byte name shared by 1,000 nodes
  // costs 300 bytes of budget, a 200-byte one 200,000.
  if (text.size() >= kLong && !long_texts_.insert({text.data(), text.size()}).second) return true;
  count_work(node, text);
  return false;
}

void GrammarWalk::count_work(NodeId node, std::string_view text) const {
  checked_bytes_ += text.size();
  if (checked_bytes_ > checked_bytes_budget_) {
    fail(node, "the tree shares texts between too many nodes");
  }
}

// The qualifier is needed: inside the class the bare name finds this member, not the free
// function.
bool GrammarWalk::is_typescript() const { return ast::is_typescript(view_.sections().lang); }

void GrammarWalk::require_typescript(NodeId node) const {
  if (!is_typescript()) fail(node, "the node holds TypeScript syntax, and the tree is JavaScript");
}

// Names.

void GrammarWalk::check_identifier_text(NodeId node, std::string_view text) const {
  // Charging comes before the early return, because a shared text still adds to the length of the
  // printed code each time it is reached.
  charge(node, text);
  if (checked_before(node, text)) return;
  if (text.empty()) fail(node, "a name is empty");
  if (!is_identifier_name(text)) fail(node, quoted(text) + " is not an identifier");
}

// The rules of the identifier grammar that a parse checks, and those of strict code.
void GrammarWalk::check_name(NodeId node, Context context, NameUse use, Flags flags) const {
  const std::string_view text = name_of(node);
  // This may skip the spelling of a long text seen before, but the rules below still run, since
  // they depend on the context and use of this node.
  check_identifier_text(node, text);
  const WordClass word = word_class(text);
  if (word == WordClass::Reserved) fail(node, quoted(text) + " is a reserved word");
  const bool ambient = view_.sections().lang == Lang::Dts || (context & kAmbient);
  // A namespace's block takes `await` as a name in a module too.
  const bool module_await = module_ && !(context & kModuleBlock);
  // Either condition is enough. A function in a module loses kAwait with kFunctionBoundary, and
  // module_await still reserves the name there; in a script only kAwait does.
  if (text == "await" && (module_await || (context & kAwait)) && !ambient) {
    fail(node, "`await` is reserved here: it is an operator in modules and async functions");
  }
  if (text == "yield" && (context & kYield)) fail(node, "`yield` is reserved in a generator");
  const bool strict = context & kStrict;
  if (strict && word == WordClass::StrictReserved) {
    fail(node, quoted(text) + " is reserved in strict code");
  }
  // Reading `eval` or `arguments` binds nothing, so references and labels are left out.
  const bool binds = use == NameUse::Binding || use == NameUse::Assigned;
  // A declared name binds nothing that code could assign.
  if (binds && strict && !ambient && (text == "eval" || text == "arguments")) {
    fail(node, "strict code cannot bind or assign " + quoted(text));
  }
  // Outside strict code `var let` passes, as only bindings flagged kLexical are held to this.
  if (use == NameUse::Binding && (flags & kLexical) && text == "let") {
    fail(node, "a lexical declaration cannot bind `let`");
  }
  // kFunctionBoundary includes kNoArguments, so a construct that drops those bits may use its own
  // `arguments` even within a field initializer.
  if ((use == NameUse::Reference || use == NameUse::Assigned) && text == "arguments" &&
      (context & kNoArguments)) {
    fail(node, "`arguments` stands in a class field or static block");
  }
}

// An export name is a string only when it holds no lone surrogate.
void GrammarWalk::check_module_export_name(NodeId node) const {
  switch (kind(node)) {
    case NodeKind::IdentifierName:
    // Only the spelling is checked, without the reserved words of check_name(), so `export { x as
    // default }` is fine.
    case NodeKind::IdentifierReference: return check_identifier_text(node, name_of(node));
    case NodeKind::StringLiteral: {
      const std::string_view text = name_of(node);
      charge(node, text);
      if (checked_before(node, text)) return;
      // Writing `at + 1 < size` keeps an empty text from wrapping, as `size - 1` would.
      for (size_t at = 0; at + 1 < text.size(); ++at) {
        // UTF-8 encodes U+D000 to U+D7FF as ED 80 to ED 9F and surrogates from ED A0 on, so ED A0
        // 80 is U+D800. The casts matter where char is signed, since a negative byte never equals
        // 0xED.
        if (static_cast<uint8_t>(text[at]) == 0xED && static_cast<uint8_t>(text[at + 1]) >= 0xA0) {
          fail(node, "a module export name holds a lone surrogate");
        }
      }
      return;
    }
    default: misplaced(node, "a module export name");
  }
}

// Parentheses and depth.

// How tightly the printed expression binds, as the printer decides whether it needs parentheses.
Precedence GrammarWalk::own_level(NodeId node, NodeKind node_kind) const {
  using enum NodeKind;
  switch (node_kind) {
    case SequenceExpression: return Precedence::Comma;
    case AssignmentExpression:
    case ArrowFunctionExpression:
    case YieldExpression: return Precedence::Assignment;
    case ConditionalExpression: return Precedence::Conditional;
    case LogicalExpression: return precedence_of(view_.get<payload::LogicalExpression>(node).op);
    case BinaryExpression: return precedence_of(view_.get<payload::BinaryExpression>(node).op);
    case TsAsExpression:
    case TsSatisfiesExpression: return Precedence::Relational;
    case UnaryExpression:
    case AwaitExpression:
    case UpdateExpression:
    case TsTypeAssertion: return Precedence::Prefix;
    case NewExpression: return Precedence::New;
    case ChainExpression: return Precedence::Postfix;
    case NumericLiteral: {
      // Printed from the value, a negative number and a division can need parentheses.
      const double value = view_.get<payload::NumericLiteral>(node).value;
      // This must precede the sign test, because negative infinity, and possibly NaN, has its sign
      // bit set too.
      if (std::isnan(value) || value == -INFINITY) return Precedence::Multiplicative;
      // signbit also catches -0.0, which `value < 0` would miss.
      if (std::signbit(value)) return Precedence::Exponent;
      return Precedence::Member;
    }
    default: return Precedence::Member;
  }
}

// Whether the printer writes the expression in parentheses, which a parse reads as a level of its
// own.
bool GrammarWalk::printed_in_parentheses(const Frame& frame, NodeKind node_kind) const {
  // Equal levels need no parentheses: a sequence stays bare where Comma is asked and gets them
  // where Assignment is.
  if (own_level(frame.node, node_kind) < frame.level) return true;
  const Flags flags = frame.flags;
  using enum NodeKind;
  switch (node_kind) {
    case Function:
    // At the start of a statement or after `export default`, either keyword would be read as a
    // declaration.
    case Class: return flags & (kStatementStart | kExportDefaultStart);
    case ObjectExpression: return flags & (kStatementStart | kArrowBodyStart);
    case AssignmentExpression:
      // An assignment such as `({a} = b)` begins with a brace, which would otherwise open a block
      // or a function body.
      return (flags & (kStatementStart | kArrowBodyStart)) &&
             kind(view_.get<payload::AssignmentExpression>(frame.node).target) ==
                 NodeKind::ObjectPattern;
    // In `new (f())()` the parentheses keep `new` from taking the arguments of the inner call as
    // its own.
    case CallExpression:
    case ImportExpression: return flags & kNewCallee;
    // TypeScript reads an element after `new` only in parentheses.
    case JsxElement:
    case JsxFragment: return (flags & kNewCallee) && view_.sections().lang == Lang::Tsx;
    case BinaryExpression:
      // In the head of a `for`, a bare `in` could be read as that of a for-in loop.
      return (flags & kNoIn) &&
             view_.get<payload::BinaryExpression>(frame.node).op == BinaryOperator::In;
    default: return false;
  }
}

// The program and directives.

void GrammarWalk::visit_program(const Frame& frame) {
  const auto program = view_.get<payload::Program>(frame.node);
  Context context = 0;
  switch (view_.sections().source_type) {
    case SourceType::Module: context = kStrict | kAwait; break;
    // A CommonJS file runs as the body of a function, so `return` and `new.target` may stand at
    // its top level.
    case SourceType::CommonJs: context = kReturn | kNewTarget; break;
    default: break;
  }
  const NodeList directives = view_.list(program.directives);
  // All directives are searched before any is checked, since a later "use strict" also governs the
  // ones before it. The kind is tested here because check_directives(), which rejects other nodes,
  // runs afterwards.
  for (const NodeId directive : directives) {
    if (kind(directive) == NodeKind::Directive && is_use_strict(directive)) context |= kStrict;
  }
  if (program.hashbang) {
    if (kind(program.hashbang) != NodeKind::Hashbang) misplaced(program.hashbang, "a hashbang");
    const std::string_view text = view_.text(view_.get<payload::Hashbang>(program.hashbang).text);
    charge(program.hashbang, text);
    // A line break would end the hashbang early and leave the rest to be read as code.
    if (has_line_terminator(text)) {
      fail(program.hashbang, "a hashbang holds a line break");
    }
  }
  Frame top = frame;
  top.context = context;
  // Scopes count from 1, which leaves 0 to frames that were never given one.
  top.label_scope = next_label_scope_++;
  check_directives(directives, context);
  push_statements(top, view_.list(program.statements), Position::TopLevel, context);
}

void GrammarWalk::check_directives(NodeList directives, Context context) const {
  for (const NodeId directive : directives) {
    if (kind(directive) != NodeKind::Directive) misplaced(directive, "a directive");
    const NodeId literal = view_.get<payload::Directive>(directive).literal;
    if (kind(literal) != NodeKind::StringLiteral) misplaced(literal, "a directive's string");
    const auto string = view_.get<payload::StringLiteral>(literal);
    const std::string_view raw = view_.text(string.raw);
    // Spelling and value are both charged, as the printer may write either.
    charge(literal, raw);
    charge(literal, view_.text(string.value));
    if (raw.empty()) continue;
    // Strict code asks more of a spelling than other code, so its check is not reused.
    if (context & kStrict) {
      // The repeated reading still draws on the budget: a 300-byte directive shared by ten nodes
      // costs 3,000 bytes here and 300 in other code.
      count_work(literal, raw);
    } else if (checked_before(literal, raw)) {
      continue;
    }
    // The printer keeps a directive's spelling where it can.
    const StringSpelling spelling = check_string_spelling(raw);
    if (!spelling.valid) fail(literal, "a directive's spelling is no string literal");
    if (spelling.legacy_escape && (context & kStrict)) {
      fail(literal, "strict code holds a legacy octal escape");
    }
  }
}

// Printed, a directive is spelled as stored or written from its value, and in either case it may
// be "use strict"; code that one of the two would make strict is held to strict rules.
bool GrammarWalk::is_use_strict(NodeId directive) const {
  const NodeId literal = view_.get<payload::Directive>(directive).literal;
  // A wrong literal only answers false here; check_directives() reports it later.
  if (kind(literal) != NodeKind::StringLiteral) return false;
  const auto string = view_.get<payload::StringLiteral>(literal);
  const std::string_view raw = view_.text(string.raw);
  // `'use strict'` has 12 bytes, so the part between the quotes is substr(1, 10). The size test
  // keeps the subtraction from wrapping.
  if (raw.size() >= 2 && raw.substr(1, raw.size() - 2) == "use strict") return true;
  // Without a stored spelling, find() yields npos and the value decides. A spelling such as
  // `"use\x20strict"` has the right value, but its escape keeps it from being the directive.
  return view_.text(string.value) == "use strict" && raw.find('\\') == std::string_view::npos;
}

}  // namespace grammar
}  // namespace zarn::ast
