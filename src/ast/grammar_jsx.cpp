// JSX elements and fragments in check_grammar: their tags, names, attributes and children, as the
// printer writes them and a parse of JSX or TSX reads them back.

#include "ast/grammar_texts.h"
#include "ast/grammar_walk.h"

namespace zarn::ast::grammar {

// A parse reads an element or fragment as a level of its own, around its tags and children; an
// expression in braces is read through the expression entry, a level more.
void GrammarWalk::visit_jsx(const Frame& self) {
  const NodeId node = self.node;
  // This comes before any payload is read, so a JSX node in a tree of another language is reported
  // as such, whatever its tags hold.
  if (!has_jsx(view_.sections().lang)) {
    fail(node, "the node holds JSX, and the tree is neither JSX nor TSX");
  }
  // A copy of the frame, one level deeper. What is pushed below starts from this copy, so nested
  // elements add up their levels; the caller's frame stays as it was.
  Frame inside = self;
  inside.depth += 1;
  check_depth(inside);
  if (kind(node) == NodeKind::JsxFragment) {
    const auto fragment = view_.get<payload::JsxFragment>(node);
    if (kind(fragment.opening) != NodeKind::JsxOpeningFragment) {
      misplaced(fragment.opening, "a fragment's opening tag");
    }
    if (kind(fragment.closing) != NodeKind::JsxClosingFragment) {
      misplaced(fragment.closing, "a fragment's closing tag");
    }
    // A fragment has neither a name nor attributes, so once its two tags have the right kinds only
    // the children are left.
    return visit_jsx_children(inside, view_.list(fragment.children));
  }

  const auto element = view_.get<payload::JsxElement>(node);
  if (kind(element.opening) != NodeKind::JsxOpeningElement) {
    misplaced(element.opening, "an opening tag");
  }
  const auto opening = view_.get<payload::JsxOpeningElement>(element.opening);
  const NodeList children = view_.list(element.children);
  // These three checks leave two shapes: `<a/>`, without children and closing tag, and
  // `<a>...</a>`, with a closing tag. After them it is enough to ask for `element.closing`.
  if (opening.self_closing && !children.empty())
    fail(node, "an element closes itself and has children");
  if (opening.self_closing && element.closing) {
    fail(node, "an element closes itself and has a closing tag");
  }
  if (!opening.self_closing && !element.closing) {
    fail(node, "an element neither closes itself nor has a closing tag");
  }
  if (opening.type_arguments && view_.sections().lang != Lang::Tsx) {
    fail(element.opening, "an element has type arguments, and the tree is not TSX");
  }
  check_jsx_element_name(opening.name);
  if (element.closing) {
    if (kind(element.closing) != NodeKind::JsxClosingElement) {
      misplaced(element.closing, "a closing tag");
    }
    const NodeId closing_name = view_.get<payload::JsxClosingElement>(element.closing).name;
    // Both names must pass this check before they are compared, since same_jsx_names takes a name
    // that is neither an identifier nor a namespaced name for a member name.
    check_jsx_element_name(closing_name);
    if (!same_jsx_names(opening.name, closing_name)) {
      fail(element.closing, "the closing tag names another element than the opening tag");
    }
  }
  // The children go first on the stack, so that the attributes are checked first.
  visit_jsx_children(inside, children);
  const NodeList attributes = view_.list(opening.attributes);
  // The test reads `i` before lowering it, so an unsigned index ends at an empty list without
  // wrapping; three attributes are visited as 2, 1, 0.
  for (uint32_t i = attributes.size(); i-- > 0;) visit_jsx_attribute(inside, attributes[i]);
  // Pushed last and so checked before the attributes, as in `<A<T> b={c}>`, where they follow the
  // name directly.
  if (opening.type_arguments) push_type_arguments(inside, opening.type_arguments, inside.depth);
}

// Names and string values are checked on the spot. Expressions, elements and fragments are pushed
// as frames and wait for their turn on the stack.
void GrammarWalk::visit_jsx_attribute(const Frame& inside, NodeId attribute) {
  switch (kind(attribute)) {
    case NodeKind::JsxSpreadAttribute:
      // The dots take one assignment expression, so `{...a, b}` is not a form the grammar has.
      return push_expression(inside, view_.get<payload::JsxSpreadAttribute>(attribute).argument,
                             Precedence::Assignment);
    case NodeKind::JsxAttribute: break;
    default: misplaced(attribute, "an attribute");
  }
  const auto node = view_.get<payload::JsxAttribute>(attribute);
  switch (kind(node.name)) {
    case NodeKind::JsxIdentifier: check_jsx_name(node.name); break;
    case NodeKind::JsxNamespacedName: check_jsx_namespaced_name(node.name); break;
    default: misplaced(node.name, "an attribute's name");
  }
  // An attribute may stand without a value, as in `<input disabled>`.
  if (!node.value) return;
  switch (kind(node.value)) {
    case NodeKind::StringLiteral: return check_jsx_string(node.value);
    case NodeKind::JsxExpressionContainer: {
      const NodeId expression = view_.get<payload::JsxExpressionContainer>(node.value).expression;
      // Empty braces are refused here, though visit_jsx_children lets them pass: `<a>{}</a>` is
      // valid JSX and `<a b={} />` is not.
      if (kind(expression) == NodeKind::JsxEmptyExpression) {
        fail(node.value, "an attribute's value is braces without an expression");
      }
      return push_expression(inside, expression, Precedence::Assignment);
    }
    case NodeKind::JsxElement:
    case NodeKind::JsxFragment:
      // An element as a value has no braces around it, hence the looser precedence and the
      // explicit `false`, which the pushes for braces leave out.
      return push_expression(inside, node.value, Precedence::Comma, 0, false);
    default: misplaced(node.value, "an attribute's value");
  }
}

// Printed from its value when it has no spelling, a string always reads back.
void GrammarWalk::check_jsx_string(NodeId node) const {
  const auto literal = view_.get<payload::StringLiteral>(node);
  charge(node, view_.text(literal.value));
  // Either sign means that there is no spelling: the marker value, or a range such as 10 to 10. A
  // real spelling has at least its two quotes, so an empty range cannot be one.
  if (literal.raw == kNoSourceText || literal.raw.start == literal.raw.end) return;
  const std::string_view raw = view_.text(literal.raw);
  charge(node, raw);
  // The charge above is made in any case; a spelling that is already known only skips the two
  // scans.
  if (checked_before(node, raw)) return;
  if (!is_jsx_string(raw)) fail(node, "an attribute string's spelling is no JSX string");
  if (has_lone_surrogate(raw)) fail(node, "an attribute string's spelling holds a lone surrogate");
}

// Pushed last to first, so that they are checked in their order.
void GrammarWalk::visit_jsx_children(const Frame& inside, NodeList children) {
  for (uint32_t i = children.size(); i-- > 0;) {
    const NodeId child = children[i];
    switch (kind(child)) {
      case NodeKind::JsxText:
        // The loop runs backwards, but the neighbor asked about is the one before in the source.
        // For two texts side by side, the one at index 1 is reported; index 0 has no neighbor and
        // the test stops at `i > 0`.
        check_jsx_text(child, i > 0 && kind(children[i - 1]) == NodeKind::JsxText);
        break;
      case NodeKind::JsxElement:
      case NodeKind::JsxFragment:
        push_expression(inside, child, Precedence::Comma, 0, false);
        break;
      case NodeKind::JsxExpressionContainer: {
        const NodeId expression = view_.get<payload::JsxExpressionContainer>(child).expression;
        // Braces that are empty or hold just a comment have no expression to check.
        if (kind(expression) != NodeKind::JsxEmptyExpression) {
          push_expression(inside, expression, Precedence::Assignment);
        }
        break;
      }
      case NodeKind::JsxSpreadChild:
        push_expression(inside, view_.get<payload::JsxSpreadChild>(child).expression,
                        Precedence::Assignment);
        break;
      default: misplaced(child, "a child of an element");
    }
  }
}

// Text runs to the next '<' or '{', and a parse reports a '>' or '}' in it.
void GrammarWalk::check_jsx_text(NodeId node, bool follows_text) const {
  const std::string_view text = name_of(node);
  charge(node, text);
  if (text.empty()) fail(node, "JSX text is empty, and no child reads back");
  if (follows_text) fail(node, "JSX text follows JSX text, and the two read back as one");
  // Whether text follows text depends on its place and not on its characters, so that check has to
  // come before a known text returns early.
  if (checked_before(node, text)) return;
  // The text is checked in its written form: `a &lt; b` has none of the four characters and
  // passes, `a < b` does not.
  if (text.find_first_of("<>{}") != std::string_view::npos) {
    fail(node, "JSX text holds one of `<`, `>`, `{` and `}`");
  }
  if (has_lone_surrogate(text)) fail(node, "JSX text holds a lone surrogate");
}

// One rule for plain names, for both halves of a namespaced name and for the parts of a member
// name; a change here reaches elements and attributes alike.
void GrammarWalk::check_jsx_name(NodeId node) const {
  const std::string_view text = name_of(node);
  charge(node, text);
  if (checked_before(node, text)) return;
  if (!is_jsx_name(text)) fail(node, quoted(text) + " is no JSX name");
}

// Both halves must be plain identifiers, so a namespaced name cannot nest as `a:b:c`.
void GrammarWalk::check_jsx_namespaced_name(NodeId node) const {
  const auto namespaced = view_.get<payload::JsxNamespacedName>(node);
  for (const NodeId part : {namespaced.prefix, namespaced.name}) {
    if (kind(part) != NodeKind::JsxIdentifier) misplaced(part, "a part of a namespaced name");
    check_jsx_name(part);
  }
}

// A member name nests to the left, as deep as a program made it: it is walked in a loop.
void GrammarWalk::check_jsx_element_name(NodeId name) const {
  switch (kind(name)) {
    case NodeKind::JsxIdentifier: return check_jsx_name(name);
    case NodeKind::JsxNamespacedName: return check_jsx_namespaced_name(name);
    case NodeKind::JsxMemberExpression: break;
    default: misplaced(name, "an element's name");
  }
  // For `a.b.c` the outer node holds `c` and the object `a.b`: the loop checks `c`, then `b`, and
  // leaves `a` to the lines after it.
  while (kind(name) == NodeKind::JsxMemberExpression) {
    const auto member = view_.get<payload::JsxMemberExpression>(name);
    if (kind(member.property) != NodeKind::JsxIdentifier) {
      misplaced(member.property, "a part of a member name");
    }
    check_jsx_name(member.property);
    name = member.object;
  }
  // The leftmost part must be a plain identifier, which rules out a mixed name such as `a:b.c`.
  if (kind(name) != NodeKind::JsxIdentifier) misplaced(name, "a part of a member name");
  check_jsx_name(name);
}

// As a parse compares them: the same parts with the same texts. Both names have been checked.
bool GrammarWalk::same_jsx_names(NodeId opening, NodeId closing) const {
  // Member names are compared from the right. For `a.b.c` and `a.x.c` the two `c` agree, then `b`
  // and `x` differ. Names of different length, such as `a.b` and `b`, come to nodes of different
  // kinds.
  for (;;) {
    if (kind(opening) != kind(closing)) return false;
    switch (kind(opening)) {
      case NodeKind::JsxIdentifier: return name_of(opening) == name_of(closing);
      case NodeKind::JsxNamespacedName: {
        const auto a = view_.get<payload::JsxNamespacedName>(opening);
        const auto b = view_.get<payload::JsxNamespacedName>(closing);
        return name_of(a.prefix) == name_of(b.prefix) && name_of(a.name) == name_of(b.name);
      }
      default: {
        const auto a = view_.get<payload::JsxMemberExpression>(opening);
        const auto b = view_.get<payload::JsxMemberExpression>(closing);
        if (name_of(a.property) != name_of(b.property)) return false;
        opening = a.object;
        closing = b.object;
      }
    }
  }
}

// Follows the operand that is written first, step by step. `<a/>.b()` goes from the call to its
// callee, to the object, to the element, and gives true; `f(<a/>)` ends at the identifier `f` and
// gives false. A loop keeps long chains off the call stack.
bool GrammarWalk::begins_with_jsx(NodeId node) const {
  for (;;) {
    switch (kind(node)) {
      case NodeKind::JsxElement:
      case NodeKind::JsxFragment: return true;
      case NodeKind::MemberExpression:
        node = view_.get<payload::MemberExpression>(node).object;
        break;
      case NodeKind::CallExpression: node = view_.get<payload::CallExpression>(node).callee; break;
      case NodeKind::ChainExpression:
        node = view_.get<payload::ChainExpression>(node).expression;
        break;
      case NodeKind::TaggedTemplateExpression:
        node = view_.get<payload::TaggedTemplateExpression>(node).tag;
        break;
      case NodeKind::TsNonNullExpression:
        node = view_.get<payload::TsNonNullExpression>(node).expression;
        break;
      default: return false;
    }
  }
}

}  // namespace zarn::ast::grammar
