// Destructuring patterns and assignment targets, printed from built trees.

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

// These macros splice tree text out of adjacent string literals, so each argument has to be a
// literal or another macro that expands to one. ID spells out a declared name. Assignment targets
// use bare words instead, so `ID("a")` in a declaration and plain `a` in an assignment build
// different nodes that print alike.
#define ID(name) "(BindingIdentifier \"" name "\")"
// Names a property that is written plainly. A computed key or property holds its expression
// directly and carries the word `computed`, as in `property=g computed` for `f[g]`.
#define KEY(name) "(IdentifierName \"" name "\")"
// The name goes in twice, as key and as bare value, so the two cannot disagree: `SHORTHAND("b")`
// gives key `b` with value `b` and prints `{ b }`. Declarations need ID for the value and
// therefore write the whole property out.
#define SHORTHAND(name) "(BindingProperty key=" KEY(name) " value=" name " shorthand)"
// The value is fixed to `c`, which is why the expected texts of these rows assign from `c`. No
// `op` is given, and the printed operator is then `=`.
#define ASSIGN(target) "(AssignmentExpression target=" target " value=c)"
// Takes any target text, a nested pattern included. It serves both the `rest=` field and, in one
// row, a place among the ordinary elements.
#define REST(target) "(BindingRestElement " target ")"

TEST(Patterns, ArrayTargetsKeepTheirHoles) {
  // Each row pairs a tree with two expected texts split by a bar: the spaced form, ending in a
  // line break, then the minified one. `_` stands for a hole. JavaScript ignores one trailing
  // comma in an array, so a hole at the end needs a comma of its own: `[a _]` must print as
  // `[a,,]`, because `[a,]` would hold a single element. Before a rest no extra comma is added,
  // since the one after the hole already separates them, as in `[a,,...r]`.
  expect_built({
      {ASSIGN("(ArrayPattern elements=[a _ b])"), "[a, , b] = c;\n|[a,,b]=c;"},
      {ASSIGN("(ArrayPattern elements=[a _])"), "[a, ,] = c;\n|[a,,]=c;"},
      {ASSIGN("(ArrayPattern elements=[_])"), "[,] = c;\n|[,]=c;"},
      {ASSIGN("(ArrayPattern elements=[_ _])"), "[, ,] = c;\n|[,,]=c;"},
      {ASSIGN("(ArrayPattern)"), "[] = c;\n|[]=c;"},
      {ASSIGN("(ArrayPattern rest=" REST("r") ")"), "[...r] = c;\n|[...r]=c;"},
      {ASSIGN("(ArrayPattern elements=[a _] rest=" REST("r") ")"),
       "[a, , ...r] = c;\n|[a,,...r]=c;"},
      {ASSIGN("(ArrayPattern elements=[(AssignmentPattern target=a value=(NumericLiteral 1)) "
              "(ArrayPattern elements=[b]) (MemberExpression object=d property=" KEY(
                  "e") ") "
                       "(MemberExpr"
                       "ession "
                       "object=f "
                       "property=g "
                       "computed)] "
                       "rest=" REST("(Object"
                                    "Pattern"
                                    " proper"
                                    "ties="
                                    "[" SHORTHAND("len"
                                                  "gt"
                                                  "h") "])") ")"),
       "[a = 1, [b], d.e, f[g], ...{ length }] = c;\n|[a=1,[b],d.e,f[g],...{length}]=c;"},
      // A rest that is not last, as the parser keeps it after reporting it.
      {ASSIGN("(ArrayPattern elements=[" REST("a") " b])"), "[...a, b] = c;\n|[...a,b]=c;"},
  });
}

TEST(Patterns, ObjectTargets) {
  // A property without the shorthand flag prints as `a: a` in the spaced form, while minifying
  // shortens it to `a`. With the flag and a default, only the target and its default appear, as in
  // `{ a = 1 }`. The sequence used as a computed key keeps its parentheses, because the grammar
  // admits a single assignment expression between the brackets and `[k, l]` would not parse.
  expect_built({
      {"(AssignmentExpression target=(ObjectPattern properties=[(BindingProperty key=" KEY(
           "a") " value=a) (BindingProperty key=" KEY("b") " value=c)] rest=" REST("r") ") "
                                                                                        "value=d)",
       "({ a: a, b: c, ...r } = d);\n|({a,b:c,...r}=d);"},
      {ASSIGN("(ObjectPattern)"), "({} = c);\n|({}=c);"},
      {ASSIGN("(ObjectPattern properties=[(BindingProperty key=" KEY(
           "a") " value=(AssignmentPattern "
                "target=a value=(NumericLiteral 1)) shorthand)])"),
       "({ a = 1 } = c);\n|({a=1}=c);"},
      {ASSIGN("(ObjectPattern properties=[(BindingProperty key=(SequenceExpression [k l]) value=v "
              "computed) (BindingProperty key=(StringLiteral \"s\") value=s) (BindingProperty "
              "key=(NumericLiteral 1) value=(MemberExpression object=a property=" KEY("b") "))])"),
       "({ [(k, l)]: v, \"s\": s, 1: a.b } = c);\n|({[(k,l)]:v,\"s\":s,1:a.b}=c);"},
      // Only at the start of a statement or an arrow body does `{` need the parentheses.
      {"(AssignmentExpression target=a value=" ASSIGN(
           "(ObjectPattern properties=[" SHORTHAND("b") "])") ")",
       "a = { b } = c;\n|a={b}=c;"},
      {"(SequenceExpression [" ASSIGN("(ObjectPattern properties=[" SHORTHAND("a") "])") " b])",
       "({ a } = c), b;\n|({a}=c),b;"},
      {"(ExportDefaultDeclaration " ASSIGN("(ObjectPattern properties=[" SHORTHAND("a") "])") ")",
       "export default { a } = c;\n|export default{a}=c;"},
  });
}

TEST(Patterns, BindingPatterns) {
  // After `let`, `const`, `catch (` or `for (`, a brace cannot be taken for a block, so object
  // patterns stand bare here. The default `c in d` is bare as well: a for head forbids a plain
  // `in` only outside brackets, and this one sits inside `[a, b = c in d]`. Likewise `[let]` needs
  // no parentheses around the name, since the bracket comes first.
  expect_built({
      {"(VariableDeclaration declarators=[(VariableDeclarator target=(ArrayPattern "
       "elements=[" ID("a") " _] rest=" REST(
           ID("b")) ") initializer=c) (VariableDeclarator "
                    "target=(ObjectPattern properties=[(BindingProperty key=" KEY("d") " value=" ID(
                        "d") " shorthand) (BindingProperty "
                             "key=" KEY("e") " value=(ArrayPattern "
                                             "elements=[" ID("f") "]))] "
                                                                  "rest=" REST(ID("g")) ") "
                                                                                        "ini"
                                                                                        "tia"
                                                                                        "liz"
                                                                                        "er="
                                                                                        "h)]"
                                                                                        " "
                                                                                        "kin"
                                                                                        "d="
                                                                                        "\"l"
                                                                                        "et"
                                                                                        "\""
                                                                                        ")",
       "let [a, , ...b] = c, { d, e: [f], ...g } = h;\n|let[a,,...b]=c,{d,e:[f],...g}=h;"},
      {"(VariableDeclaration declarators=[(VariableDeclarator target=(ObjectPattern "
       "properties=[(BindingProperty key=" KEY("a") " value=" ID("a") ") (BindingProperty key=" KEY(
           "b") " value=" ID("c") ")]) initializer=d)] "
                                  "kind=\"const\")",
       "const { a: a, b: c } = d;\n|const{a,b:c}=d;"},
      {"(TryStatement block=(BlockStatement) handler=(CatchClause parameter=(ObjectPattern "
       "properties=[(BindingProperty key=" KEY("message") " value=" ID(
           "message") " shorthand)]) body=(BlockStatement)))",
       "try {\n} catch ({ message }) {\n}\n|try{}catch({message}){}"},
      {"(ForOfStatement left=(VariableDeclaration declarators=[(VariableDeclarator "
       "target=(ArrayPattern elements=[" ID("a") " (AssignmentPattern target=" ID(
           "b") " value="
                "(BinaryExpression left=c right=d op=\"in\"))]))] kind=\"const\") right=e "
                "body=(EmptyStatement))",
       "for (const [a, b = c in d] of e) ;\n|for(const[a,b=c in d]of e);"},
      {"(ForInStatement left=(ObjectPattern properties=[" SHORTHAND("a") "]) right=b "
                                                                         "body=(EmptyStatement))",
       "for ({ a } in b) ;\n|for({a}in b);"},
      {"(ForOfStatement left=(ArrayPattern elements=[let]) right=b body=(EmptyStatement))",
       "for ([let] of b) ;\n|for([let]of b);"},
  });
}

// A tree edited after parsing may rename the value of a shorthand property, in an object literal
// or a pattern; then the key and the value are written out, or the renaming would be lost, or
// the pattern would read another property.
TEST(Patterns, ShorthandOnlyWhileTheValueHasTheKeysName) {
// Fixes the key to `a` and sets the shorthand flag while the value varies, so unlike SHORTHAND it
// can build a property whose key and value disagree.
#define SHORT_A(value) "(BindingProperty key=" KEY("a") " value=" value " shorthand)"
// Wraps a target with its default value, the shape a shorthand property takes in `{ a = d }`.
#define DEFAULT(target, value) "(AssignmentPattern target=" target " value=" value ")"
// Turns the pattern into a `let` declaration initialized from `x`. All three helper macros are
// undefined after the test, so their short names do not reach the tests below.
#define LET(pattern)                                                      \
  "(VariableDeclaration declarators=[(VariableDeclarator target=" pattern \
  " initializer=x)] kind=\"let\")"
  // The flag alone does not decide; the name inside the value does, and for a default that is the
  // name of its target. Under key `a`, target `b` with default `c` prints `a: b = c`, while target
  // `a` with default `d` stays short as `a = d`. A member expression is not a plain name, so `a.a`
  // is written out in full even though its property is also called `a`.
  expect_built({
      {"(ObjectExpression [(ObjectProperty key=" KEY("a") " value=zz shorthand) (ObjectProperty "
                                                          "key=" KEY("b") " value=b shorthand)])",
       "({ a: zz, b });\n|({a:zz,b});"},
      {LET("(ObjectPattern properties=[" SHORT_A(ID("zz")) SHORT_A(DEFAULT(ID("b"), "c"))
               SHORT_A(DEFAULT(ID("a"), "d")) "])"),
       "let { a: zz, a: b = c, a = d } = x;\n|let{a:zz,a:b=c,a=d}=x;"},
      {ASSIGN("(ObjectPattern properties=[" SHORT_A("zz") SHORT_A(
           DEFAULT("(MemberExpression object=a property=" KEY("a") ")", "b")) SHORT_A("a") "])"),
       "({ a: zz, a: a.a = b, a } = c);\n|({a:zz,a:a.a=b,a}=c);"},
  });
#undef SHORT_A
#undef DEFAULT
#undef LET
}

TEST(Patterns, SimpleTargets) {
  // Assignment groups to the right, so the inner `y += z` needs no parentheses as the value of the
  // outer one. A call at the head of a member target, as in `f().x`, stays bare too.
  expect_built({
      {"(UpdateExpression operand=(MemberExpression object=a property=b computed) op=\"++\")",
       "a[b]++;\n|a[b]++;"},
      {"(AssignmentExpression target=(MemberExpression object=(CallExpression callee=f) "
       "property=" KEY("x") ") value=(AssignmentExpression target=y value=z op=\"+=\"))",
       "f().x = y += z;\n|f().x=y+=z;"},
  });
}

TEST(Patterns, NoKindOutsideTheModelEndsTheProcess) {
  // The printer has to answer a node kind it cannot place with a MalformedAst exception, which a
  // caller can catch. The rows put a number where an assignment target belongs, a directive among
  // array elements and a string where a declared name belongs. The message names the misplaced
  // node, not its parent.
  expect_cases(
      [](std::string_view tree) {
        // The lambda returns the text of the exception, which is what the second column is
        // compared with.
        return thrown_text<ast::MalformedAst>([&] { print_built_tree(tree); });
      },
      {
          {ASSIGN("(NumericLiteral 1)"), "misplaced NumericLiteral node"},
          {ASSIGN("(ArrayPattern elements=[(Directive (StringLiteral \"a\"))])"),
           "misplaced Directive node"},
          {"(VariableDeclaration declarators=[(VariableDeclarator target=(StringLiteral \"a\"))])",
           "misplaced StringLiteral node"},
      });
}

TEST(Patterns, FromSource) {
  // These rows hold source, spaced output and minified output, so the patterns now come from the
  // parser instead of a built tree. `[, ]` loses its inner space but keeps its hole. The loops
  // with empty bodies keep their final semicolon even when minified, because it is the body. In
  // the last row the parser cannot tell a parenthesized assignment from arrow parameters until it
  // reaches `=>`.
  expect_printed_sources({
      {"[a, , b] = c; [a, ,] = c; [, ] = c; [...r] = c; ({a: a, b: c, ...r} = d); ({} = d)",
       "[a, , b] = c;\n[a, ,] = c;\n[,] = c;\n[...r] = c;\n({ a: a, b: c, ...r } = d);\n({} = "
       "d);\n",
       "[a,,b]=c;[a,,]=c;[,]=c;[...r]=c;({a,b:c,...r}=d);({}=d);"},
      {"let [a, , ...b] = c, {d, e: [f], ...g} = h; for (const [x, y = z] of w); for ({a} in b);",
       "let [a, , ...b] = c, { d, e: [f], ...g } = h;\nfor (const [x, y = z] of w) ;\n"
       "for ({ a } in b) ;\n",
       "let[a,,...b]=c,{d,e:[f],...g}=h;for(const[x,y=z]of w);for({a}in b);"},
      {"try {} catch ({message}) {}", "try {\n} catch ({ message }) {\n}\n",
       "try{}catch({message}){}"},
      {"x = ({a = 1, [b]: {c}} = d) => a", "x = ({ a = 1, [b]: { c } } = d) => a;\n",
       "x=({a=1,[b]:{c}}=d)=>a;"},
  });
}

}  // namespace
}  // namespace zarn::testing
