// Where comments go when code is printed.

#include <random>

#include "codegen/built_tree.h"
#include "support/token_dump.h"
#include "support/tree_compare.h"

namespace zarn::testing {
namespace {

using codegen::CodegenOptions;

// Comments anchored to parentheses would move with them, so the parentheses stay.
void expect_printed(std::initializer_list<PrintedSource> rows, parser::ParseFlags flags = kScript) {
  expect_printed_sources(rows, flags, {.print_comments = true}, /*drop_parens=*/false);
}

TEST(Comments, OnLinesOfTheirOwnOrInline) {
  expect_printed({
      {"/*! keep */ a", "/*! keep */\na;\n", "/*! keep */a;"},
      {"\"use strict\"; /** doc */ a; // end", "\"use strict\";\n/** doc */\na;\n// end\n",
       "\"use strict\";/** doc */a;// end\n"},
      {"/* one */ /* two */\na", "/* one */\n/* two */\na;\n", "/* one *//* two */a;"},
      {"a /* c */;", "a /* c */ ;\n", "a/* c */;"},
      {"x = /* c */ y", "x = /* c */ y;\n", "x=/* c */y;"},
      {"x = a ? /* t */ b : /* f */ c", "x = a ? /* t */ b : /* f */ c;\n",
       "x=a?/* t */b:/* f */c;"},
      // Only after a slash does minified output need the space.
      {"x = a / /* c */ b", "x = a / /* c */ b;\n", "x=a/ /* c */b;"},
      {"x = (/* c */ a, b /* d */)", "x = ( /* c */ a, b /* d */ );\n", "x=(/* c */a,b/* d */);"},
      {"(/* c */ a).b = 1", "( /* c */ a).b = 1;\n", "(/* c */a).b=1;"},
      // A line comment ends its line in minified output too.
      {"x = [a, // c\n b]", "x = [a, // c\nb];\n", "x=[a,// c\nb];"},
      {"x = `${/* c */ a}`", "x = `${ /* c */ a}`;\n", "x=`${/* c */a}`;"},
  });
}

// In TypeScript, `a < b >` at the end of a line reads as type arguments.
TEST(Comments, ACommentBetweenOperandsGoesBeforeAClosingAngle) {
  expect_printed(
      {
          {"x = a < b // c\n> d", "x = a < b // c\n> d;\n", "x=a<b// c\n>d;"},
          {"x = a < b /* c */ > d", "x = a < b /* c */ > d;\n", "x=a<b/* c */>d;"},
          {"x = a > // c\nb", "x = a // c\n> b;\n", "x=a// c\n>b;"},
          // Each '>' of a shift can close type arguments.
          {"x = a<B<C // c\n>>d", "x = a < B < C // c\n>> d;\n", "x=a<B<C// c\n>>d;"},
          {"x = a<B<C<D /* c\n */>>>d", "x = a < B < C < D /* c\n */\n>>> d;\n",
           "x=a<B<C<D/* c\n*/>>>d;"},
      },
      {.lang = ast::Lang::Ts});
}

TEST(Comments, BlockCommentsAreIndentedAnew) {
  expect_printed({
      {"{\n  /** a\n     * b\n     */\n  x;\n}", "{\n  /** a\n   * b\n   */\n  x;\n}\n",
       "{/** a\n * b\n*/x}"},
      {"a\n/* first\n   second */\nb", "a;\n/* first\n second */\nb;\n",
       "a;/* first\n second */b;"},
      {"a\n/* x\r\ny\u2028z\rw */\nb", "a;\n/* x\n y\n z\n w */\nb;\n", "a;/* x\ny\nz\nw */b;"},
  });
}

TEST(Comments, AnnotationsAndHtmlComments) {
  expect_printed(
      {
          {"x = /*#__PURE__*/ f(); /* @__PURE__ */ g(); /*  #__NO_SIDE_EFFECTS__\t*/ function "
           "h() {}",
           "x = /* #__PURE__ */ f();\n/* @__PURE__ */ g();\n/* #__NO_SIDE_EFFECTS__ */ function "
           "h() {\n}\n",
           "x= /* #__PURE__ */ f(); /* @__PURE__ */ g(); /* #__NO_SIDE_EFFECTS__ */ function "
           "h(){}"},
      },
      kModule);
  expect_printed({
      {"a <!-- x\nb\n--> y\nc", "a;\n// x\nb;\n// y\nc;\n", "a;// x\nb;// y\nc;"},
  });
}

// Build tools read an annotation only directly before the function or declaration it marks.
TEST(Comments, AnnotationsStayBeforeTheExportedDeclaration) {
  expect_printed(
      {
          {"export /* #__NO_SIDE_EFFECTS__ */ function f() {}",
           "export /* #__NO_SIDE_EFFECTS__ */ function f() {\n}\n",
           "export /* #__NO_SIDE_EFFECTS__ */ function f(){}"},
          {"export /*@__NO_SIDE_EFFECTS__*/ async function f() { g() }",
           "export /* @__NO_SIDE_EFFECTS__ */ async function f() {\n  g();\n}\n",
           "export /* @__NO_SIDE_EFFECTS__ */ async function f(){g()}"},
          {"export default /* #__NO_SIDE_EFFECTS__ */ function () {}",
           "export default /* #__NO_SIDE_EFFECTS__ */ function() {\n}\n",
           "export default /* #__NO_SIDE_EFFECTS__ */ function(){}"},
          {"export default /* #__NO_SIDE_EFFECTS__ */ async function* g() {}",
           "export default /* #__NO_SIDE_EFFECTS__ */ async function* g() {\n}\n",
           "export default /* #__NO_SIDE_EFFECTS__ */ async function*g(){}"},
          {"export /* @__NO_SIDE_EFFECTS__ */ const f = () => {}",
           "export /* @__NO_SIDE_EFFECTS__ */ const f = () => {\n};\n",
           "export /* @__NO_SIDE_EFFECTS__ */ const f=()=>{};"},
          {"export /* #__NO_SIDE_EFFECTS__ */ let f = function () {}, g",
           "export /* #__NO_SIDE_EFFECTS__ */ let f = function() {\n}, g;\n",
           "export /* #__NO_SIDE_EFFECTS__ */ let f=function(){},g;"},
          {"export /* #__PURE__ */ class A {}", "export /* #__PURE__ */ class A {\n}\n",
           "export /* #__PURE__ */ class A{}"},
          {"export default /* #__PURE__ */ class {}", "export default /* #__PURE__ */ class {\n}\n",
           "export default /* #__PURE__ */ class{}"},
          // The comments before an annotation come along, in their order.
          {"export /* a */ //b\n /* #__NO_SIDE_EFFECTS__ */ var f = () => {}",
           "export /* a */ //b\n/* #__NO_SIDE_EFFECTS__ */ var f = () => {\n};\n",
           "export /* a */ //b\n/* #__NO_SIDE_EFFECTS__ */ var f=()=>{};"},
          {"export default /* @__PURE__ */ f()", "export default /* @__PURE__ */ f();\n",
           "export default /* @__PURE__ */ f();"},
          {"export default /* #__NO_SIDE_EFFECTS__ */ (() => {})",
           "export default /* #__NO_SIDE_EFFECTS__ */ (() => {\n});\n",
           "export default /* #__NO_SIDE_EFFECTS__ */ (()=>{});"},
      },
      kModule);
  // As every comment, annotations are left out when comments are.
  EXPECT_EQ(Parsed("export /* #__NO_SIDE_EFFECTS__ */ function f() {}", kModule).print(),
            "export function f() {\n}\n");
}

TEST(Comments, BeforeClosingBracketsAndCases) {
  expect_printed({
      {"{ a(); /* before brace */ }", "{\n  a();\n  /* before brace */\n}\n",
       "{a()/* before brace */}"},
      {"{ /* only */ }", "{\n  /* only */\n}\n", "{/* only */}"},
      {"switch (a) { // c\ncase 1: // d\n  b; /* e */ }",
       "switch (a) {\n  // c\n  case 1:\n    // d\n    b;\n  /* e */\n}\n",
       "switch(a){// c\ncase 1:// d\nb/* e */}"},
      {"x = [a, b /* end */]", "x = [a, b /* end */ ];\n", "x=[a,b/* end */];"},
      {"x = { a: 1, // one\n}", "x = { a: 1 // one\n };\n", "x={a:1// one\n};"},
      {"x = { a: 1 /* one */ }", "x = { a: 1 /* one */ };\n", "x={a:1/* one */};"},
      {"x = { /* c */ a, b: 2 }", "x = { /* c */ a, b: 2 };\n", "x={/* c */a,b:2};"},
      {"x = { [/* k */ a]: 1 }", "x = { [ /* k */ a]: 1 };\n", "x={[/* k */a]:1};"},
      {"if (a) { b } else if (c) { d } // c\nelse { e }",
       "if (a) {\n  b;\n} else if (c) {\n  d;\n} else {\n  // c\n  e;\n}\n",
       "if(a){b}else if(c){d}else{// c\ne}"},
  });
}

// A comment between the arguments, not inside one, puts every argument on a line of its own.
TEST(Comments, CallArguments) {
  expect_printed({
      {"f(a, /* c */ b)", "f(\n  a,\n  /* c */\n  b\n);\n", "f(a,/* c */b);"},
      {"f(/* a */ x)", "f(\n  /* a */\n  x\n);\n", "f(/* a */x);"},
      {"f(a.b /* inside */ .c, d)", "f(a.b.c, /* inside */ d);\n", "f(a.b.c,/* inside */d);"},
      {"f(a /* before comma */, b)", "f(\n  a,\n  /* before comma */\n  b\n);\n",
       "f(a,/* before comma */b);"},
      {"f(\n  a, // first\n  b, // second\n)", "f(\n  a,\n  // first\n  b\n  // second\n);\n",
       "f(a,// first\nb// second\n);"},
      {"f(/* none */)", "f( /* none */ );\n", "f(/* none */);"},
      {"new A(/* c */)", "new A( /* c */ );\n", "new A/* c */;"},
      {"f(function () {} /* after body */)", "f(\n  function() {\n  } /* after body */\n);\n",
       "f(function(){}/* after body */);"},
  });
  expect_printed(
      {
          {"import(/* c */ \"a\")", "import(\n  /* c */\n  \"a\"\n);\n", "import(/* c */\"a\");"},
          {"import(\"a\", /* c */ {})", "import(\n  \"a\",\n  /* c */\n  {}\n);\n",
           "import(\"a\",/* c */{});"},
      },
      kModule);
}

TEST(Comments, StatementHeads) {
  expect_printed({
      // There is no line of their own for them between a head and its statement.
      {"if (a) // c\n  b;\nelse // d\n  c;", "if (a) b;\nelse c;\n", "if(a)b;else c;"},
      {"while (a) /* c */ b;", "while (a) b;\n", "while(a)b;"},
      {"for (/* c */ a in b);", "for (\n  /* c */\n  a in b\n) ;\n", "for(a in/* c */b);"},
      {"for (a /* c */ of b);", "for (a of /* c */ b) ;\n", "for(a of/* c */b);"},
  });
}

// A legal comment that a head passes over puts the statement after the head on a line of its own,
// below the comment; the others there are still dropped.
TEST(Comments, LegalCommentsBeforeABodyAreKept) {
  expect_printed({
      {"if (k) continue /*! c */; else break;", "if (k) continue;\nelse\n  /*! c */\n  break;\n",
       "if(k)continue;else /*! c */break;"},
      {"if (a) /* x */ /* @license L */ b; else c;", "if (a)\n  /* @license L */\n  b;\nelse c;\n",
       "if(a)/* @license L */b;else c;"},
      {"while (a) //! c\n b;", "while (a)\n  //! c\n  b;\n", "while(a)//! c\nb;"},
      {"l: /*! x */ for (;;) /* y */ /*! z */ x;",
       "l:\n  /*! x */\n  for (; ; )\n    /*! z */\n    x;\n", "l:/*! x */for(;;)/*! z */x;"},
      {"for (a of b) /* @preserve */ ;", "for (a of b)\n  /* @preserve */\n  ;\n",
       "for(a of b)/* @preserve */;"},
      {"with (a) /*! x */ if (b) c; else /*! y */ d;",
       "with (a)\n  /*! x */\n  if (b) c;\n  else\n    /*! y */\n    d;\n",
       "with(a)/*! x */if(b)c;else /*! y */d;"},
      {"{ if (a) /*! x */ b }", "{\n  if (a)\n    /*! x */\n    b;\n}\n", "{if(a)/*! x */b}"},
  });
}

// The places where the printer would drop or move a comment: each kind of statement head with and
// without a block, module items, class members, calls and patterns, templates and expressions.
constexpr std::string_view kCommentFixtures[] = {
    "if (a) b(); else if (c) d; else { e }",
    "l: for (var i = 0; i < n; i++) if (i) continue l; else break;",
    "do x(); while (y); while (z) ; for (const k in o) k; for await (const v of w) ;",
    "switch (a) { case 1: b; default: { c } } try { d } catch ({ e }) { f } finally { g }",
    "export async function* f(a, { b = 1, c: [d] }, ...e) { return yield* a; }",
    "export default class A extends B { static #p = 1; @dec() m() { super.m(); } get [k]() {} }",
    "export const o = { a, b: c, [d]: e, f() {}, ...g }, [h, , ...i] = j; export { o as p };",
    "import x, { y as z } from 'm' with { type: 'json' }; export * as q from 'm';",
    "x = a ? b => ({ b }) : async (c = 1) => { await c }; y = new C(...d)?.e[f]; t`u${g}v`;",
    "label: { throw a /* end */ + /re/g.exec(b)[0]; }",
};

// The marks /*!1*/, /*!2*/ ... in the order in which the text holds them.
std::vector<uint32_t> marks_in(std::string_view text) {
  std::vector<uint32_t> marks;
  for (size_t at = text.find("/*!"); at != std::string_view::npos; at = text.find("/*!", at + 1)) {
    size_t end = at + 3;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > at + 3 && text.substr(end, 2) == "*/") {
      marks.push_back(std::stoul(std::string(text.substr(at + 3, end - at - 3))));
    }
  }
  return marks;
}

// After each token, where a comment changes nothing. The test lexer only guesses where a regular
// expression begins, so places that would fall inside a literal or a comment of the parsed tree
// are left out.
std::vector<uint32_t> token_gaps(std::string_view source, const Parsed& parsed) {
  const ast::AstView view = parsed.ast().view();
  std::vector<bool> inside(source.size() + 1, false);
  const auto cover = [&](uint32_t from, uint32_t to) {
    for (uint32_t at = from; at < to; ++at) inside[at] = true;
  };
  for (ast::NodeId node{0}; node.index < parsed.ast().nodes.size(); ++node.index) {
    const ast::Span span = view.span(node);
    switch (view.kind(node)) {
      case ast::NodeKind::StringLiteral:
      case ast::NodeKind::RegExpLiteral:
      case ast::NodeKind::NumericLiteral:
      case ast::NodeKind::BigIntLiteral: cover(span.start + 1, span.end); break;
      // Without its delimiters, which belong to the same token.
      case ast::NodeKind::TemplateElement: cover(span.start, span.end + 1); break;
      default: break;
    }
  }
  for (const ast::Comment& comment : parsed.ast().comments) cover(comment.start + 1, comment.end);
  std::vector<uint32_t> gaps;
  const bool is_module = parsed.ast().source_type == ast::SourceType::Module;
  for (const parser::Token& token : lex_source(source, {.module = is_module}).tokens) {
    const uint32_t end = token.span.end;
    if (!inside[end] && (gaps.empty() || gaps.back() < end)) gaps.push_back(end);
  }
  return gaps;
}

// Marks a comment at random places between tokens, prints the program with comments in both
// forms, and requires every one back, in order, in code that parses.
void expect_marks_kept(std::string_view source, parser::ParseFlags flags, std::mt19937& random,
                       uint32_t one_in, int rounds) {
  const Parsed original(source, flags);
  ASSERT_EQ(original.problems(), "");
  ASSERT_TRUE(marks_in(source).empty());
  const std::vector<uint32_t> gaps = token_gaps(source, original);
  for (int round = 0; round < rounds; ++round) {
    std::string marked;
    std::vector<uint32_t> expected;
    size_t copied = 0;
    for (const uint32_t gap : gaps) {
      if (random() % one_in != 0) continue;
      marked.append(source.substr(copied, gap - copied));
      copied = gap;
      expected.push_back(static_cast<uint32_t>(expected.size() + 1));
      // After a space, so that a '/' before it does not make it a line comment.
      marked += " /*!" + std::to_string(expected.size()) + "*/";
    }
    marked.append(source.substr(copied));
    const Parsed parsed(marked, flags);
    ASSERT_EQ(parsed.problems(), "") << marked;
    ASSERT_EQ(tree_difference(parsed.ast().view(), original.ast().view()), "") << marked;
    for (const bool minify : {false, true}) {
      const std::string printed = parsed.print({.minify = minify, .print_comments = true});
      ASSERT_EQ(marks_in(printed), expected) << marked << "\nwas printed as\n" << printed;
      ASSERT_EQ(Parsed(printed, flags).problems(), "") << marked << "\nwas printed as\n" << printed;
    }
  }
}

TEST(Comments, EveryLegalCommentComesBackInOrder) {
  std::mt19937 random(1);
  for (const std::string_view fixture : kCommentFixtures) {
    for (const parser::ParseFlags flags : {kModule, without_parens(kModule)}) {
      expect_marks_kept(fixture, flags, random, 3, 40);
    }
  }
  expect_marks_kept("with (a) if (b) c; else d; with (e) { f }", kScript, random, 2, 40);
  for (const auto& [path, flags] : {
           std::pair{"three/build/three.module.js", kModule},
           std::pair{"source-map-js/lib/source-map-consumer.js", kScript},
           std::pair{"source-map-js/lib/source-node.js", kScript},
       }) {
    std::ostringstream text;
    text << std::ifstream(ZARN_ROOT "/node_modules/" + std::string(path)).rdbuf();
    ASSERT_FALSE(text.str().empty()) << path;
    expect_marks_kept(text.str(), flags, random, 20, 2);
  }
}

// A line break after `return`, `throw` or `yield` would end the statement there.
TEST(Comments, LineBreaksAfterKeywordsAreGuarded) {
  expect_printed({
      {"function f() { return /* one line */ a; }",
       "function f() {\n  return /* one line */ a;\n}\n", "function f(){return/* one line */a}"},
      {"function f() { return (// c\n a); }", "function f() {\n  return ( // c\n  a);\n}\n",
       "function f(){return(// c\na)}"},
      {"function f() { throw (/* two\n lines */ a); }",
       "function f() {\n  throw ( /* two\n   lines */\na);\n}\n",
       "function f(){throw(/* two\n lines */a)}"},
      {"function* g() { yield (// c\n a); }", "function* g() {\n  yield ( // c\n  a);\n}\n",
       "function*g(){yield(// c\na)}"},
      // Without the parentheses the source ends the statement after the keyword.
      {"function f() { return // c\n a; }", "function f() {\n  return;\n  // c\n  a;\n}\n",
       "function f(){return;// c\na}"},
      {"x = () => // c\n a", "x = () => // c\na;\n", "x=()=>// c\na;"},
      // Nor may one follow `using`: the comments before a declaration in a for head go first.
      {"function f() { for (// c\n using x of y); }",
       "function f() {\n  for (\n    // c\n    using x of y\n  ) ;\n}\n",
       "function f(){for(// c\nusing x of y);}"},
      {"async function f() { for (/* c\n */ await using x = a; ; ); }",
       "async function f() {\n  for ( /* c\n   */\nawait using x = a; ; ) ;\n}\n",
       "async function f(){for(/* c\n*/await using x=a;;);}"},
  });
}

TEST(Comments, LegalCommentsAtTheEnd) {
  expect_printed({
      {"a(); /*! legal */", "a();\n/*! legal */\n", "a();/*! legal */"},
      // Passed over inside the last statement: only a legal comment survives.
      {"throw a /*! kept */ .b /* lost */ .c", "throw a.b.c;\n/*! kept */\n",
       "throw a.b.c;/*! kept */"},
  });
}

TEST(Comments, LegalCommentsAreRecognised) {
  const auto kept = [](std::string_view source) {
    return Parsed(source).print({.print_comments = true});
  };
  // The last statement passes over the comment, which then survives only when it is legal.
  expect_cases(kept, {
                         {"throw a /*! x */ .b", "throw a.b;\n/*! x */\n"},
                         {"throw a //! x\n.b", "throw a.b;\n//! x\n"},
                         {"throw a /* @license x */ .b", "throw a.b;\n/* @license x */\n"},
                         {"throw a /* x @preserve */ .b", "throw a.b;\n/* x @preserve */\n"},
                         {"throw a /* ! x */ .b", "throw a.b;\n"},
                         {"throw a <!--! x\n.b", "throw a.b;\n"},
                     });
}

TEST(Comments, KeepScriptElementsClosed) {
  const Parsed parsed("/* </script> */ a // </SCRIPT\n", kScript);
  EXPECT_EQ(parsed.print({.escape_script = true, .print_comments = true}),
            "/* <\\/script> */\na;\n// <\\/SCRIPT\n");
}

TEST(Comments, NoneArePrintedWhenSwitchedOff) {
  const Parsed parsed("/*! keep */ a(/* b */ x); /* @__PURE__ */ f() // c", kScript);
  EXPECT_EQ(parsed.print(), "a(x);\nf();\n");
  EXPECT_EQ(parsed.print({.minify = true}), "a(x);f();");
}

}  // namespace
}  // namespace zarn::testing
