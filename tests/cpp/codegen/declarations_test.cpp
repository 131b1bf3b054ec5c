// Functions, arrows, methods and classes, printed from built trees.

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

// Builds the tree text for a name being bound: ID("f") becomes (BindingIdentifier "f"). The
// argument must be a string literal, because the pieces are joined by the concatenation of
// adjacent literals; a variable there would not compile. The same holds for the macros below.
#define ID(name) "(BindingIdentifier \"" name "\")"
// Tree text for a key written as a plain name. A bare word such as a or k in a tree is an
// identifier reference instead, which is why computed keys are written without KEY: key=b with
// computed prints [b], while KEY("c") prints c.
#define KEY(name) "(IdentifierName \"" name "\")"
// A parameter with nothing but its target. There is no slot for a default, so the cases that need
// one spell out FormalParameter with its initializer.
#define PARAM(target) "(FormalParameter target=" target ")"
// Takes one macro argument however many parameters it holds. Write them side by side, as in
// PARAMS(PARAM(ID("a")) PARAM(ID("b"))); a comma between them would count as a second argument and
// fail to preprocess. A rest parameter is a separate attribute of the node, so trees with one are
// written out in full.
#define PARAMS(list) "(FormalParameters parameters=[" list "])"
// Leaves the parameter list out altogether and still prints as ().
#define NO_PARAMS "(FormalParameters)"
// Fills in statements alone. A body that starts with directives needs the whole FunctionBody node,
// since directives are a list of their own. As in PARAMS, several statements go side by side
// without commas.
#define BODY(statements) "(FunctionBody statements=[" statements "])"
// Prints as braces with a line break between them in the readable form, and as {} in the compact
// form.
#define EMPTY_BODY "(FunctionBody)"
// An anonymous function marked is_expression. The flag matters: without it the same node prints as
// a declaration, with neither the parentheses nor the semicolon that an expression statement gets.
#define FUNCTION_EXPRESSION "(Function is_expression parameters=" NO_PARAMS " body=" EMPTY_BODY ")"
// The function that a class member or object property holds as its value. The flags land right
// after is_expression, so "is_async generator" yields an async generator, and "" adds just a
// space. Its owner prints the key between those marks and the parameters, and no function keyword
// appears: key c with these flags gives async *c() {}.
#define METHOD(flags, params, body) \
  "(Function is_expression " flags " parameters=" params " body=" body ")"
// The argument is tree text, either a bare word for an identifier or a whole node in parentheses.
// RETURN("a") prints return a, and the compact form drops the semicolon when a closing brace
// follows.
#define RETURN(argument) "(ReturnStatement " argument ")"
// Wraps an expression for places that hold statements, such as function bodies and static blocks.
#define EXPRESSION(expression) "(ExpressionStatement " expression ")"

// Each row pairs a tree with its two expected printings, split by |: the readable form first, then
// the compact one. The parentheses go around the function itself and not the whole statement, so a
// call gives (function(){})() and a member access gives (async function(){}).call. In x =
// function() {} none are needed, because x begins the statement. The first row puts a after a
// declaration to show that no semicolon follows the declaration's brace; the last shows two spaces
// of indent per nested level.
TEST(Functions, DeclarationsAndExpressions) {
  expect_built({
      {"(Function name=" ID("f") " parameters=" NO_PARAMS " body=" EMPTY_BODY ") a",
       "function f() {\n}\na;\n|function f(){}a;"},
      {"(Function is_async generator name=" ID("g") " parameters=" PARAMS(
           PARAM(ID("a")) PARAM(ID("b"))) " body=" BODY(RETURN("a")) ")",
       "async function* g(a, b) {\n  return a;\n}\n|async function*g(a,b){return a}"},
      {"(Function generator parameters=" NO_PARAMS " body=" EMPTY_BODY ")",
       "function* () {\n}\n|function*(){}"},
      // A function expression that begins a statement would be read as a declaration.
      {"(ExpressionStatement " FUNCTION_EXPRESSION ")", "(function() {\n});\n|(function(){});"},
      {"(CallExpression callee=" FUNCTION_EXPRESSION ")",
       "(function() {\n})();\n|(function(){})();"},
      {"(MemberExpression object=(Function is_expression is_async parameters=" NO_PARAMS
       " body=" EMPTY_BODY ") property=" KEY("call") ")",
       "(async function() {\n}).call;\n|(async function(){}).call;"},
      {"(AssignmentExpression target=x value=" FUNCTION_EXPRESSION ")",
       "x = function() {\n};\n|x=function(){};"},
      {"(BlockStatement [(Function name=" ID("f") " parameters=" NO_PARAMS " body=" BODY(
           "(Function name=" ID("g") " parameters=" NO_PARAMS " body=" EMPTY_BODY ")") ")])",
       "{\n  function f() {\n    function g() {\n    }\n  }\n}\n|{function f(){function g(){}}}"},
  });
}

// The readable form prints a directive from its raw text and keeps 'use strict' in single quotes,
// while the compact form writes it in double quotes. The statement after it is an ordinary string
// expression, so it must print as ("x"): without the parentheses, reading the output back would
// take it for a second directive. In the compact form the last directive, like a last statement,
// loses its semicolon before the brace, giving {"a"}.
TEST(Functions, ABodyBeginsWithItsDirectives) {
  expect_built({
      {"(Function name=" ID(
           "f") " parameters=" NO_PARAMS
                " body=(FunctionBody directives=[(Directive (StringLiteral \"use strict\" "
                "raw=\"'use strict'\"))] statements=[(ExpressionStatement (StringLiteral \"x\")) "
                "(ExpressionStatement b)]))",
       "function f() {\n  'use strict';\n  (\"x\");\n  b;\n}\n"
       "|function f(){\"use strict\";(\"x\");b}"},
      {"(Function name=" ID(
           "f") " parameters=" NO_PARAMS
                " body=(FunctionBody directives=[(Directive (StringLiteral \"a\" raw=\"'a'\"))]))",
       "function f() {\n  'a';\n}\n|function f(){\"a\"}"},
  });
}

// The rest parameter comes from its own attribute and prints after the others, with a comma only
// if something precedes it: (a = 1, [b], { c }, ...d) but (...[]). In the third row the same b in
// c appears twice in one for head. As a default it stands bare inside the parameter parentheses;
// as the arrow's concise body it gets parentheses of its own, since a bare in there could turn the
// head into a for-in loop.
TEST(Functions, Parameters) {
  expect_built({
      {"(Function name=" ID(
           "f") " parameters=(FormalParameters parameters=["
                "(FormalParameter target=" ID(
                    "a") " initializer=(NumericLiteral 1))"
                         "(FormalParameter target=(ArrayPattern elements=[" ID(
                             "b") "]))"
                                  "(FormalParameter target=(ObjectPattern "
                                  "properties=[(BindingProperty key=" KEY("c") " value=" ID(
                                      "c") " shorthand)]))] rest=(FormalParameterRest "
                                           "target=" ID("d") ")) body=" EMPTY_BODY ")",
       "function f(a = 1, [b], { c }, ...d) {\n}\n|function f(a=1,[b],{c},...d){}"},
      {"(Function name=" ID("f") " parameters=(FormalParameters rest=(FormalParameterRest "
                                 "target=(ArrayPattern))) body=" EMPTY_BODY ")",
       "function f(...[]) {\n}\n|function f(...[]){}"},
      // In the head of a for statement, `in` is an operator again inside parameter defaults.
      {"(ForStatement init=(AssignmentExpression target=x value=(ArrowFunctionExpression "
       "parameters=" PARAMS("(FormalParameter target=" ID(
           "a") " initializer=(BinaryExpression "
                "left=b right=c op=\"in\"))") " body=(BinaryExpression left=b right=c "
                                              "op=\"in\"))) body=(EmptyStatement))",
       "for (x = (a = b in c) => (b in c); ; ) ;\n|for(x=(a=b in c)=>(b in c);;);"},
      // ... and inside a function body, whose braces end the head's ban.
      {"(ForStatement init=(ArrowFunctionExpression parameters=" NO_PARAMS " body=" BODY(
           EXPRESSION("(BinaryExpression left=b right=c op=\"in\")")) ") body=(EmptyStatement))",
       "for (() => {\n  b in c;\n}; ; ) ;\n|for(()=>{b in c};;);"},
  });
}

// The compact form drops the parentheses for a single plain name, giving a=>a and async a=>; a
// default, a pattern or a rest parameter keeps them. A concise body may not start with a brace,
// which would open a block, so the object alone is wrapped in ({}).a. For { a } = b the whole
// assignment is wrapped, because a parenthesized pattern is not a valid target. A sequence body is
// wrapped since its comma would end the arrow. An arrow needs parentheses as a callee or a
// conditional's test, but not as the consequent or another arrow's body.
TEST(Functions, Arrows) {
  expect_built({
      {"(ArrowFunctionExpression parameters=" PARAMS(PARAM(ID("a"))) " body=a)",
       "(a) => a;\n|a=>a;"},
      {"(ArrowFunctionExpression is_async parameters=" PARAMS(
           PARAM(ID("a"))) " body=(ObjectExpression))",
       "async (a) => ({});\n|async a=>({});"},
      {"(ArrowFunctionExpression is_async parameters=" NO_PARAMS " body=" EMPTY_BODY ")",
       "async () => {\n};\n|async()=>{};"},
      {"(ArrowFunctionExpression parameters=" PARAMS(PARAM(ID("a")) PARAM(ID("b"))) " body=" BODY(
           RETURN("a")) ")",
       "(a, b) => {\n  return a;\n};\n|(a,b)=>{return a};"},
      {"(ArrowFunctionExpression parameters=" PARAMS(
           "(FormalParameter target=" ID("a") " initializer=b)") " body=a)",
       "(a = b) => a;\n|(a=b)=>a;"},
      {"(ArrowFunctionExpression parameters=" PARAMS("(FormalParameter target=(ArrayPattern "
                                                     "elements=[" ID("a") "]))") " body=a)",
       "([a]) => a;\n|([a])=>a;"},
      {"(ArrowFunctionExpression parameters=(FormalParameters rest=(FormalParameterRest target=" ID(
           "a") ")) body=a)",
       "(...a) => a;\n|(...a)=>a;"},
      {"(ArrowFunctionExpression parameters=" NO_PARAMS " body=(SequenceExpression [a b]))",
       "() => (a, b);\n|()=>(a,b);"},
      {"(ArrowFunctionExpression parameters=" NO_PARAMS " body=(AssignmentExpression "
       "target=(ObjectPattern properties=[(BindingProperty key=" KEY("a") " value=a shorthand)]) "
                                                                          "value=b))",
       "() => ({ a } = b);\n|()=>({a}=b);"},
      {"(ArrowFunctionExpression parameters=" NO_PARAMS
       " body=(MemberExpression object=(ObjectExpression) property=" KEY("a") "))",
       "() => ({}).a;\n|()=>({}).a;"},
      {"(CallExpression callee=(ArrowFunctionExpression parameters=" NO_PARAMS " body=a))",
       "(() => a)();\n|(()=>a)();"},
      {"(ConditionalExpression test=(ArrowFunctionExpression parameters=" NO_PARAMS
       " body=a) consequent=(ArrowFunctionExpression parameters=" NO_PARAMS " body=b) alternate=c)",
       "(() => a) ? () => b : c;\n|(()=>a)?()=>b:c;"},
      {"(ArrowFunctionExpression parameters=" NO_PARAMS " body=(ArrowFunctionExpression "
       "parameters=" NO_PARAMS " body=a))",
       "() => () => a;\n|()=>()=>a;"},
  });
}

// A method and an accessor both hold a function value; the method flag or the kind decides which
// head is printed. The last property is a method whose key is get, and it must come out as get()
// {} and not as a getter. In the compact form a space stays where two words or a word and a digit
// would run together, as in get a and get 1, and goes in set[b] and get"d". The readable form
// keeps the properties on one line, so the method bodies are indented from the statement and not
// from the object. The literals join into one tree, so their line breaks have no effect.
TEST(Functions, ObjectMethodsAndAccessors) {
  expect_built({
      {"(ObjectExpression [(ObjectProperty key=" KEY("m") " value=" METHOD("", NO_PARAMS, EMPTY_BODY) " method) (ObjectProperty key=" KEY("a") " value=" METHOD(
           "", NO_PARAMS,
           BODY(RETURN("(NumericLiteral 1)"))) " kind="
                                               "\"get\") "
                                               "(ObjectPro"
                                               "perty "
                                               "key=b "
                                               "value"
                                               "=" METHOD("", PARAMS(PARAM(ID("v"))), EMPTY_BODY) " kind=\"set\" computed) (ObjectProperty key=" KEY("c") " value=" METHOD(
                                                   "is_async generator", NO_PARAMS,
                                                   EMPTY_BODY) " method) (ObjectProperty "
                                                               "key=(StringLiteral \"d\") "
                                                               "value=" METHOD(
                                                                   "", NO_PARAMS,
                                                                   EMPTY_BODY) " kind="
                                                                               "\"get\""
                                                                               ") "
                                                                               "(Object"
                                                                               "Propert"
                                                                               "y "
                                                                               "key=("
                                                                               "Numeric"
                                                                               "Literal"
                                                                               " 1) "
                                                                               "value"
                                                                               "=" METHOD("", NO_PARAMS, EMPTY_BODY) " kind=\"get\") (ObjectProperty key=" KEY(
                                                                                   "get") " value"
                                                                                          "=" METHOD(
                                                                                              "",
                                                                                              NO_PARAMS,
                                                                                              EMPTY_BODY) " method)])",
       "({ m() {\n}, get a() {\n  return 1;\n}, set [b](v) {\n}, async *c() {\n}, get \"d\"() "
       "{\n}, "
       "get 1() {\n}, get() {\n} });\n"
       "|({m(){},get a(){return 1},set[b](v){},async *c(){},get\"d\"(){},get 1(){},get(){}});"},
  });
}

// Members are written side by side without commas, as one macro argument. CLASS_BODY("") gives an
// empty list, which prints the same empty braces as a bare (ClassBody).
#define CLASS_BODY(members) "(ClassBody [" members "])"
// A named class declaration with a body and nothing else. Cases with heritage, decorators or
// is_expression write the Class node out, as there is no slot for those attributes.
#define CLASS(name, members) "(Class name=" ID(name) " body=" CLASS_BODY(members) ")"
// Fixes the kind to "method", so constructors, getters and setters are spelled out where needed.
// The key is raw tree text: KEY("m") for a name, "k" together with the computed flag for [k]. The
// function is a parameter too, which lets a rejection case pass a value of the wrong type.
#define DEFINE_METHOD(key, flags, function) \
  "(MethodDefinition key=" key " kind=\"method\" " flags " value=" function ")"
// For members whose key, kind or modifiers are under test and whose function is of no interest.
#define PLAIN_METHOD METHOD("", NO_PARAMS, EMPTY_BODY)

// Fields end in a semicolon and methods do not; before the class's closing brace the compact form
// drops that semicolon, as in accessor accessor}. In the last row the semicolons carry meaning:
// static;get; names two fields, whereas without them the words would be read as modifiers of what
// follows. Compact spacing varies with the modifier and is pinned exactly: static*g and static[k]
// have no space, static "s" keeps one, and get"z" has none. An empty static block still prints its
// braces.
TEST(Classes, Members) {
  expect_built(
      {
          {CLASS("A", ""), "class A {\n}\n|class A{}"},
          {"(Class name=" ID("A") " super_class=B body=" CLASS_BODY(
               "(MethodDefinition key=" KEY("constructor") " kind=\"constructor\" value=" METHOD("", PARAMS(PARAM(ID("a"))), BODY(EXPRESSION("(CallExpression callee=(Super) arguments=[a])"))) ")" DEFINE_METHOD(
                   KEY("m"), "is_static",
                   PLAIN_METHOD) "(MethodDefinition key=" KEY("x") " kind=\"get\" "
                                                                   "value=" PLAIN_METHOD ")"
                                                                   "(MethodDefinition key=" KEY("x") " kind=\"set\" value=" METHOD(
                                                                       "", PARAMS(PARAM(ID("v"))),
                                                                       EMPTY_BODY) ")" DEFINE_METHOD(KEY("g"),
                                                                                                     "is_static",
                                                                                                     METHOD(
                                                                                                         "generator",
                                                                                                         NO_PARAMS,
                                                                                                         EMPTY_BODY))
                                                                       DEFINE_METHOD(
                                                                           "k",
                                                                           "is_static computed",
                                                                           PLAIN_METHOD)
                                                                           DEFINE_METHOD(
                                                                               KEY("n"),
                                                                               "is_static",
                                                                               METHOD("is_async",
                                                                                      NO_PARAMS,
                                                                                      EMPTY_BODY))
                                                                               DEFINE_METHOD(
                                                                                   "(StringLiteral "
                                                                                   "\"s\")",
                                                                                   "is_static",
                                                                                   PLAIN_METHOD) "("
                                                                                                 "M"
                                                                                                 "e"
                                                                                                 "t"
                                                                                                 "h"
                                                                                                 "o"
                                                                                                 "d"
                                                                                                 "D"
                                                                                                 "e"
                                                                                                 "f"
                                                                                                 "i"
                                                                                                 "n"
                                                                                                 "i"
                                                                                                 "t"
                                                                                                 "i"
                                                                                                 "o"
                                                                                                 "n"
                                                                                                 " "
                                                                                                 "k"
                                                                                                 "e"
                                                                                                 "y"
                                                                                                 "=" KEY(
                                                                                                     "y") " kind=\"get\" is_static value=" PLAIN_METHOD
                                                                                                          ")"
                                                                                                          "(MethodDefinition key=(StringLiteral \"z\") kind=\"get\" is_static value=" PLAIN_METHOD
                                                                                                          ")"
                                                                                                          "(PropertyDefinition key=(PrivateIdentifier \"p\") value=(NumericLiteral 1))"
                                                                                                          "(PropertyDefinition key=" KEY(
                                                                                                              "q") " is_static)"
                                                                                                                   "(PropertyDefinition key=r computed)"
                                                                                                                   "(StaticBlock [" EXPRESSION(
                                                                                                                       "a") "])"
                                                                                                                            "(StaticBlock)") ")",
           "class A extends B {\n  constructor(a) {\n    super(a);\n  }\n  static m() {\n  }\n"
           "  get x() {\n  }\n  set x(v) {\n  }\n  static *g() {\n  }\n  static [k]() {\n  }\n"
           "  static async n() {\n  }\n  static \"s\"() {\n  }\n  static get y() {\n  }\n"
           "  static get \"z\"() {\n  }\n  #p = 1;\n  static q;\n  [r];\n  static {\n    a;\n  }\n"
           "  static {\n  }\n}\n"
           "|class A extends B{constructor(a){super(a)}static m(){}get x(){}set x(v){}static*g(){}"
           "static[k](){}static async n(){}static \"s\"(){}static get y(){}static get\"z\"(){}#p=1;"
           "static q;[r];static{a}static{}}"},
          // Fields named like modifiers.
          {CLASS("A", "(PropertyDefinition key=" KEY("static") ")(PropertyDefinition key=" KEY(
                          "get") ")(PropertyDefinition key=" KEY("accessor") " accessor)"),
           "class A {\n  static;\n  get;\n  accessor accessor;\n}\n"
           "|class A{static;get;accessor accessor}"},
      });
}

// A class expression is wrapped when it would begin a statement, like a function, and stays bare
// to the right of =. After extends the grammar takes a left-hand-side expression, so the call f()
// prints bare, while a sequence, an arrow and a++ need parentheses. Without them, extends B, C
// would break at the comma. When a parenthesis follows extends, the compact form drops the space
// between them.
TEST(Classes, ExpressionsAndHeritage) {
  expect_built({
      {"(ExpressionStatement (Class is_expression body=" CLASS_BODY("") "))",
       "(class {\n});\n|(class{});"},
      {"(AssignmentExpression target=x value=(Class is_expression name=" ID(
           "A") " body=" CLASS_BODY("") "))",
       "x = class A {\n};\n|x=class A{};"},
      {"(Class name=" ID("A") " super_class=(SequenceExpression [B C]) body=" CLASS_BODY("") ")",
       "class A extends (B, C) {\n}\n|class A extends(B,C){}"},
      {EXPRESSION(
           "(Class is_expression super_class=(CallExpression callee=f) body=" CLASS_BODY("") ")"),
       "(class extends f() {\n});\n|(class extends f(){});"},
      {"(Class name=" ID("A") " super_class=(ArrowFunctionExpression parameters=" NO_PARAMS
                              " body=a) body=" CLASS_BODY("") ")",
       "class A extends (() => a) {\n}\n|class A extends(()=>a){}"},
      {"(Class name=" ID(
           "A") " super_class=(UpdateExpression operand=a op=\"++\") body=" CLASS_BODY("") ")",
       "class A extends (a++) {\n}\n|class A extends(a++){}"},
      // The `in` of a for head is an operator again inside a class body.
      {"(ForStatement init=(AssignmentExpression target=x value=(Class is_expression "
       "body=" CLASS_BODY(
           "(PropertyDefinition key=" KEY("a") " value=(BinaryExpression left=b right=c "
                                               "op=\"in\"))") ")) body=(EmptyStatement))",
       "for (x = class {\n  a = b in c;\n}; ; ) ;\n|for(x=class{a=b in c};;);"},
  });
}

// Of the five class decorators just a.b.c() prints bare; the computed access, the sum, the member
// taken from a call and the optional chain are wrapped. Decorators come ahead of the modifiers
// wherever they occur, as in @e accessor #f and @d private readonly a. The compact form keeps the
// space between a member's decorator and its key even before [ and *, so @e [g] and @e *h stay as
// they are, but drops it after a closing parenthesis, as in @(a[0])@(x+y).
TEST(Classes, Decorators) {
  expect_built({
      {"(Class decorators=[(Decorator (CallExpression callee=(MemberExpression object=("
       "MemberExpression object=a property=" KEY("b") ") property=" KEY(
           "c") ")))"
                "(Decorator (MemberExpression object=a property=(NumericLiteral 0) computed))"
                "(Decorator (BinaryExpression left=x right=y op=\"+\"))"
                "(Decorator (MemberExpression object=(CallExpression callee=a) "
                "property=(PrivateIdentifier "
                "\"b\")))"
                "(Decorator (ChainExpression (MemberExpression object=a property=" KEY(
                    "b") " optional)))] "
                         "name=" ID("A") " body=" CLASS_BODY("(MethodDefinition key=" KEY(
                             "m") " kind=\"method\" decorators=[(Decorator d)] value=" PLAIN_METHOD
                                  ")(PropertyDefinition key=(PrivateIdentifier \"f\") accessor "
                                  "decorators=[(Decorator e)] "
                                  "value=(NumericLiteral 1))(PropertyDefinition key=g computed "
                                  "decorators=[(Decorator e)])"
                                  "(MethodDefinition key=" KEY(
                                      "h") " kind=\"method\" decorators=[(Decorator e)] "
                                           "value=" METHOD("generator", NO_PARAMS,
                                                           EMPTY_BODY) ")") ")",
       "@a.b.c() @(a[0]) @(x + y) @(a().#b) @(a?.b) class A {\n  @d m() {\n  }\n"
       "  @e accessor #f = 1;\n  @e [g];\n  @e *h() {\n  }\n}\n"
       "|@a.b.c()@(a[0])@(x+y)@(a().#b)@(a?.b)class A{@d m(){}@e accessor #f=1;@e [g];@e *h(){}}"},
      {"(Class name=" ID("A") " body=" CLASS_BODY("(MethodDefinition key=" KEY(
           "constructor") " kind=\"constructor\" value=(Function "
                          "is_expression parameters=(FormalParameters "
                          "parameters=[(TsParameterProperty "
                          "decorators=[(Decorator d)] parameter=(FormalParameter target=" ID(
                              "a") ") readonly accessibility=\"private\")]) body=" EMPTY_BODY
                                   "))") ")",
       "class A {\n  constructor(@d private readonly a) {\n  }\n}\n"
       "|class A{constructor(@d private readonly a){}}"},
  });
}

// Bare, a decorator is a name or a member chain with at most one call at the end; anything else
// keeps its parentheses, which the parser drops.
TEST(Classes, DecoratorsAreBareOnlyInTheirGrammar) {
  // These rows hold source, readable output and compact output, so they show parentheses both lost
  // and gained. @(a.b)() and @(a) come back as @a.b() and @a, while a bare @a().b comes back as
  // @(a().b), since its call is not at the end. Two calls in a row, as in a()(), are wrapped too.
  // A private name counts as an ordinary link of the chain, so @a.#p() is bare; the class that
  // declares #p surrounds the case because private names must be declared. Compact output also
  // shortens new A() to new A.
  expect_printed_sources({
      {"@a @a.b.c @a.b() @(a.b)() @(a) class A {}", "@a @a.b.c @a.b() @a.b() @a class A {\n}\n",
       "@a @a.b.c @a.b()@a.b()@a class A{}"},
      {"@(a().b) @(a()()) @(a.b().c()) @a().b class A {}",
       "@(a().b) @(a()()) @(a.b().c()) @(a().b) class A {\n}\n",
       "@(a().b)@(a()())@(a.b().c())@(a().b)class A{}"},
      {"@(a[0]) @(x?.y) @(a?.()) @(a.b?.()) @(new A()) @(a``) class A {}",
       "@(a[0]) @(x?.y) @(a?.()) @(a.b?.()) @(new A()) @(a``) class A {\n}\n",
       "@(a[0])@(x?.y)@(a?.())@(a.b?.())@(new A)@(a``)class A{}"},
      {"class C { #p; m() { @a.#p() @(a().#p) class A { @(b().c) n() {} @b.c() static q } } }",
       "class C {\n  #p;\n  m() {\n    @a.#p() @(a().#p) class A {\n      @(b().c) n() {\n      }\n"
       "      @b.c() static q;\n    }\n  }\n}\n",
       "class C{#p;m(){@a.#p()@(a().#p)class A{@(b().c)n(){}@b.c()static q}}}"},
  });
  // Parentheses that the tree holds count as any other expression inside the chain.
  expect_built({
      {"(Class decorators=[(Decorator (ParenthesizedExpression (CallExpression callee=a))) "
       "(Decorator (MemberExpression object=(ParenthesizedExpression a) property=" KEY(
           "b") "))] "
                "name=" ID("A") " body=(ClassBody))",
       "@(a()) @((a).b) class A {\n}\n|@(a())@((a).b)class A{}"},
  });
}

// The flags in the trees are deliberately out of order, which shows that the printed order is
// fixed and does not follow the tree. Accessibility comes first, then static, abstract, declare,
// override, readonly and accessor; the marks for optional and definite follow the key. The
// combinations exercise the order and need not be legal TypeScript, where static and abstract
// exclude each other. In the compact q! =a the space must stay, because != would be read as the
// inequality operator.
TEST(Classes, ModifiersKeepTheirOrder) {
  expect_built({
      {CLASS(
           "A",
           "(MethodDefinition key=" KEY(
               "m") " kind=\"method\" is_static is_override "
                    "abstract accessibility=\"protected\" optional value=" METHOD(
                        "is_async generator", NO_PARAMS,
                        EMPTY_BODY) ")"
                                    "(PropertyDefinition key=" KEY(
                                        "p") " is_static accessor declare is_override "
                                             "readonly abstract accessibility=\"public\" optional)"
                                             "(PropertyDefinition key=" KEY(
                                                 "q") " definite value=a)"),
       "class A {\n  protected static abstract override async *m?() {\n  }\n"
       "  public static abstract declare override readonly accessor p?;\n  q! = a;\n}\n"
       "|class A{protected static abstract override async *m?(){}"
       "public static abstract declare override readonly accessor p?;q! =a}"},
  });
}

// A signature is a TsMethodDefinition holding a TsFunction without a body. It ends in a semicolon
// where a method would have braces, and the compact form drops that semicolon before the class's
// closing brace: abstract m();async n(a)}.
TEST(Classes, MethodSignaturesHaveNoBody) {
  expect_built({
      {CLASS("A", "(TsMethodDefinition key=" KEY(
                      "m") " kind=\"method\" abstract value=(TsFunction "
                           "parameters=" NO_PARAMS "))(TsMethodDefinition key=" KEY(
                               "n") " kind=\"method\" "
                                    "value=(TsFunction is_async parameters=" PARAMS(
                                        PARAM(ID("a"))) "))"),
       "class A {\n  abstract m();\n  async n(a);\n}\n|class A{abstract m();async n(a)}"},
  });
  // The pairing is checked in both directions: a signature may not hold a Function, and a method
  // definition may not hold a TsFunction. The other rows give an object method a bare name as its
  // value and put a statement directly into a class body. The message names the node that is out
  // of place, not its parent, so a bare a is reported as IdentifierReference.
  expect_cases(
      [](std::string_view tree) {
        // The printed text is discarded; what counts is the message of the MalformedAst, which has
        // to match the second string of the row.
        return thrown_text<ast::MalformedAst>([&] { print_built_tree(tree); });
      },
      {
          {CLASS("A",
                 "(TsMethodDefinition key=" KEY("m") " kind=\"method\" value=" PLAIN_METHOD ")"),
           "misplaced Function node"},
          {CLASS("A", DEFINE_METHOD(KEY("m"), "", "(TsFunction parameters=" NO_PARAMS ")")),
           "misplaced TsFunction node"},
          {"(ObjectExpression [(ObjectProperty key=" KEY("m") " value=a method)])",
           "misplaced IdentifierReference node"},
          {CLASS("A", "(ExpressionStatement a)"), "misplaced ExpressionStatement node"},
      });
}

// The tree stores a private name without its #, and the printer adds it in each of the four
// positions used here: field key, method key, left operand of in, and member property. In the
// compact form return#x needs no space, because # cannot continue a word, but the spaces around in
// stay, since #xin would be a different name.
TEST(Classes, PrivateNames) {
  expect_built({
      {CLASS("A",
             "(PropertyDefinition key=(PrivateIdentifier \"x\"))" DEFINE_METHOD(
                 "(PrivateIdentifier \"m\")", "",
                 METHOD(
                     "", NO_PARAMS,
                     BODY(RETURN(
                         "(BinaryExpression left=(PrivateIdentifier \"x\") right=(MemberExpression "
                         "object=(ThisExpression) property=(PrivateIdentifier \"x\")) "
                         "op=\"in\")"))))),
       "class A {\n  #x;\n  #m() {\n    return #x in this.#x;\n  }\n}\n"
       "|class A{#x;#m(){return#x in this.#x}}"},
  });
}

// Here the input is source text, so parser and printer are checked together. The printer chooses
// its own layout and punctuation: a => a gains parentheses in the readable form, missing
// semicolons are filled in, and {c} becomes { c }. Quotes differ by role: the key 'd' turns into
// "d" in both forms, while the directive 'use strict' keeps its single quotes in the readable one.
// The parentheses around (function () {})() must reappear, or the statement would start with a
// declaration.
TEST(Functions, FromSource) {
  expect_printed_sources({
      {"function f(a = 1, [b], {c}, ...d) { 'use strict'; return a }",
       "function f(a = 1, [b], { c }, ...d) {\n  'use strict';\n  return a;\n}\n",
       "function f(a=1,[b],{c},...d){\"use strict\";return a}"},
      {"async function* g() { yield* a; await b }",
       "async function* g() {\n  yield* a;\n  await b;\n}\n",
       "async function*g(){yield*a;await b}"},
      {"(function () {})(); x = function () {}", "(function() {\n})();\nx = function() {\n};\n",
       "(function(){})();x=function(){};"},
      {"a => a; async (a, b) => ({}); () => { return 1 }; (x = 1) => x; ({a}) => a",
       "(a) => a;\nasync (a, b) => ({});\n() => {\n  return 1;\n};\n(x = 1) => x;\n({ a }) => a;\n",
       "a=>a;async(a,b)=>({});()=>{return 1};(x=1)=>x;({a})=>a;"},
      {"({ m() {}, get a() { return 1 }, set [b](v) {}, async *c() {}, get 'd'() {}, e, ...f })",
       "({ m() {\n}, get a() {\n  return 1;\n}, set [b](v) {\n}, async *c() {\n}, get \"d\"() "
       "{\n}, "
       "e, ...f });\n",
       "({m(){},get a(){return 1},set[b](v){},async *c(){},get\"d\"(){},e,...f});"},
  });
}

// Repeats much of the built-tree coverage through the parser. The quoted key 'constructor' must
// stay a string key and prints as "constructor" in both forms, not as a bare name. Compact output
// distinguishes static async *[x], which keeps the space before the star, from static get[y],
// which needs none before the bracket. In the last row the statement class {} gets its parentheses
// back, and so does the sequence after extends, while the class assigned to x stays bare.
TEST(Classes, FromSource) {
  expect_printed_sources({
      {"class A extends B { constructor(a) { super(a) } static m() {} get x() {} static *g() {} "
       "static [k]() {} static async n() {} #p = 1; static q; static { a() } }",
       "class A extends B {\n  constructor(a) {\n    super(a);\n  }\n  static m() {\n  }\n"
       "  get x() {\n  }\n  static *g() {\n  }\n  static [k]() {\n  }\n  static async n() {\n  }\n"
       "  #p = 1;\n  static q;\n  static {\n    a();\n  }\n}\n",
       "class A extends B{constructor(a){super(a)}static m(){}get x(){}static*g(){}static[k](){}"
       "static async n(){}#p=1;static q;static{a()}}"},
      {"@a.b.c() @(a[0]) class A { @d m() {} @e accessor #f = 1 }",
       "@a.b.c() @(a[0]) class A {\n  @d m() {\n  }\n  @e accessor #f = 1;\n}\n",
       "@a.b.c()@(a[0])class A{@d m(){}@e accessor #f=1}"},
      {"class A { static async *[x]() {} static get [y]() {} 'constructor'() {} }",
       "class A {\n  static async *[x]() {\n  }\n  static get [y]() {\n  }\n  \"constructor\"() "
       "{\n  "
       "}\n}\n",
       "class A{static async *[x](){}static get[y](){}\"constructor\"(){}}"},
      {"(class {}); x = class extends (a, b) {}", "(class {\n});\nx = class extends (a, b) {\n};\n",
       "(class{});x=class extends(a,b){};"},
  });
}

}  // namespace
}  // namespace zarn::testing
