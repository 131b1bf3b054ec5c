// Expressions, chains, and the targets that assignments and declarations write to, in
// check_grammar.

#include <cmath>
#include <string>

#include "ast/grammar_texts.h"
#include "ast/grammar_walk.h"
#include "ast/unicode.h"

namespace zarn::ast::grammar {
namespace {

// Strips any number of nested parentheses, so that a rule about an operand cannot be sidestepped
// by writing `delete ((x))` for `delete x`.
NodeId without_parentheses(const AstView& view, NodeId node) {
  while (view.kind(node) == NodeKind::ParenthesizedExpression) {
    node = view.get<payload::ParenthesizedExpression>(node).expression;
  }
  return node;
}

// A member access on a private name, which `delete` may not take.
bool is_private_member(const AstView& view, NodeId node) {
  // Looks through parentheses and then through one chain node, so `delete (a?.#x)` is found as
  // well. The outermost link decides: `delete a.#x.y` removes the plain property `y` and gives
  // false here.
  node = without_parentheses(view, node);
  if (view.kind(node) == NodeKind::ChainExpression) {
    node = view.get<payload::ChainExpression>(node).expression;
  }
  if (view.kind(node) != NodeKind::MemberExpression) return false;
  const auto member = view.get<payload::MemberExpression>(node);
  return !member.computed && view.kind(member.property) == NodeKind::PrivateIdentifier;
}

// What the printer requires of an operand of a member access or call: a `new` with its arguments
// binds tightly enough.
Precedence chain_operand_level(NodeKind operand) {
  return operand == NodeKind::NewExpression ? Precedence::New : Precedence::Call;
}

// What is asked of a template's tag and of the operand of `!`. A whole optional chain is held to
// the stricter Call level, any other operand to Postfix.
Precedence tag_operand_level(NodeKind operand) {
  return operand == NodeKind::ChainExpression ? Precedence::Call : Precedence::Postfix;
}

}  // namespace

// Checks one expression and pushes frames for its operands instead of recursing. The frame pushed
// last is checked first, so the cases push in reverse of the order they want. fail() and
// misplaced() throw, which lets the code after a test rely on what it tested. Three values
// describe the position: `frame` as it was handed in, `self` with the depth that the operands
// build on, and `inner` with the flags that may reach them.
void GrammarWalk::visit_expression(const Frame& frame) {
  const NodeId node = frame.node;
  const NodeKind node_kind = kind(node);
  // In parentheses, the expression starts afresh: nothing of the position reaches inside.
  Frame self = frame;
  Flags inner = frame.flags;
  if (printed_in_parentheses(frame, node_kind)) {
    self.depth += 1;
    inner = 0;
  }
  // Runs after the depth was raised, so that parentheses added by the printer count towards the
  // limit too.
  check_depth(self);
  const Context context = frame.context;
  using enum NodeKind;
  switch (node_kind) {
    case IdentifierReference: return check_name(node, context, NameUse::Reference);
    case ThisExpression:
    case NullLiteral:
    case BooleanLiteral: return;
    case StringLiteral: return charge(node, name_of(node));
    case Super:
      // The flags come from the link directly above: visit_chain_link() sets kSuperCallee for the
      // callee of a call and kSuperObject for the object of a member access, and withholds both
      // when that link is optional. A `super` in any other position carries neither flag and ends
      // in the last branch.
      if (frame.flags & kSuperCallee) {
        if (!(context & kSuperCall)) {
          fail(node, "a `super` call stands outside the constructor of a derived class");
        }
      } else if (frame.flags & kSuperObject) {
        if (!(context & kSuperProperty)) fail(node, "`super` stands outside a method");
      } else {
        fail(node, "`super` is neither called nor followed by a property");
      }
      return;
    case NumericLiteral: return check_number(node, context);
    case BigIntLiteral: return check_bigint(node);
    case RegExpLiteral: {
      const auto literal = view_.get<payload::RegExpLiteral>(node);
      const std::string_view pattern = view_.text(literal.pattern);
      charge(node, pattern);
      charge(node, view_.text(literal.flags));
      // The texts are charged before this return, so a repeated visit still counts although the
      // pattern is not analysed again.
      if (checked_before(node, pattern)) return;
      if (const auto problem =
              regexp_problem(view_.text(literal.pattern), view_.text(literal.flags))) {
        fail(node, *problem);
      }
      return;
    }
    case TemplateLiteral: return visit_template(self, node, false);
    case PrivateIdentifier:
      // visit_binary() sets kPrivateIn on the left operand of `in` and not on the right one, so
      // `#x in o` passes while `o in #x` fails here.
      if (!(frame.flags & kPrivateIn)) {
        fail(node, "a private name stands as an operand, which only `#name in object` allows");
      }
      return check_private_name(node);
    case ParenthesizedExpression:
      // Comma is the loosest level, and no flags are passed: inside its own parentheses the
      // expression may be anything, such as `(a, b)`, wherever the parentheses themselves stand.
      return push_expression(self, view_.get<payload::ParenthesizedExpression>(node).expression,
                             Precedence::Comma);
    case MemberExpression:
    case CallExpression:
    case ChainExpression:
    case TaggedTemplateExpression:
    case TsNonNullExpression: return visit_chain_link(self, node_kind, inner);
    case BinaryExpression: return visit_binary(self, inner);
    case LogicalExpression: return visit_logical(self, inner);
    case UnaryExpression: {
      const auto unary = view_.get<payload::UnaryExpression>(node);
      if (unary.op == UnaryOperator::Delete) {
        const NodeId operand = without_parentheses(view_, unary.operand);
        // `operand` has lost its parentheses, so strict code is refused `delete (x)` just like
        // `delete x`. The frame pushed below still gets the operand as the tree has it,
        // parentheses included.
        if ((context & kStrict) && kind(operand) == IdentifierReference) {
          fail(node, "strict code cannot delete a name");
        }
        if (is_private_member(view_, operand)) fail(node, "a private member cannot be deleted");
      }
      return push_expression(self, unary.operand, Precedence::Prefix);
    }
    case AwaitExpression:
      // A class static block refuses `await` even when kAwait is set in the context, so the two
      // bits are tested together. Formal parameters are tested apart, for a message of their own.
      if (!(context & kAwait) || (context & kStaticBlock)) {
        fail(node, "an `await` expression stands outside an async function");
      }
      if (context & kParameters) fail(node, "an `await` expression stands in formal parameters");
      return push_expression(self, view_.get<payload::AwaitExpression>(node).argument,
                             Precedence::Prefix);
    case UpdateExpression: {
      const auto update = view_.get<payload::UpdateExpression>(node);
      Frame target = child(self, update.operand, Role::SimpleTarget, update.prefix ? 1 : 0);
      // Start flags go to the operand whose text begins the whole expression. In `a++` that is
      // `a`; in `++a` the operator comes first, so the operand starts without flags.
      target.flags = update.prefix ? 0 : inner & kStartFlags;
      return push(target);
    }
    case AssignmentExpression: return visit_assignment(self, inner);
    case ConditionalExpression: {
      const auto conditional = view_.get<payload::ConditionalExpression>(node);
      // The test is held to a level above that of the conditional itself, so a conditional used as
      // a test needs parentheses, whereas one in either branch does not.
      push_expression(self, conditional.test, Precedence::Coalesce, inner & (kStartFlags | kNoIn),
                      false);
      push_expression(self, conditional.alternate, Precedence::Assignment, inner & kNoIn);
      // The consequent gets no kNoIn, unlike the test and the alternate: between `?` and `:` the
      // `in` operator cannot be taken for the one of a `for` head.
      return push_expression(self, conditional.consequent, Precedence::Assignment);
    }
    case SequenceExpression: {
      const NodeList elements =
          view_.list(view_.get<payload::SequenceExpression>(node).expressions);
      // Must come before elements[0] is read below, which an empty list does not have.
      if (elements.empty()) fail(node, "a sequence has no expressions");
      // In parentheses the elements are the items of the list, all of one level.
      const bool listed = self.depth > frame.depth;
      // Stops before index 0, because the first element alone begins the text and takes the start
      // flags. For `a, b, c` the loop pushes `c` and `b`, then the return pushes `a`, which is
      // therefore checked first.
      for (uint32_t i = elements.size(); i-- > 1;) {
        push_expression(self, elements[i], Precedence::Assignment, inner & kNoIn, !listed);
      }
      return push_expression(self, elements[0], Precedence::Assignment,
                             inner & (kStartFlags | kNoIn), false);
    }
    case YieldExpression: {
      const auto yield = view_.get<payload::YieldExpression>(node);
      if (!(context & kYield)) fail(node, "a `yield` expression stands outside a generator");
      if (context & kParameters) fail(node, "a `yield` expression stands in formal parameters");
      // A plain `yield` may go without an operand, but `yield*` delegates to one and needs it.
      if (yield.delegate && !yield.argument) fail(node, "`yield*` has no operand");
      if (yield.argument)
        push_expression(self, yield.argument, Precedence::Assignment, inner & kNoIn);
      return;
    }
    case ArrayExpression:
      return visit_elements(self, view_.list(view_.get<payload::ArrayExpression>(node).elements),
                            true);
    case ObjectExpression: return visit_object(self);
    case ArrowFunctionExpression: return visit_arrow(self);
    case Function:
      // Declarations and expressions share this node kind, so the flag in the payload has to tell
      // them apart. The same holds for classes below.
      if (!view_.get<payload::Function>(node).is_expression) {
        fail(node, "a function declaration stands where an expression belongs");
      }
      return visit_function(self, node, FunctionOwner::Expression);
    case Class:
      if (!view_.get<payload::Class>(node).is_expression) {
        fail(node, "a class declaration stands where an expression belongs");
      }
      return visit_class(self, node);
    case NewExpression: {
      const auto construction = view_.get<payload::NewExpression>(node);
      // Concerns a bare `super` as callee. In `new super.x()` the callee is a member access, which
      // passes here and is judged when its object is visited.
      if (kind(construction.callee) == Super) fail(node, "`super` cannot be constructed");
      // A `new` is a level of its own, around its callee and its arguments.
      Frame inside = self;
      inside.depth += 1;
      check_depth(inside);
      visit_elements(inside, view_.list(construction.arguments), false);
      push_optional_type_arguments(inside, construction.type_arguments, inside.depth);
      // No start flags are passed on, since the word `new` begins the text. kNewCallee tells the
      // links below that they stand in the callee, where a call of their own would be read as the
      // arguments of this `new`.
      return push_expression(inside, construction.callee, Precedence::New, kNewCallee, false);
    }
    case ImportExpression: {
      const auto call = view_.get<payload::ImportExpression>(node);
      if (call.sync && is_valid(call.phase)) fail(node, "an import call has a phase and `sync`");
      // The options go on the stack before the source, so that the two are checked in the order of
      // the text.
      if (call.options) push_expression(self, call.options, Precedence::Assignment);
      return push_expression(self, call.source, Precedence::Assignment);
    }
    case MetaProperty: {
      const auto meta = view_.get<payload::MetaProperty>(node);
      // Both kinds are settled before name_of() reads the nodes as names.
      if (kind(meta.meta) != IdentifierName) misplaced(meta.meta, "a meta property's name");
      if (kind(meta.property) != IdentifierName) misplaced(meta.property, "a meta property's name");
      const std::string_view object = name_of(meta.meta);
      const std::string_view property = name_of(meta.property);
      charge(meta.meta, object);
      charge(meta.property, property);
      // `new.target` depends on the functions around it and is looked up in the context, which
      // changes during the walk. `import.meta` depends on the tree as a whole, hence the member
      // module_.
      if (object == "new" && property == "target") {
        if (!(context & kNewTarget)) fail(node, "`new.target` stands outside a function");
      } else if (object == "import" && property == "meta") {
        if (!module_) fail(node, "`import.meta` stands outside a module");
      } else {
        fail(node, "no meta property is named " +
                       quoted(std::string(object) + "." + std::string(property)));
      }
      return;
    }
    // fail() throws, so control does not run on into the case below.
    case SpreadElement: fail(node, "a spread element stands outside a list");
    case TsAsExpression:
    case TsSatisfiesExpression: {
      require_typescript(node);
      // The two operators differ in payload type alone and are checked alike. Both bind like `<`:
      // `a + b as T` stands without parentheses, while an operand `a == b` needs them.
      const bool as = node_kind == TsAsExpression;
      const NodeId expression = as ? view_.get<payload::TsAsExpression>(node).expression
                                   : view_.get<payload::TsSatisfiesExpression>(node).expression;
      const NodeId type = as ? view_.get<payload::TsAsExpression>(node).type
                             : view_.get<payload::TsSatisfiesExpression>(node).type;
      push_type(self, type, self.depth);
      // The operand of an operator, read in the loop of its expression.
      return push_expression(self, expression, Precedence::Relational,
                             inner & (kStartFlags | kNoIn), false);
    }
    case TsTypeAssertion: {
      require_typescript(node);
      if (view_.sections().lang == Lang::Tsx) {
        fail(node, "TSX has no `<T>x` assertion: the '<' begins an element");
      }
      const auto assertion = view_.get<payload::TsTypeAssertion>(node);
      // Pushed before the type, which comes first in `<T>x` and so is checked first. The '<'
      // begins the text, so no start flags reach the operand.
      push_expression(self, assertion.expression, Precedence::Prefix);
      return push_type(self, assertion.type, self.depth);
    }
    case TsInstantiationExpression: {
      require_typescript(node);
      const auto instantiation = view_.get<payload::TsInstantiationExpression>(node);
      push_type_arguments(self, instantiation.type_arguments, self.depth);
      // The operand hands on the flags of the chain around it, since `a<T>` may stand in the
      // middle of one.
      return push_expression(self, instantiation.expression, Precedence::Call,
                             inner & (kSpineFlags | kStartFlags), false);
    }
    case JsxElement:
    case JsxFragment: return visit_jsx(self);
    default: misplaced(node, "an expression");
  }
}

// Used for literals and for property keys alike. The digits are charged on each visit but tested
// once, as their validity does not depend on where the literal stands.
void GrammarWalk::check_bigint(NodeId node) const {
  const std::string_view digits = view_.text(view_.get<payload::BigIntLiteral>(node).digits);
  charge(node, digits);
  if (checked_before(node, digits)) return;
  if (!is_bigint_digits(digits)) fail(node, "a BigInt's digits make no BigInt literal");
}

void GrammarWalk::check_number(NodeId node, Context context) const {
  const auto literal = view_.get<payload::NumericLiteral>(node);
  // A number without a spelling, or with an empty one, has no text that could be malformed or
  // legacy, so nothing is left to check.
  if (literal.raw == kNoSourceText || literal.raw.start == literal.raw.end) return;
  const std::string_view raw = view_.text(literal.raw);
  charge(node, raw);
  bool legacy;
  if (checked_before(node, raw)) {
    // A spelling that passed is legacy when a digit follows its leading zero.
    legacy = raw[0] == '0' && is_decimal_digit(static_cast<unsigned char>(raw[1]));
  } else {
    const NumberSpelling spelling = check_number_spelling(raw);
    if (!spelling.valid) fail(node, "a number's spelling is no numeric literal");
    legacy = spelling.legacy;
  }
  // Tested on each visit, also when the spelling itself was checked before: whether `017` is
  // allowed depends on the code around it, and the context may differ from one visit to the next.
  if (legacy && (context & kStrict)) {
    fail(node, "strict code holds a legacy octal or leading-zero literal");
  }
}

// A member access, call, tagged template, non-null assertion or optional chain. The links of a
// chain pass down what they know of the chain: whether an optional link may stand there, and
// whether the chain is the callee of a `new`.
void GrammarWalk::visit_chain_link(const Frame& self, NodeKind node_kind, Flags inner) {
  const NodeId node = self.node;
  // What one link hands to the next. If this link is printed in parentheses, `inner` is 0 and the
  // chain's knowledge ends here.
  const Flags spine = inner & (kSpineFlags | kStartFlags);
  // kInChain is set by the ChainExpression case below and kUnderTag by the tagged template case.
  // In a chain holding a?.b followed by a template, the optional member is reached with both flags
  // set and fails on the second test.
  const auto check_optional = [&] {
    if (!(self.flags & kInChain)) fail(node, "an optional link stands outside an optional chain");
    if (self.flags & kUnderTag) fail(node, "a tagged template continues an optional chain");
  };
  switch (node_kind) {
    case NodeKind::MemberExpression: {
      const auto member = view_.get<payload::MemberExpression>(node);
      if (member.optional) check_optional();
      // The object goes first on the stack and is checked last, as in a chain of operators.
      push_expression(self, member.object, chain_operand_level(kind(member.object)),
                      spine | (member.optional ? 0 : kSuperObject), false);
      if (member.computed) {
        // Brackets enclose the property, so any expression will do, even `a[b, c]`, and no flags
        // reach it.
        push_expression(self, member.property, Precedence::Comma);
      } else if (kind(member.property) == NodeKind::PrivateIdentifier) {
        if (kind(member.object) == NodeKind::Super) fail(node, "`super` has no private members");
        // Checked at once instead of being pushed: as an expression of its own, a private name
        // would be refused without kPrivateIn. Here it needs a valid text and a class around it
        // that declares it.
        check_identifier_text(member.property, name_of(member.property));
        check_private_name(member.property);
      } else if (kind(member.property) == NodeKind::IdentifierName) {
        // The text alone is checked, without the context, because a property name is no reference
        // and binds nothing.
        check_identifier_text(member.property, name_of(member.property));
      } else {
        misplaced(member.property, "a property name");
      }
      return;
    }
    case NodeKind::CallExpression: {
      const auto call = view_.get<payload::CallExpression>(node);
      if (call.optional) check_optional();
      push_optional_type_arguments(self, call.type_arguments, self.depth);
      // The callee goes on the stack before the arguments, so the arguments are finished first and
      // do not pile up while a long run of calls is followed down through its callees.
      push_expression(self, call.callee, chain_operand_level(kind(call.callee)),
                      spine | (call.optional ? 0 : kSuperCallee), false);
      return visit_elements(self, view_.list(call.arguments), false);
    }
    case NodeKind::TaggedTemplateExpression: {
      const auto tagged = view_.get<payload::TaggedTemplateExpression>(node);
      // visit_template() reads the node as a template without asking for its kind, so the kind has
      // to be settled here.
      if (kind(tagged.quasi) != NodeKind::TemplateLiteral) misplaced(tagged.quasi, "a template");
      push_optional_type_arguments(self, tagged.type_arguments, self.depth);
      // Before type arguments the printer asks more of the tag.
      push_expression(
          self, tagged.tag,
          tagged.type_arguments ? Precedence::Call : tag_operand_level(kind(tagged.tag)),
          spine | kUnderTag, false);
      // Called directly and not pushed as an expression, because visit_expression() would check
      // the template as untagged and refuse escapes that a tag permits.
      return visit_template(self, tagged.quasi, true);
    }
    case NodeKind::TsNonNullExpression: {
      require_typescript(node);
      const NodeId expression = view_.get<payload::TsNonNullExpression>(node).expression;
      return push_expression(self, expression, tag_operand_level(kind(expression)), spine, false);
    }
    // Of the kinds that visit_expression() sends here, ChainExpression is the one left.
    default: {
      const NodeId expression = view_.get<payload::ChainExpression>(node).expression;
      const NodeKind link = kind(expression);
      if (link != NodeKind::MemberExpression && link != NodeKind::CallExpression &&
          link != NodeKind::TaggedTemplateExpression && link != NodeKind::TsNonNullExpression) {
        fail(node, "an optional chain holds no member access or call");
      }
      // A parse makes a chain only of links of which one at least is optional; without one the
      // code reads back as the bare links.
      bool has_optional_link = false;
      // Follows the objects, callees and tags downwards until an optional link turns up. For
      // `a?.b.c` it passes `.c` and stops at `?.b`. Arguments and computed properties are not
      // entered, so the chain inside `a.b(c?.d)` does not count for the outer one, and parentheses
      // end the search. This `link` is a node and hides the kind of the same name above.
      for (NodeId link = expression; !has_optional_link;) {
        if (kind(link) == NodeKind::MemberExpression) {
          const auto member = view_.get<payload::MemberExpression>(link);
          has_optional_link = member.optional;
          link = member.object;
        } else if (kind(link) == NodeKind::CallExpression) {
          const auto call = view_.get<payload::CallExpression>(link);
          has_optional_link = call.optional;
          link = call.callee;
        } else if (kind(link) == NodeKind::TaggedTemplateExpression) {
          link = view_.get<payload::TaggedTemplateExpression>(link).tag;
        } else if (kind(link) == NodeKind::TsNonNullExpression) {
          link = view_.get<payload::TsNonNullExpression>(link).expression;
        } else {
          break;
        }
      }
      if (!has_optional_link) fail(node, "an optional chain holds no optional link");
      // Without parentheses the chain takes the place of its links; with them it starts anew.
      const bool parenthesized = printed_in_parentheses(self, node_kind);
      // Apart from kInChain, only start flags enter the chain. What an outer chain knows, such as
      // kUnderTag, applies to this node as a whole and must not reach the links inside it.
      return push_expression(self, expression, parenthesized ? Precedence::Comma : self.level,
                             kInChain | (inner & kStartFlags), false);
    }
  }
}

void GrammarWalk::visit_binary(const Frame& self, Flags inner) {
  const auto binary = view_.get<payload::BinaryExpression>(self.node);
  const Precedence level = precedence_of(binary.op);
  Precedence left_level = level;
  // For a left-associative operator the right operand must bind tighter than the operator: `a - b
  // - c` stands as it is, but a subtraction on the right has to be written `a - (b - c)`.
  Precedence right_level = tighter_than(level);
  if (binary.op == BinaryOperator::Exponent) {
    // Right-associative, and the printer puts a prefix operator on the left in parentheses.
    left_level = Precedence::Prefix;
    right_level = Precedence::Exponent;
    const NodeKind left = kind(binary.left);
    if (left == NodeKind::UnaryExpression || left == NodeKind::AwaitExpression ||
        left == NodeKind::TsTypeAssertion) {
      // Call is stricter than a prefix operator can meet, which forces `(-a) ** b`. An update such
      // as `++a` is not in the list and may stand on the left without parentheses.
      left_level = Precedence::Call;
    }
  }
  // The left operand goes first on the stack and is checked last, so that a long chain of
  // operators keeps the stack short.
  const Flags private_in = binary.op == BinaryOperator::In ? kPrivateIn : 0;
  push_expression(self, binary.left, left_level, (inner & (kStartFlags | kNoIn)) | private_in,
                  false);
  // kPrivateIn is left out on this side, and no start flags are passed because the left operand
  // comes first in the text.
  push_expression(self, binary.right, right_level, inner & kNoIn);
}

void GrammarWalk::visit_logical(const Frame& self, Flags inner) {
  const auto logical = view_.get<payload::LogicalExpression>(self.node);
  const Precedence level = precedence_of(logical.op);
  // `??` may not be mixed with `&&` and `||`, so the printer puts such an operand in parentheses.
  const auto level_for = [&](NodeId operand, Precedence usual) {
    const bool mixes =
        logical.op == LogicalOperator::Coalesce && kind(operand) == NodeKind::LogicalExpression &&
        view_.get<payload::LogicalExpression>(operand).op != LogicalOperator::Coalesce;
    return mixes ? Precedence::Prefix : usual;
  };
  push_expression(self, logical.left, level_for(logical.left, level), inner & (kStartFlags | kNoIn),
                  false);
  push_expression(self, logical.right, level_for(logical.right, tighter_than(level)),
                  inner & kNoIn);
}

void GrammarWalk::visit_assignment(const Frame& self, Flags inner) {
  const auto assignment = view_.get<payload::AssignmentExpression>(self.node);
  // The value is pushed first, so the target on its left is checked before it. An assignment may
  // stand here without parentheses, as in `a = b = c`.
  push_expression(self, assignment.value, Precedence::Assignment, inner & kNoIn);
  // Only plain `=` can destructure. For `[a] += b` the target gets the role SimpleTarget, where an
  // array pattern is not among the accepted kinds and is refused.
  if (assignment.op == AssignmentOperator::Assign) {
    return push_assignment_target(self, assignment.target, PatternSlot::Whole, inner & kStartFlags,
                                  0);
  }
  Frame target = child(self, assignment.target, Role::SimpleTarget, 0);
  target.flags = inner & kStartFlags;
  push(target);
}

void GrammarWalk::visit_template(const Frame& self, NodeId literal, bool tagged) {
  const auto node = view_.get<payload::TemplateLiteral>(literal);
  const NodeList quasis = view_.list(node.quasis);
  const NodeList expressions = view_.list(node.expressions);
  // Pieces and substitutions alternate, beginning and ending with a piece: a template with two
  // substitutions has three pieces, and one without any has a single piece.
  if (quasis.size() != expressions.size() + 1) {
    fail(literal, "a template has not one piece more than substitutions");
  }
  for (const NodeId quasi : quasis) {
    if (kind(quasi) != NodeKind::TemplateElement) misplaced(quasi, "a template piece");
    const auto element = view_.get<payload::TemplateElement>(quasi);
    // A piece without a cooked value holds an escape that could not be decoded. A tag can still
    // work with the raw text, but an untagged template has no value to give.
    if (element.cooked_absent && !tagged) {
      fail(quasi, "an untagged template holds an escape that is not valid");
    }
    const std::string_view raw = view_.text(element.raw);
    charge(quasi, raw);
    if (!element.cooked_absent) charge(quasi, view_.text(element.cooked));
    // Only an untagged piece's check holds for both kinds, so a tagged one is not reused.
    if (tagged) count_work(quasi, raw);
    const bool checked = !tagged && checked_before(quasi, raw);
    // An empty piece needs no test. It is common: a template that is nothing but one substitution
    // has an empty piece on either side of it.
    if (!raw.empty() && !checked && !is_template_piece(raw, tagged)) {
      fail(quasi, "a template piece's raw text does not read back as one piece");
    }
  }
  if (expressions.empty()) return;
  // A template with substitutions is a level of its own.
  Frame inside = self;
  inside.depth += 1;
  for (uint32_t i = expressions.size(); i-- > 0;) {
    // Braces enclose a substitution, so a comma expression fits without parentheses. The raised
    // depth is tested when each of these expressions is visited.
    push_expression(inside, expressions[i], Precedence::Comma);
  }
}

// The elements of an array, or the arguments of a call or `new`.
void GrammarWalk::visit_elements(const Frame& self, NodeList elements, bool allow_holes) {
  // Runs backwards so that the first element ends on top of the stack and is checked first, which
  // makes the first fault in the text the one reported.
  for (uint32_t i = elements.size(); i-- > 0;) {
    NodeId element = elements[i];
    // A null id is a hole, as in `[a, , b]`. A call has no such thing, so there the missing
    // argument is an error.
    if (!element) {
      if (!allow_holes) fail(self.node, "an argument is missing");
      continue;
    }
    // The spread is unwrapped here and its argument pushed in its place. A SpreadElement that
    // reaches visit_expression() therefore stands outside a list and is refused there.
    if (kind(element) == NodeKind::SpreadElement) {
      element = view_.get<payload::SpreadElement>(element).argument;
    }
    push_expression(self, element, Precedence::Assignment);
  }
}

void GrammarWalk::visit_object(const Frame& self) {
  const NodeList properties =
      view_.list(view_.get<payload::ObjectExpression>(self.node).properties);
  bool sets_prototype = false;
  // The properties are walked from last to first, so of two `__proto__` entries the earlier one in
  // the text is the one reported.
  for (uint32_t i = properties.size(); i-- > 0;) {
    const NodeId property = properties[i];
    if (kind(property) == NodeKind::SpreadElement) {
      push_expression(self, view_.get<payload::SpreadElement>(property).argument,
                      Precedence::Assignment);
      continue;
    }
    if (kind(property) != NodeKind::ObjectProperty) misplaced(property, "an object property");
    const auto item = view_.get<payload::ObjectProperty>(property);
    if (item.method || item.kind != PropertyKind::Init) {
      if (kind(item.value) != NodeKind::Function) misplaced(item.value, "a method's function");
      const bool accessor = item.kind != PropertyKind::Init;
      if (accessor) {
        check_accessor_parameters(property, item.value, item.kind == PropertyKind::Get);
      }
      // The function is visited directly, since a pushed expression could not tell it that it
      // belongs to an object's method or accessor.
      visit_function(self, item.value,
                     accessor ? FunctionOwner::ObjectAccessor : FunctionOwner::ObjectMethod);
    } else {
      if (item.shorthand && !item.computed && kind(item.key) == NodeKind::IdentifierName) {
        // Written without its value, the key is read back as a reference.
        check_name(item.key, self.context, NameUse::Reference);
      }
      push_expression(self, item.value, Precedence::Assignment);
      // Early error: an object literal sets its prototype once.
      const NodeKind key = kind(item.key);
      // `{ ["__proto__"]: a }` and the shorthand `{ __proto__ }` create ordinary properties, so
      // neither counts; methods and accessors of that name took the other branch. A quoted key
      // does count.
      const bool names_prototype =
          !item.computed && !item.shorthand &&
          (key == NodeKind::IdentifierName || key == NodeKind::StringLiteral) &&
          name_of(item.key) == "__proto__";
      // std::exchange sets the flag and returns its old value, so the first entry found passes and
      // the next one fails. The flag is left alone for other keys because the left side is tested
      // first.
      if (names_prototype && std::exchange(sets_prototype, true)) {
        fail(property, "an object literal sets `__proto__` twice");
      }
    }
    // A computed key is an expression and goes on top of the value, so it is checked first. Other
    // keys are checked on the spot.
    if (item.computed) {
      push_expression(self, item.key, Precedence::Assignment);
    } else {
      check_property_key(self, item.key, false);
    }
  }
}

// Checks a key that is not computed, without pushing anything; callers push computed keys as
// expressions. `in_class` decides whether a private name may stand here.
void GrammarWalk::check_property_key(const Frame& self, NodeId key, bool in_class) const {
  switch (kind(key)) {
    case NodeKind::IdentifierName: return check_identifier_text(key, name_of(key));
    case NodeKind::StringLiteral: return charge(key, name_of(key));
    case NodeKind::NumericLiteral: {
      // Keys obey the same rule as literals: strict code refuses the key `010`.
      check_number(key, self.context);
      const auto literal = view_.get<payload::NumericLiteral>(key);
      // Without a spelling, NaN is written as the string "NaN"; with one, it has no text.
      const bool spelled = literal.raw != kNoSourceText && literal.raw.start != literal.raw.end;
      if (std::isnan(literal.value) && spelled) {
        fail(key, "a numeric key with a spelling holds NaN, which no key spells");
      }
      return;
    }
    case NodeKind::BigIntLiteral: return check_bigint(key);
    case NodeKind::PrivateIdentifier:
      if (!in_class) fail(key, "a private name is the key of an object property");
      // The text is all that is checked. A private name used as a key declares the name, so it is
      // not looked up among the declared ones as check_private_name() does.
      return check_identifier_text(key, name_of(key));
    default: misplaced(key, "a property key");
  }
}

void GrammarWalk::check_private_name(NodeId name) const {
  // The lookup reads the name again, whether or not its check was reused.
  count_work(name, name_of(name));
  const auto found = private_names_.find(name_of(name));
  // An entry whose count is zero is treated like a missing one, so presence in the table alone
  // does not mean that a class around the name declares it.
  if (found == private_names_.end() || found->second == 0) {
    fail(name, quoted("#" + std::string(name_of(name))) + " is declared by no class around it");
  }
}

// Patterns.

void GrammarWalk::visit_binding_target(const Frame& frame) {
  const NodeId node = frame.node;
  // The slot limits what may stand here: Element takes a default, Whole does not, and ObjectRest
  // takes neither a default nor a nested pattern.
  const auto slot = static_cast<PatternSlot>(frame.detail);
  switch (kind(node)) {
    case NodeKind::BindingIdentifier:
      return check_name(node, frame.context, NameUse::Binding, frame.flags);
    case NodeKind::ArrayPattern: {
      if (slot == PatternSlot::ObjectRest) fail(node, "an object's rest element binds a pattern");
      const auto pattern = view_.get<payload::ArrayPattern>(node);
      // The rest is pushed before the elements and its target is thus checked after them, in the
      // order of the text. Its own form is tested right away.
      if (pattern.rest) visit_rest(frame, pattern.rest, PatternSlot::ArrayRest, true);
      const NodeList elements = view_.list(pattern.elements);
      for (uint32_t i = elements.size(); i-- > 0;) {
        // A hole skips a value, as in `[, a]`, and binds nothing.
        if (!elements[i]) continue;
        // A rest in its proper place is held in pattern.rest, so one found among the elements has
        // something after it or competes with the real one.
        if (kind(elements[i]) == NodeKind::BindingRestElement) {
          fail(elements[i], "a rest element stands before the end of its pattern");
        }
        push_binding(frame, elements[i], PatternSlot::Element, frame.flags, frame.context, 1);
      }
      return;
    }
    case NodeKind::ObjectPattern: {
      // `[...[a]]` is allowed but `{ ...{ a } }` is not: the rest of an object must be bound to a
      // plain name.
      if (slot == PatternSlot::ObjectRest) fail(node, "an object's rest element binds a pattern");
      const auto pattern = view_.get<payload::ObjectPattern>(node);
      if (pattern.rest) visit_rest(frame, pattern.rest, PatternSlot::ObjectRest, true);
      const NodeList properties = view_.list(pattern.properties);
      for (uint32_t i = properties.size(); i-- > 0;) {
        visit_pattern_property(frame, properties[i], true);
      }
      return;
    }
    case NodeKind::AssignmentPattern: {
      if (slot != PatternSlot::Element) fail(node, "a default stands where none may");
      const auto pattern = view_.get<payload::AssignmentPattern>(node);
      push_expression(frame, pattern.value, Precedence::Assignment);
      // The target goes on as Whole, so a default directly inside a default is refused: for `[a =
      // 1]` the element passes as Element and `a` is then visited as Whole.
      return push_binding(frame, pattern.target, PatternSlot::Whole, frame.flags, frame.context, 0);
    }
    default: misplaced(node, "a binding name or pattern");
  }
}

void GrammarWalk::visit_rest(const Frame& frame, NodeId rest, PatternSlot slot, bool binding) {
  if (kind(rest) != NodeKind::BindingRestElement) misplaced(rest, "a rest element");
  // Declarations and assignments share BindingRestElement, and `binding` decides how the target is
  // read: `[...a.b] = c` is a valid assignment, but a declaration cannot bind `a.b`.
  const NodeId target = view_.get<payload::BindingRestElement>(rest).target;
  // The slot would stop a default later on as well; testing it here names the rest element as the
  // node at fault.
  if (kind(target) == NodeKind::AssignmentPattern) fail(rest, "a rest element has a default");
  if (binding) return push_binding(frame, target, slot, frame.flags, frame.context, 1);
  push_assignment_target(frame, target, slot, 0, 1);
}

void GrammarWalk::visit_pattern_property(const Frame& frame, NodeId property, bool binding) {
  if (kind(property) == NodeKind::BindingRestElement) {
    fail(property, "a rest element stands before the end of its pattern");
  }
  if (kind(property) != NodeKind::BindingProperty) misplaced(property, "a pattern property");
  const auto item = view_.get<payload::BindingProperty>(property);
  if (item.shorthand) {
    const NodeKind name = binding ? NodeKind::BindingIdentifier : NodeKind::IdentifierReference;
    NodeId value = item.value;
    // The default is taken off first, so that `{ a }` and `{ a = 1 }` are both judged by the name
    // beneath.
    if (kind(value) == NodeKind::AssignmentPattern) {
      value = view_.get<payload::AssignmentPattern>(value).target;
    }
    // The key must be a plain name and the value the kind of name that fits the pattern: a
    // BindingIdentifier in a declaration, an IdentifierReference in an assignment.
    if (item.computed || kind(item.key) != NodeKind::IdentifierName || kind(value) != name) {
      fail(property, "a shorthand property is not a name, with or without a default");
    }
  }
  if (binding) {
    push_binding(frame, item.value, PatternSlot::Element, frame.flags, frame.context, 1);
  } else {
    push_assignment_target(frame, item.value, PatternSlot::Element, 0, 1);
  }
  // The key ends on top of the value or is checked at once, so either way it comes before the
  // value that follows it in the text.
  if (item.computed) {
    push_expression(frame, item.key, Precedence::Assignment);
  } else {
    check_property_key(frame, item.key, false);
  }
}

void GrammarWalk::visit_assignment_target(const Frame& frame) {
  const NodeId node = frame.node;
  // Works like visit_binding_target(), with the same slots, but its leaves may be properties as
  // well as names.
  const auto slot = static_cast<PatternSlot>(frame.detail);
  switch (kind(node)) {
    case NodeKind::ArrayPattern: {
      if (slot == PatternSlot::ObjectRest) fail(node, "an object's rest element is a pattern");
      const auto pattern = view_.get<payload::ArrayPattern>(node);
      if (pattern.rest) visit_rest(frame, pattern.rest, PatternSlot::ArrayRest, false);
      const NodeList elements = view_.list(pattern.elements);
      for (uint32_t i = elements.size(); i-- > 0;) {
        if (!elements[i]) continue;
        if (kind(elements[i]) == NodeKind::BindingRestElement) {
          fail(elements[i], "a rest element stands before the end of its pattern");
        }
        // Nested targets get no flags, because the bracket of the pattern comes before them in the
        // text.
        push_assignment_target(frame, elements[i], PatternSlot::Element, 0, 1);
      }
      return;
    }
    case NodeKind::ObjectPattern: {
      // `({ ...a.b } = c)` is allowed, as the property goes on to visit_simple_target(); a nested
      // pattern in that place is not.
      if (slot == PatternSlot::ObjectRest) fail(node, "an object's rest element is a pattern");
      const auto pattern = view_.get<payload::ObjectPattern>(node);
      if (pattern.rest) visit_rest(frame, pattern.rest, PatternSlot::ObjectRest, false);
      const NodeList properties = view_.list(pattern.properties);
      for (uint32_t i = properties.size(); i-- > 0;) {
        visit_pattern_property(frame, properties[i], false);
      }
      return;
    }
    case NodeKind::AssignmentPattern: {
      if (slot != PatternSlot::Element) fail(node, "a default stands where none may");
      const auto pattern = view_.get<payload::AssignmentPattern>(node);
      push_expression(frame, pattern.value, Precedence::Assignment);
      return push_assignment_target(frame, pattern.target, PatternSlot::Whole, 0, 0);
    }
    // The frame goes on unchanged, flags included, since a target that is no pattern can itself
    // begin the text, as in `a.b = c`.
    default: return visit_simple_target(frame);
  }
}

// A name or a property, perhaps in parentheses or, in TypeScript, under a non-null assertion.
void GrammarWalk::visit_simple_target(const Frame& frame) {
  const NodeId node = frame.node;
  switch (kind(node)) {
    case NodeKind::IdentifierReference: return check_name(node, frame.context, NameUse::Assigned);
    case NodeKind::MemberExpression:
      // Pushes the same node again, this time as an expression, so that its object and property
      // get the usual checks. An optional chain is a node of another kind, so `a?.b = 1` falls
      // through to the default case.
      return push_expression(frame, node, Precedence::Postfix, frame.flags & kStartFlags, false);
    case NodeKind::ParenthesizedExpression: {
      // The role inside stays SimpleTarget, so parentheses around a name or property pass, but
      // `([a]) = b` is refused: a pattern may not be parenthesized.
      Frame inner = child(frame, view_.get<payload::ParenthesizedExpression>(node).expression,
                          Role::SimpleTarget);
      return push(inner);
    }
    case NodeKind::TsNonNullExpression: {
      require_typescript(node);
      Frame inner = child(frame, view_.get<payload::TsNonNullExpression>(node).expression,
                          Role::SimpleTarget, 0);
      // In `a! = b` the operand begins the text, so it inherits the start flags.
      inner.flags = frame.flags & kStartFlags;
      return push(inner);
    }
    // The printer puts an assertion that is written to in parentheses.
    case NodeKind::TsAsExpression:
    case NodeKind::TsSatisfiesExpression:
    case NodeKind::TsTypeAssertion: {
      require_typescript(node);
      NodeId expression;
      NodeId type;
      if (kind(node) == NodeKind::TsAsExpression) {
        expression = view_.get<payload::TsAsExpression>(node).expression;
        type = view_.get<payload::TsAsExpression>(node).type;
      } else if (kind(node) == NodeKind::TsSatisfiesExpression) {
        expression = view_.get<payload::TsSatisfiesExpression>(node).expression;
        type = view_.get<payload::TsSatisfiesExpression>(node).type;
      } else {
        if (view_.sections().lang == Lang::Tsx) {
          fail(node, "TSX has no `<T>x` assertion: the '<' begins an element");
        }
        expression = view_.get<payload::TsTypeAssertion>(node).expression;
        type = view_.get<payload::TsTypeAssertion>(node).type;
      }
      // The flags of the frame are not handed on, because the parentheses in `(a as T) = b` come
      // before the operand.
      Frame inner = child(frame, expression, Role::SimpleTarget);
      push(inner);
      // One level deeper than the frame, to account for those parentheses.
      return push_type(frame, type, frame.depth + 1);
    }
    // Calls, literals and optional chains end here, as do patterns that arrive with the role
    // SimpleTarget.
    default: fail(node, "the node cannot be assigned to: it is no name or property");
  }
}

}  // namespace zarn::ast::grammar
