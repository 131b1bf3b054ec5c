/*
 * These tests check how the parser handles classes, class members and decorators, by comparing
 * trees, spans and diagnostics with expected text. The describe functions turn a parsed class into
 * one short line: describe_class walks the first statement's body, hands each member to
 * describe_member, and appends the diagnostics. expect_members wraps a bare member list in a
 * class, so its rows hold just the members. Other tests compare full tree dumps or use a local
 * lambda that prints the class's own text. The last two tests run the parser on stacks of a fixed
 * size.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// Copies the source text that a span covers. A span is half-open, so its length is end minus
// start; an empty span at the end of the source, such as 7-7 in "class C", gives an empty string.
// A start beyond the end would make substr throw.
std::string text_at(std::string_view source, Span span) {
  return std::string(source.substr(span.start, span.size()));
}

// Builds "kind key flags" for one method. Flags are added in a fixed order, not the order in the
// source, so expected strings must follow the order of the lines here: `private static async *m()
// {}` becomes "method m static private async generator".
std::string describe_method(const AstView& view, const payload::MethodDefinition& method) {
  const Span key = view.span(method.key);
  std::string text = std::string(text_of(method.kind)) + ' ';
  // The key's span leaves out the brackets of a computed key, so they are put back here: `[b]()
  // {}` has the key text b and prints as [b]. Other keys print as written, so 'a' keeps its quotes
  // and an escaped name keeps its escape.
  text += method.computed ? '[' + text_at(view.source(), key) + ']' : text_at(view.source(), key);
  if (method.is_static) text += " static";
  if (method.is_override) text += " override";
  if (method.optional) text += " optional";
  if (method.abstract) text += " abstract";
  if (method.accessibility != Accessibility::None)
    text += ' ' + std::string(text_of(method.accessibility));
  // Async and generator are stored on the function record, not on the method. The node kind is
  // checked first because the record may be read as payload::Function only when the value is such
  // a node.
  if (view.kind(method.value) == NodeKind::Function) {
    const auto value = view.get<payload::Function>(method.value);
    if (value.is_async) text += " async";
    if (value.generator) text += " generator";
  }
  // Prints how many decorators there are, not their text: `@b @c static n() {}` ends in " static
  // @2". Nothing is added when there are none.
  if (!method.decorators.empty()) text += " @" + std::to_string(method.decorators.size());
  return text;
}

// Field counterpart of describe_method. The initializer comes after the flags and accessibility,
// and the decorator count comes last, so `private readonly x = 1` gives "field x readonly private
// = 1".
std::string describe_field(const AstView& view, const payload::PropertyDefinition& field) {
  const Span key = view.span(field.key);
  std::string text = "field ";
  text += field.computed ? '[' + text_at(view.source(), key) + ']' : text_at(view.source(), key);
  // Only the first entry spells out std::pair. It fixes the element type of the list, from which
  // the other braced entries are then built, so whichever entry stands first must keep the
  // explicit type. The order of entries is also the order of the printed flags.
  for (const auto& [set, name] : {std::pair{field.is_static, "static"},
                                  {field.accessor, "accessor"},
                                  {field.is_override, "override"},
                                  {field.optional, "optional"},
                                  {field.definite, "definite"},
                                  {field.readonly, "readonly"},
                                  {field.declare, "declare"},
                                  {field.abstract, "abstract"}}) {
    if (set) text += std::string(" ") + name;
  }
  if (field.accessibility != Accessibility::None)
    text += ' ' + std::string(text_of(field.accessibility));
  // The initializer is printed as source text, not as a tree. A row therefore shows where the
  // value ends, as in `x = a\n(b)`, where the call on the second line still belongs to it, but not
  // which nodes it was parsed into.
  if (field.value) text += " = " + text_at(view.source(), view.span(field.value));
  if (!field.decorators.empty()) text += " @" + std::to_string(field.decorators.size());
  return text;
}

// One member as `kind key flags`.
std::string describe_member(const AstView& view, NodeId member) {
  // The kind selects the payload type, so each record is read as the type that its node holds.
  switch (view.kind(member)) {
    case NodeKind::MethodDefinition:
      return describe_method(view, view.get<payload::MethodDefinition>(member));
    case NodeKind::PropertyDefinition:
      return describe_field(view, view.get<payload::PropertyDefinition>(member));
    // A static block has no key or flags to list, so its whole source text is printed. This also
    // shows where the node starts: `static static {}` keeps both words.
    case NodeKind::StaticBlock: return "static block " + text_at(view.source(), view.span(member));
    // Other nodes print just their kind name. The TypeScript rows rely on this for
    // "TsIndexSignature" and for a method without a body, "TsMethodDefinition".
    default: return std::string(fmt_node_kind(view.kind(member)));
  }
}

// The members of the first statement's class, `; `-separated, then ` | 'text' message` for each
// diagnostic; "stop" where no statement is left.
std::string describe_class(std::string_view source, parser::ParseFlags flags) {
  const Parsed parsed(source, flags);
  const AstView view = parsed.ast().view();
  const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
  std::string text;
  // An error the parser can't recover from leaves no statement, and indexing the list would then
  // be invalid. The diagnostics are still added below, giving lines such as "stop | '=' Expected
  // '(' ...".
  if (statements.empty()) {
    text = "stop";
  } else {
    // Reads the first statement as a class without checking its kind, so the source passed in must
    // begin with a class declaration. Statements after the first are not looked at.
    const auto body = view.get<payload::ClassBody>(view.get<payload::Class>(statements[0]).body);
    for (const NodeId member : view.list(body.members)) {
      // The separator depends on whether text is still empty, so the first member gets none. An
      // empty class body leaves text empty.
      text += (text.empty() ? "" : "; ") + describe_member(view, member);
    }
  }
  // Each diagnostic shows the text it covers rather than its offsets, so rows don't depend on the
  // wrapper's length. When that text is itself quoted, the quotes double up, as in
  // ''constructor''.
  for (const Diagnostic& diagnostic : parsed.diagnostics()) {
    text += " | '" + text_at(source, diagnostic.span) + "' " + diagnostic.message;
  }
  return text;
}

// Rows of class bodies and their members.
void expect_members(parser::ParseFlags flags, std::initializer_list<Case> cases) {
  // Each case's input is a class body without its braces, and its expected text is what
  // describe_class returns for the wrapped source.
  expect_cases(
      [&](std::string_view body) {
        // The space before the closing brace keeps the body's last token apart from it. A member
        // cut short therefore runs into that brace, which is why rows such as `async x` and `[a`
        // report '}' as the token found.
        return describe_class("class C {" + std::string(body) + " }", flags);
      },
      cases);
}

// Covers class names, the forms a superclass expression can take, and where a class ends. In
// `class A extends class extends B {} {}` the first pair of braces (32-34) closes the inner class
// and the second (35-37) is the body of A. Lone semicolons in a body produce no members.
TEST(Classes, HeadsAndHeritage) {
  // Spans are printed as @start-end with the end excluded: "class C {}" has ten characters, so the
  // class is 0-10 and its body 8-10. In the last two rows the same slash begins a regular
  // expression after a declaration, but is a division after a class expression.
  expect_trees(
      kScript, {.spans = true},
      {
          {"class C {}", "(Class@0-10 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-10))"},
          {"x = class {};",
           "(ExpressionStatement@0-13 (AssignmentExpression@0-12 target=x@0-1 "
           "value=(Class@4-12 is_expression body=(ClassBody@10-12)) op=\"=\"))"},
          {"(class C extends B {})",
           "(ExpressionStatement@0-22 (ParenthesizedExpression@0-22 (Class@1-21 "
           "name=(BindingIdentifier@7-8 \"C\") is_expression super_class=B@17-18 "
           "body=(ClassBody@19-21))))"},
          {"class A extends (B, C) {}",
           "(Class@0-25 name=(BindingIdentifier@6-7 \"A\") "
           "super_class=(ParenthesizedExpression@16-22 "
           "(SequenceExpression@17-21 [B@17-18 C@20-21])) body=(ClassBody@23-25))"},
          {"class A extends b.c(d)[e]?.f {}",
           "(Class@0-31 name=(BindingIdentifier@6-7 \"A\") super_class=(ChainExpression@16-28 "
           "(MemberExpression@16-28 object=(MemberExpression@16-25 object=(CallExpression@16-22 "
           "callee=(MemberExpression@16-19 object=b@16-17 property=(IdentifierName@18-19 \"c\")) "
           "arguments=[d@20-21]) property=e@23-24 computed) property=(IdentifierName@27-28 \"f\") "
           "optional)) body=(ClassBody@29-31))"},
          {"class A extends class extends B {} {}",
           "(Class@0-37 name=(BindingIdentifier@6-7 \"A\") super_class=(Class@16-34 is_expression "
           "super_class=B@30-31 body=(ClassBody@32-34)) body=(ClassBody@35-37))"},
          {"class implements {}",
           "(Class@0-19 name=(BindingIdentifier@6-16 \"implements\") body=(ClassBody@17-19))"},
          {"class C { ; ;; }",
           "(Class@0-16 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-16))"},
          // A declaration ends with its body: what follows begins a statement.
          {"class A {} /x/g",
           "(Class@0-10 name=(BindingIdentifier@6-7 \"A\") body=(ClassBody@8-10)) "
           "(ExpressionStatement@11-15 (RegExpLiteral@11-15 pattern=\"x\" flags=\"g\"))"},
          {"x = class {} / 2",
           "(ExpressionStatement@0-16 (AssignmentExpression@0-16 target=x@0-1 "
           "value=(BinaryExpression@4-16 left=(Class@4-12 is_expression body=(ClassBody@10-12)) "
           "right=(NumericLiteral@15-16 2) op=\"/\") op=\"=\"))"},
      });
}

// Dumps leave out absent parts, so this test reads the records directly. An absent list is exactly
// the range (0, 0), not just some range of size zero, and an absent superclass is an id that
// converts to false.
TEST(Classes, RecordsHoldEmptyRangesWhereNothingWasWritten) {
  const Parsed parsed("class C {}");
  const AstView view = parsed.ast().view();
  const NodeId node = view.list(view.get<payload::Program>(view.root()).statements)[0];
  const auto class_node = view.get<payload::Class>(node);
  EXPECT_EQ(class_node.decorators, (ExtraRange{0, 0}));
  EXPECT_EQ(class_node.implements, (ExtraRange{0, 0}));
  EXPECT_FALSE(class_node.super_class);
  EXPECT_TRUE(view.get<payload::ClassBody>(class_node.body).members.empty());
}

// Separates errors that keep the tree from those that lose the statement. A missing name or a
// class in a single-statement position is reported and parsing goes on, while a missing brace ends
// in "stop".
TEST(Classes, HeadDiagnostics) {
  // Expected text is the offsets followed by the message, and an empty string means no diagnostic.
  // A superclass is a left-hand-side expression, so in `B + C` the '+' at 18-19 is already an
  // error. In `class A extends {}` the braces are read as an object literal, so the class body is
  // found missing at the end of the source, 18-18.
  expect_problems(
      kScript,
      {
          {"class { x }", "6-7 Class declaration requires a name"},
          {"export default class {}", ""},
          {"if (x) class C {}",
           "7-14 Class declarations are not allowed in single-statement contexts"},
          {"l: class C {}", "3-10 Class declarations are not allowed in single-statement contexts"},
          {"if (x) (class {})", ""},
          {"class if {}", "6-8 'if' is reserved and cannot be used as a binding identifier"},
          {"cl\\u0061ss C {}", "0-10 Keywords cannot contain escape characters"},
          {"class A \\u0065xtends B {}", "8-20 Keywords cannot contain escape characters"},
          {"class C", "7-7 Expected '{' to start class body, but found 'end of file'\nstop"},
          {"class C {", "9-9 Expected '}' to close class body, but found 'end of file'\nstop"},
          {"class A extends B, C {}",
           "17-18 Expected '{' to start class body, but found ','\nstop"},
          {"class A extends B, {}", "17-18 Expected '{' to start class body, but found ','\nstop"},
          {"class A extends B + C {}",
           "18-19 Expected '{' to start class body, but found '+'\nstop"},
          {"class A extends () {}",
           "16-18 Empty parentheses are only valid as arrow function parameters\nstop"},
          {"class A extends {}",
           "18-18 Expected '{' to start class body, but found 'end of file'\nstop"},
          {"class A extends 'a {}", "21-21 Unterminated string literal\nstop"},
      });
  // In a module, await is refused both as the class's name and as its superclass. Neither row
  // loses the statement.
  expect_problems(kModule, {{"class await {}",
                             "6-11 'await' cannot be used as a binding identifier in this context"},
                            {"class A extends await {}",
                             "16-21 'await' cannot be used as an identifier in this context"}});
  // With TypeScript flags a comma after the superclass is a recoverable error if the body follows
  // at once, but it stops the parse if another name follows. The rows with an open string check
  // that looking past `implements` or the comma reports the string's own error. Empty `<>` lists
  // are reported at the '>'.
  expect_problems(kTypeScript,
                  {
                      {"x = class A extends B, {}",
                       "21-22 A class extends clause cannot have a trailing comma"},
                      {"x = class A extends B, C {}",
                       "21-22 Expected '{' to start class body, but found ','\nstop"},
                      {"x = class implements I {}", ""},
                      {"x = class implements {}", ""},
                      {"x = class implements 'a", "23-23 Unterminated string literal\nstop"},
                      {"x = class A extends B, 'a", "25-25 Unterminated string literal\nstop"},
                      {"x = class A<> {}", "12-13 A type parameter list cannot be empty"},
                      {"x = class A extends B<> {}", "22-23 A type argument list cannot be empty"},
                      {"x = class A extends B<T {}",
                       "24-25 Expected '>' to close a type argument list, but found '{'\nstop"},
                  });
}

// Checks `declare` and `abstract` between a decorator and `class`. They count as prefixes only
// when they lead to `class` on the same line; after a line break the parser reports the word
// itself as found in place of 'class'.
TEST(Classes, TypeScriptPrefixes) {
  const auto describe = [](std::string_view source) {
    const Parsed parsed(source, kTypeScript);
    const AstView view = parsed.ast().view();
    const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
    // Without a statement there is no class to read, so the row is just the problems and the
    // marker.
    if (statements.empty()) return parsed.problems() + "\nstop";
    NodeId node = statements[0];
    if (view.kind(node) == NodeKind::ExportDefaultDeclaration) {
      node = view.get<payload::ExportDefaultDeclaration>(node).declaration;
    }
    const auto class_node = view.get<payload::Class>(node);
    // The class's text comes from its span, so a row shows that the class begins at its decorator
    // and includes the prefixes. The two flags and the decorator count follow, as in "@dec
    // abstract class C {} abstract @1".
    return parsed.problems() + text_at(source, view.span(node)) +
           (class_node.declare ? " declare" : "") + (class_node.abstract ? " abstract" : "") +
           " @" + std::to_string(class_node.decorators.size());
  };
  // In the last row the parser has to look at the token after `abstract` to decide. That token is
  // an unterminated string, and its error is the one reported, not the missing 'class'.
  expect_cases(
      describe,
      {
          {"@dec declare class C {}", "@dec declare class C {} declare @1"},
          {"@dec declare abstract class C {}",
           "@dec declare abstract class C {} declare abstract @1"},
          {"@dec declare x", "5-12 Expected 'class' keyword, but found 'declare'\nstop"},
          {"@dec declare\nclass C {}", "5-12 Expected 'class' keyword, but found 'declare'\nstop"},
          {"@dec abstract class C {}", "@dec abstract class C {} abstract @1"},
          {"@dec abstract\nclass C {}",
           "5-13 Expected 'class' keyword, but found 'abstract'\nstop"},
          {"@dec abstract 'x", "16-16 Unterminated string literal\nstop"},
      });
}

TEST(ClassMembers, ModifiersAndKeys) {
  // Line breaks matter differently per word. `async` and `accessor` before a line break become
  // fields of their own, while `static` and `get` still apply to the next line. In `static
  // static\nx` the first word is the modifier and the second, ending its line, is the name. The
  // check on fields named constructor skips computed keys, so ['constructor'] passes.
  expect_members(
      kScript,
      {
          {"static = 1", "field static = 1"},
          {"get = 1; set; async", "field get = 1; field set; field async"},
          {"static; accessor", "field static; field accessor"},
          {"static x", "field x static"},
          {"static\nx", "field x static"},
          {"async\nx", "field async; field x"},
          {"accessor\nx", "field accessor; field x"},
          {"get\nx = 1", "stop | '=' Expected '(' for getter/setter definition, but found '='"},
          {"accessor x = 1", "field x accessor = 1"},
          {"static accessor #x", "field #x static accessor"},
          {"static static x",
           "field x static | 'static' Duplicate or incompatible class member modifier"},
          {"static static\nx", "field static static; field x"},
          {"\\u0073tatic x", "stop | 'x' Expected ';' after class field, but found 'x'"},
          {"'a' = 1; 0x10; 1n; #b; [c]; d",
           "field 'a' = 1; field 0x10; field 1n; field #b; field [c]; field d"},
          {"if; class; \\u0069f", "field if; field class; field \\u0069f"},
          {"[a in b] = 1", "field [a in b] = 1"},
          {"[a, b] = 1", "stop | ',' Expected ']' after computed property key, but found ','"},
          {"[a", "stop | '}' Expected ']' after computed property key, but found '}'"},
          {"x = 1 y = 2", "stop | 'y' Expected ';' after class field, but found 'y'"},
          {"x = 1\ny = 2", "field x = 1; field y = 2"},
          {"x = a\n(b)", "field x = a\n(b)"},
          {"x; y;; z", "field x; field y; field z"},
          {"x?", "stop | '?' Expected ';' after class field, but found '?'"},
          {"x!", "stop | '!' Expected ';' after class field, but found '!'"},
          {"+", "stop | '+' Unexpected token '+' as class element key"},
          {"static +", "stop | '+' Expected ';' after class field, but found '+'"},
          {"constructor = 1",
           "field constructor = 1 | 'constructor' Classes may not have a field named "
           "'constructor'"},
          {"static 'constructor'",
           "field 'constructor' static | ''constructor'' Classes may not have a field named "
           "'constructor'"},
          {"['constructor']", "field ['constructor']"},
          {"#constructor",
           "field #constructor | '#constructor' Classes can't have a private field named "
           "'#constructor'"},
          {"async x", "stop | '}' Expected '(' for method definition, but found '}'"},
          {"*x", "stop | '}' Expected '(' for method definition, but found '}'"},
          {"get x", "stop | '}' Expected '(' for getter/setter definition, but found '}'"},
          {"get *x() {}", "stop | '*' Expected ';' after class field, but found '*'"},
          {"@a @b.c x; @d y", "field x @2; field y @1"},
      });
}

// The same words again, now in front of a parameter list: `get() {}` is a method called get, while
// `get x() {}` is a getter.
TEST(ClassMembers, Methods) {
  // When two modifiers clash, the second is reported and the member is kept. `get set x(v) {}`
  // ends up as a setter, and `async get x() {}` keeps both the getter kind and the async flag. A
  // method without a body stops a script, unlike in the TypeScript rows further down.
  expect_members(
      kScript,
      {
          {"m() {} 'a'() {} 1() {} [b]() {} #c() {}",
           "method m; method 'a'; method 1; method [b]; method #c"},
          {"static() {} get() {} set() {} async() {}",
           "method static; method get; method set; method async"},
          {"get x() {} set x(v) {} static get [y]() {}", "get x; set x; get [y] static"},
          {"async *x() {} static async *[a]() {}",
           "method x async generator; method [a] static async generator"},
          {"async\nx() {}", "field async; method x"},
          {"get\nx() { return 1 }", "get x"},
          {"static async\nx() {}", "field async static; method x"},
          {"get set x(v) {}", "set x | 'set' Duplicate or incompatible class member modifier"},
          {"async get x() {}",
           "get x async | 'get' Duplicate or incompatible class member modifier"},
          {"accessor x() {}", "stop | '(' Accessor properties cannot be methods"},
          {"m();", "stop | ';' Expected '{' to start method body, but found ';'"},
          {"m() {} n() {}", "method m; method n"},
          {"@a m() {} @b @c static n() {}", "method m @1; method n static @2"},
          {"x() { super.x(); new.target; return arguments }", "method x"},
          {"*x() { yield 1 } async y() { await 1 }", "method x generator; method y async"},
      });
}

// Pins exact offsets. The method runs from its decorator at 10 to 34 and its function from the '('
// at 28, so modifiers and key lie outside the function. The field, 35-41, includes its semicolon.
TEST(ClassMembers, SpansAndRecords) {
  // A member starts at its first decorator or modifier; a method's value starts at its '('.
  expect_trees(
      kScript, {.spans = true},
      {{"class C { @d static async *m(a) {} x = 1; static {} }",
        "(Class@0-53 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-53 "
        "[(MethodDefinition@10-34 "
        "key=(IdentifierName@27-28 \"m\") kind=\"method\" is_static accessibility=\"none\" "
        "decorators=[(Decorator@10-12 d@11-12)] value=(Function@28-34 is_expression generator "
        "is_async parameters=(FormalParameters@28-31 parameters=[(FormalParameter@29-30 "
        "target=(BindingIdentifier@29-30 \"a\"))] kind=\"method\") body=(FunctionBody@32-34))) "
        "(PropertyDefinition@35-41 accessibility=\"none\" key=(IdentifierName@35-36 \"x\") "
        "value=(NumericLiteral@39-40 1)) (StaticBlock@42-51)]))"}});
  // Parameter decorators are checked with TypeScript flags and without spans. The decorator is
  // attached to the FormalParameter, not to the binding inside it.
  expect_trees(kTypeScript, {},
               {{"class C { constructor(@dec x) {} }",
                 "(Class name=(BindingIdentifier \"C\") body=(ClassBody [(MethodDefinition "
                 "key=(IdentifierName \"constructor\") kind=\"constructor\" accessibility=\"none\" "
                 "value=(Function is_expression parameters=(FormalParameters "
                 "parameters=[(FormalParameter target=(BindingIdentifier \"x\") "
                 "decorators=[(Decorator dec)])] kind=\"method\") body=(FunctionBody)))]))"}});

  // A member without decorators holds the empty range (0, 0) in its record.
  const Parsed parsed("class C { @d a() {} b() {} c; }");
  const AstView view = parsed.ast().view();
  const auto class_node =
      view.get<payload::Class>(view.list(view.get<payload::Program>(view.root()).statements)[0]);
  // The members come in source order: the decorated method a, the plain method b and the field c.
  // Comparing with (0, 0) is stricter than asking whether the range is empty.
  const NodeList members = view.list(view.get<payload::ClassBody>(class_node.body).members);
  EXPECT_EQ(view.get<payload::MethodDefinition>(members[0]).decorators.size(), 1u);
  EXPECT_EQ(view.get<payload::MethodDefinition>(members[1]).decorators, (ExtraRange{0, 0}));
  EXPECT_EQ(view.get<payload::PropertyDefinition>(members[2]).decorators, (ExtraRange{0, 0}));
}

TEST(ClassMembers, Constructors) {
  // The first word of each result is the kind and the second the key as written, hence
  // "constructor constructor". A wrong modifier is reported without changing the kind: async and
  // generator forms stay constructors, and get and set forms stay accessors. `async *constructor`
  // gets two diagnostics, the async one first.
  expect_members(
      kScript,
      {
          {"constructor() {}", "constructor constructor"},
          {"'constructor'() {}", "constructor 'constructor'"},
          {"\"constructor\"() {}", "constructor \"constructor\""},
          {"c\\u006fnstructor() {}", "constructor c\\u006fnstructor"},
          {"'\\u0063onstructor'() {}", "constructor '\\u0063onstructor'"},
          {"static constructor() {}", "method constructor static"},
          {"['constructor']() {}", "method ['constructor']"},
          {"get constructor() {}",
           "get constructor | 'constructor' Constructor can't have get/set modifier"},
          {"set constructor(v) {}",
           "set constructor | 'constructor' Constructor can't have get/set modifier"},
          {"async constructor() {}",
           "constructor constructor async | 'constructor' Constructor cannot be async"},
          {"*constructor() {}",
           "constructor constructor generator | 'constructor' Constructor cannot be a generator"},
          {"async *constructor() {}",
           "constructor constructor async generator | 'constructor' Constructor cannot be async | "
           "'constructor' Constructor cannot be a generator"},
          {"#constructor() {}",
           "method #constructor | '#constructor' Classes can't have a private field named "
           "'#constructor'"},
          {"constructor(a, b = 1, ...c) {}", "constructor constructor"},
      });
}

// The diagnostic covers the whole parameter list with its parentheses, so an empty list is shown
// as '()'.
TEST(ClassMembers, AccessorParameterCounts) {
  // A default value or a destructuring pattern still counts as one parameter. A rest parameter
  // counts too: `(a, ...b)` breaks the setter's count, and `(...a)` meets the count but gets the
  // message about rest parameters. A getter refuses even a lone rest parameter.
  expect_members(
      kScript,
      {
          {"get x() {} set x(a) {} set y([a, b]) {} set z(a = 1) {}", "get x; set x; set y; set z"},
          {"set x() {}", "set x | '()' Setter must have exactly one parameter"},
          {"set x(a, b) {}", "set x | '(a, b)' Setter must have exactly one parameter"},
          {"set x(a, ...b) {}", "set x | '(a, ...b)' Setter must have exactly one parameter"},
          {"set x(...a) {}", "set x | '(...a)' Setter parameter cannot be a rest parameter"},
          {"get x(a) {}", "get x | '(a)' Getter must have no parameters"},
          {"get x(...a) {}", "get x | '(...a)' Getter must have no parameters"},
      });
}

TEST(ClassMembers, FieldInitializersAreInsideAFunction) {
  // These script rows expect no diagnostic. describe_field prints the initializer's source, so
  // they show that each form is accepted, not how it is represented in the tree.
  expect_members(kScript, {
                              {"x = new.target", "field x = new.target"},
                              {"x = await", "field x = await"},
                              {"x = yield", "field x = yield"},
                              {"x = arguments", "field x = arguments"},
                          });
  // 'await' names nothing in a module, even in a field.
  expect_members(kModule, {{"x = await",
                            "field x = await | 'await' 'await' cannot be used as an identifier "
                            "in this context"}});
}

// The method name `static` and the block are told apart by what follows the word: '{' opens a
// block, '(' a parameter list.
TEST(ClassMembers, StaticBlocks) {
  // Misplaced modifiers are reported in one span up to the block's own `static`, so the quoted
  // text ends in a space. They stay inside the block's text, whereas a refused decorator does not:
  // `@dec static {}` prints just "static {}". Inside a block, `await x` passes here but await as a
  // variable name is reported.
  expect_members(
      kScript,
      {
          {"static {}", "static block static {}"},
          {"static { a; b }", "static block static { a; b }"},
          {"static {} static() {}", "static block static {}; method static"},
          {"static static {}",
           "static block static static {} | 'static ' Static blocks cannot have modifiers"},
          {"async static {}",
           "static block async static {} | 'async ' Static blocks cannot have modifiers"},
          {"@dec static {}",
           "static block static {} | '@dec' Decorators cannot be applied to static blocks"},
          {"static { await x }", "static block static { await x }"},
          {"static { var await }",
           "static block static { var await } | 'await' 'await' cannot be used as a binding "
           "identifier in this context"},
          {"static { return }",
           "static block static { return } | 'return' 'return' statement is only valid inside a "
           "function"},
          {"static { new.target }", "static block static { new.target }"},
          {"static { class D { static { } } }", "static block static { class D { static { } } }"},
      });
  // The same error is expected with CommonJS flags, so a static block refuses `return` under both
  // sets of flags.
  expect_members(kCommonJs, {{"static { return }",
                              "static block static { return } | 'return' 'return' statement is "
                              "only valid inside a function"}});
}

// Covers what TypeScript adds to members: accessibility, readonly, declare, abstract and override,
// the ? and ! marks, index signatures and methods without a body.
TEST(ClassMembers, TypeScriptModifiers) {
  // Of two accessibility words the later one is kept and reported, so `public private x` is
  // private. `export` and `const` are reported and leave no flag. A '!' counts as a mark only on
  // the key's own line; after a line break it begins a new member and fails as a key. A method
  // without a body needs a semicolon or line break after it: `m()\nn() {}` gives two members, but
  // `m() n() {}` stops.
  expect_members(
      kTypeScript,
      {
          {"public x", "field x public"},
          {"private readonly x = 1", "field x readonly private = 1"},
          {"protected static override x", "field x static override protected"},
          {"public private x",
           "field x private | 'private' Duplicate or incompatible class member modifier"},
          {"readonly readonly x",
           "field x readonly | 'readonly' Duplicate or incompatible class member modifier"},
          {"export x = 1", "field x = 1 | 'export' Invalid class member modifier"},
          {"const x", "field x | 'const' Invalid class member modifier"},
          {"declare\nx;", "field declare; field x"},
          {"readonly\nx", "field readonly; field x"},
          {"public", "field public"},
          {"x?", "field x optional"},
          {"x!", "field x definite"},
          {"x\n!y", "stop | '!' Unexpected token '!' as class element key"},
          {"x?: number", "field x optional"},
          {"declare x", "field x declare"},
          {"abstract x", "field x abstract"},
          {"[key: string]: number", "TsIndexSignature"},
          {"[a]: number = 1", "field [a] = 1"},
          {"x?() {}", "method x optional"},
          {"x!() {}", "method x | 'x' Method cannot have a definite assignment assertion"},
          {"public constructor() {}", "constructor constructor public"},
          {"private static async *m() {}", "method m static private async generator"},
          {"readonly m() {} declare n() {}", "method m; method n"},
          {"override m() {}", "method m override"},
          {"m(): void {}", "method m"},
          {"m<>() {}", "method m | '>' A type parameter list cannot be empty"},
          {"m();", "TsMethodDefinition"},
          {"m()\nn() {}", "TsMethodDefinition; method n"},
          {"m(): void n() {}",
           "stop | 'n' Expected a semicolon or an implicit semicolon after a statement, but found "
           "'n'"},
          {"m() n() {}",
           "stop | 'n' Expected a semicolon or an implicit semicolon after a statement, but found "
           "'n'"},
      });
  // With script flags the accessibility words are plain names, so `public x` is a field called
  // public followed by an unexpected x.
  expect_members(kScript, {{"public x", "stop | 'x' Expected ';' after class field, but found 'x'"},
                           {"private", "field private"}});
}

// Covers which expressions may follow '@'. In a script, names, dots, calls, parentheses, optional
// chains and templates are taken in. A bracket directly after the name is not, so `@a[0]` stops,
// while `@(a[0])` and `@a?.b[0]` are accepted.
TEST(Decorators, Forms) {
  const auto decorator_of = [](std::string_view source, parser::ParseFlags flags) {
    const Parsed parsed(source, flags);
    const AstView view = parsed.ast().view();
    const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
    if (statements.empty()) return parsed.problems() + "\nstop";
    const auto class_node = view.get<payload::Class>(statements[0]);
    // The result starts with the problems, with no separator after them, then each decorator's
    // expression and a space, then the class's text. This is why the row for a tagged template in
    // an optional chain has the message running straight into "(ChainExpression".
    std::string text = parsed.problems();
    for (const NodeId decorator : view.list(class_node.decorators)) {
      text += dump_node(view, view.get<payload::Decorator>(decorator).expression) + ' ';
    }
    return text + text_at(source, view.span(statements[0]));
  };
  const auto in_script = [&](std::string_view source) { return decorator_of(source, kScript); };
  // In `@ class C {}` the class itself is taken as the decorator's expression, so the class that
  // has to follow is found missing at the end of the source, 12-12. `@a + b` stops at the '+',
  // since binary operators are not part of a decorator unless parenthesised.
  expect_cases(
      in_script,
      {
          {"@a.b.c class C {}",
           "(MemberExpression object=(MemberExpression object=a property=(IdentifierName \"b\")) "
           "property=(IdentifierName \"c\")) @a.b.c class C {}"},
          {"@a.#p class C {}",
           "(MemberExpression object=a property=(PrivateIdentifier \"p\")) @a.#p class C {}"},
          {"@a()() class C {}",
           "(CallExpression callee=(CallExpression callee=a)) @a()() class C {}"},
          {"@a(b, ...c) class C {}",
           "(CallExpression callee=a arguments=[b (SpreadElement c)]) @a(b, ...c) class C {}"},
          {"@(a[0]) class C {}",
           "(ParenthesizedExpression (MemberExpression object=a property=(NumericLiteral 0) "
           "computed)) @(a[0]) class C {}"},
          {"@a?.b class C {}",
           "(ChainExpression (MemberExpression object=a property=(IdentifierName \"b\") optional)) "
           "@a?.b class C {}"},
          {"@a?.[0] class C {}",
           "(ChainExpression (MemberExpression object=a property=(NumericLiteral 0) computed "
           "optional)) @a?.[0] class C {}"},
          {"@a?.b[0] class C {}",
           "(ChainExpression (MemberExpression object=(MemberExpression object=a "
           "property=(IdentifierName \"b\") optional) property=(NumericLiteral 0) computed)) "
           "@a?.b[0] class C {}"},
          {"@a @b\nclass C {}", "a b @a @b\nclass C {}"},
          {"@a.(b) class C {}", "3-4 Expected property name after '.', but found '('\nstop"},
          {"@a[0] class C {}", "2-3 Expected 'class' keyword, but found '['\nstop"},
          {"@a(b class C {}",
           "5-10 Expected ')' after function arguments, but found 'class'\nstop"},
          {"@d function f() {}", "3-11 Expected 'class' keyword, but found 'function'\nstop"},
          {"@ class C {}", "12-12 Expected 'class' keyword, but found 'end of file'\nstop"},
          {"@a + b class C {}", "3-4 Expected 'class' keyword, but found '+'\nstop"},
          {"@(a, b) class C {}",
           "(ParenthesizedExpression (SequenceExpression [a b])) @(a, b) class C {}"},
          {"@a`x` class C {}",
           "(TaggedTemplateExpression tag=a quasi=(TemplateLiteral quasis=[(TemplateElement "
           "cooked=\"x\" tail)])) @a`x` class C {}"},
          {"@a?.b`x` class C {}",
           "5-8 Tagged template expressions are not permitted in an optional chain"
           "(ChainExpression (TaggedTemplateExpression tag=(MemberExpression object=a "
           "property=(IdentifierName \"b\") optional) quasi=(TemplateLiteral "
           "quasis=[(TemplateElement cooked=\"x\" tail)]))) @a?.b`x` class C {}"},
          {"@a?.() class C {}",
           "(ChainExpression (CallExpression callee=a optional)) @a?.() class C {}"},
          {"@a?.b.c[d](e) class C {}",
           "(ChainExpression (CallExpression callee=(MemberExpression object=(MemberExpression "
           "object=(MemberExpression object=a property=(IdentifierName \"b\") optional) "
           "property=(IdentifierName \"c\")) property=d computed) arguments=[e])) "
           "@a?.b.c[d](e) class C {}"},
          {"@a! class C {}", "2-3 Expected 'class' keyword, but found '!'\nstop"},
      });
  // The TypeScript rows add the non-null mark and type arguments. `@a! class C {}` stops as a
  // script but is accepted here, with a TsNonNullExpression as the decorator's expression.
  expect_cases([&](std::string_view source) { return decorator_of(source, kTypeScript); },
               {
                   {"@a!.b class C {}",
                    "(MemberExpression object=(TsNonNullExpression a) property=(IdentifierName "
                    "\"b\")) @a!.b class C {}"},
                   {"@a! class C {}", "(TsNonNullExpression a) @a! class C {}"},
                   {"@a<T>() class C {}",
                    "(CallExpression callee=a type_arguments=(TsTypeParameterInstantiation "
                    "[(TsTypeReference name=T)])) @a<T>() class C {}"},
                   {"@a?.<T>() class C {}",
                    "(ChainExpression (CallExpression callee=a type_arguments="
                    "(TsTypeParameterInstantiation [(TsTypeReference name=T)]) optional)) "
                    "@a?.<T>() class C {}"},

               });
}

// A decorated class expression starts at its decorator, here at 4, just as a declaration does.
TEST(Decorators, OnClassExpressionsAndMembers) {
  expect_trees(kScript, {.spans = true},
               {{"x = @a class {}",
                 "(ExpressionStatement@0-15 (AssignmentExpression@0-15 target=x@0-1 "
                 "value=(Class@4-15 is_expression decorators=[(Decorator@4-6 a@5-6)] "
                 "body=(ClassBody@13-15)) op=\"=\"))"}});
  // Member decorators may be spread over several lines, and the count comes after the initializer.
  expect_members(kScript,
                 {{"@a static x = 1", "field x static = 1 @1"}, {"@a\n@b() #x", "field #x @2"}});
}

// Each row: the export's kind, its text, the class's text and its decorators. The class and the
// export both cover every decorator, wherever it was written.
TEST(Decorators, AroundExport) {
  const auto describe = [](std::string_view source) {
    const Parsed parsed(source, kModule);
    const AstView view = parsed.ast().view();
    const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
    if (statements.empty()) return parsed.problems() + "\nstop";
    const NodeId statement = statements[0];
    // The two export kinds keep the class in different records, so the kind decides which one is
    // read. The first statement has to be one of the two.
    const bool is_default = view.kind(statement) == NodeKind::ExportDefaultDeclaration;
    const NodeId class_id = is_default
                                ? view.get<payload::ExportDefaultDeclaration>(statement).declaration
                                : view.get<payload::ExportNamedDeclaration>(statement).declaration;
    const std::string problems = parsed.problems();
    // The parts are separated by slashes, so the two spans can be compared side by side. For
    // `export @d class C {}` the export starts at 0 and the class at 7; for `@d export class C {}`
    // both start at 0, and the class's text then includes the word export.
    std::string text =
        problems + (problems.empty() ? "" : "\n") + (is_default ? "default " : "named ") +
        text_at(source, view.span(statement)) + " / " + text_at(source, view.span(class_id)) + " /";
    for (const NodeId decorator : view.list(view.get<payload::Class>(class_id).decorators)) {
      text += ' ' + text_at(source, view.span(decorator));
    }
    return text;
  };
  // Both misplacements are recoverable and can occur together, as in `@a export @b default class
  // {}`: 10-12 covers the second decorator, and 10-20 runs from it to the end of `default`. The
  // decorators from both places end up in one list, in source order.
  expect_cases(
      describe,
      {
          {"export @d class C {}", "named export @d class C {} / @d class C {} / @d"},
          {"@d export class C {}", "named @d export class C {} / @d export class C {} / @d"},
          {"@d export default class {}",
           "default @d export default class {} / @d export default class {} / @d"},
          {"@first export @second class C {}",
           "14-21 Decorators cannot appear both before and after export\n"
           "named @first export @second class C {} / @first export @second class C {} / @first "
           "@second"},
          {"export @a @b class C {}", "named export @a @b class C {} / @a @b class C {} / @a @b"},
          {"export @d default class {}",
           "7-17 Decorators must follow the default keyword\n"
           "default export @d default class {} / @d default class {} / @d"},
          {"export default @d class {}", "default export default @d class {} / @d class {} / @d"},
          {"@a export @b default class {}",
           "10-12 Decorators cannot appear both before and after export\n"
           "10-20 Decorators must follow the default keyword\n"
           "default @a export @b default class {} / @a export @b default class {} / @a @b"},
          {"@d export function f() {}",
           "10-18 Expected 'class' keyword, but found 'function'\nstop"},
      });
  // A decorated export proves a module.
  EXPECT_EQ(Parsed("@d export class C {}", kUnambiguous).ast().source_type, SourceType::Module);
  // The counterpart without an export: a decorator alone leaves the source a script.
  EXPECT_EQ(Parsed("@d class C {}", kUnambiguous).ast().source_type, SourceType::Script);
}

TEST(Classes, TheDeepestClassesFitInTheStackOfAWorker) {
  // Runs the parser on a stack of 4 MiB (4 << 20 bytes).
  run_with_stack(4 << 20, [] {
    // The statement and the two expressions around the classes take a level each.
    const size_t levels = parser::kMaxNestingDepth - 3;
    // Each class is the superclass of the one around it. With two levels the source would be `x =
    // class extends class extends A {} {}`, so all the heads come first and the bodies close from
    // the inside out.
    const Parsed parsed("x = " + repeat("class extends ", levels) + "A" + repeat(" {}", levels));
    EXPECT_EQ(parsed.problems(), "");
  });
}

// The parser has to hit its depth limit, and report it, before it runs out of stack. Each form
// recurses through a different part of the grammar: superclass, parentheses, computed key, field
// initializer, decorator, decorator call and static block.
TEST(Classes, DeepNestingIsRefusedInASmallStack) {
  // What opens and what closes one level of each form.
  constexpr std::pair<std::string_view, std::string_view> kForms[] = {
      {"class A extends ", " {}"}, {"class A extends (", ") {}"}, {"class A { [", "] }"},
      {"class A { x = ", " }"},    {"@", " class A {}"},          {"@a(", ") class A {}"},
      {"@(", ") class A {}"},      {"class A { @", " x }"},       {"class A { static { ", " } }"},
  };
  // The stack is 256 KiB (256 << 10 bytes), a sixteenth of the one in the test above.
  run_with_stack(256 << 10, [&] {
    for (const auto& [open, close] : kForms) {
      const size_t levels = parser::kMaxNestingDepth;
      // The levels alone equal the limit, and the assignment and innermost class come on top, so
      // the limit is passed. One level of the field form would be `x = class A { x = class {} }`.
      const std::string source = "x = " + repeat(open, levels) + "class {}" + repeat(close, levels);
      const Parsed parsed(source);
      // This check has to come before the next line reads element 0. If it fails, ASSERT_FALSE
      // returns from the lambda, so the remaining forms are not tried; the streamed opening text
      // names the form that failed.
      ASSERT_FALSE(parsed.diagnostics().empty()) << open;
      // Only the first diagnostic is compared, so later ones that follow from the refusal don't
      // matter.
      EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded") << open;
    }
  });
}

}  // namespace
}  // namespace zarn::testing
