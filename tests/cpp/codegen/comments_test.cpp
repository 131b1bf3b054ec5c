// Where comments go when code is printed.

#include "codegen/built_tree.h"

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
