// Printing JSX: each form normal and minified, what minifying must keep apart, the "</script"
// guard, attribute strings without source text, comments, source maps, the checks of JSX trees
// that come from outside, and round trips on components, on the parser's own cases and on random
// pieces.

#include <random>

#include "ast/tree_validation.h"
#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;
using codegen::CodegenOptions;

// Both flag sets parse a source as a module and differ in the language alone, so a row that fails
// under one of them points at a difference between the JSX and the TSX grammar or printer.
constexpr parser::ParseFlags kJsx{.source_type = SourceType::Module, .lang = Lang::Jsx};
constexpr parser::ParseFlags kTsx{.source_type = SourceType::Module, .lang = Lang::Tsx};

// Rows that print alike in JSX and TSX, checked in both and parsed back.
void expect_printed(std::initializer_list<PrintedSource> rows, CodegenOptions options = {}) {
  // A row belongs here only if both languages read and print it alike. Forms that differ, such as
  // `new <a/>` or type arguments after a name, go straight to expect_printed_sources with one set
  // of flags.
  for (const parser::ParseFlags flags : {kJsx, kTsx}) {
    expect_printed_sources(rows, flags, options);
  }
}

// A row is the source, the normal output and the minified output. Minifying turns an element
// without children into a self-closing one, as `<div></div>` into `<div/>`, while normal output
// keeps the closing tag. The quote that ends an attribute string also parts it from the next name,
// so `if=""é-ß` needs no space, but `é-ß #x` does.
TEST(JsxPrinter, ElementsAndNames) {
  expect_printed({
      {"<div></div>", "<div></div>;\n", "<div/>;"},
      {"<img />", "<img />;\n", "<img/>;"},
      {"< a / >", "<a />;\n", "<a/>;"},
      {"<a>b</a>", "<a>b</a>;\n", "<a>b</a>;"},
      {"<ns:tag ns:attr=\"x\" />", "<ns:tag ns:attr=\"x\" />;\n", "<ns:tag ns:attr=\"x\"/>;"},
      {"< a . b . c >x</ a . b . c >", "<a.b.c>x</a.b.c>;\n", "<a.b.c>x</a.b.c>;"},
      {"<a:b>c</a : b>", "<a:b>c</a:b>;\n", "<a:b>c</a:b>;"},
      // Keywords, dashes, '#' and letters beyond ASCII are names like any other.
      {"<class if=\"\" é-ß #x data-y/>", "<class if=\"\" é-ß #x data-y />;\n",
       "<class if=\"\"é-ß #x data-y/>;"},
      {"<my-element aria-label='y'></my-element>", "<my-element aria-label='y'></my-element>;\n",
       "<my-element aria-label='y'/>;"},
  });
}

TEST(JsxPrinter, Attributes) {
  // Braces and spreads hold one expression without a bare comma, so a sequence gets parentheses:
  // `{...b, c}` prints as `{...(b, c)}`. An element may be an attribute's value without braces,
  // and in `<a b=<c>d</c>></a>` only the outer element is closed short, because the inner one has
  // a text child. In a for head a bare `in` would turn the statement into a for-in loop; the
  // braces around it lift that limit, so no parentheses are added.
  expect_printed({
      {"<a b=\"1\" c={2} {...d} />", "<a b=\"1\" c={2} {...d} />;\n", "<a b=\"1\"c={2}{...d}/>;"},
      // Strings are written as they were, with their quotes, entities and line breaks.
      {"<a b='\"' c=\"'\" d='&amp;\n\\n' />", "<a b='\"' c=\"'\" d='&amp;\n\\n' />;\n",
       "<a b='\"'c=\"'\"d='&amp;\n\\n'/>;"},
      {"<a {...b, c} d={(e, f)} />", "<a {...(b, c)} d={(e, f)} />;\n", "<a{...(b,c)}d={(e,f)}/>;"},
      {"<a b=<c /> d=<></> e/>", "<a b=<c /> d=<></> e />;\n", "<a b=<c/>d=<></>e/>;"},
      {"<a b=<c>d</c>></a>", "<a b=<c>d</c>></a>;\n", "<a b=<c>d</c>/>;"},
      {"<a b={{c}} d={function () {}} />", "<a b={{ c }} d={function() {\n}} />;\n",
       "<a b={{c}}d={function(){}}/>;"},
      // Inside braces `in` is an operator again, also in the head of a for statement.
      {"for (x = <a b={c in d} />;;);", "for (x = <a b={c in d} />; ; ) ;\n",
       "for(x=<a b={c in d}/>;;);"},
  });
}

TEST(JsxPrinter, Children) {
  expect_printed({
      // Text keeps its entities, blanks and line breaks.
      {"<a>x &amp; y</a>", "<a>x &amp; y</a>;\n", "<a>x &amp; y</a>;"},
      {"<a> </a>", "<a> </a>;\n", "<a> </a>;"},
      {"<a>'\"//</a>", "<a>'\"//</a>;\n", "<a>'\"//</a>;"},
      {"<>\n  a\r\n</>", "<>\n  a\r\n</>;\n", "<>\n  a\r\n</>;"},
      {"<a>{}{/* c */}</a>", "<a>{}{}</a>;\n", "<a>{}{}</a>;"},
      {"<a>{...b}{c, d}{...(e, f)}</a>", "<a>{...b}{(c, d)}{...(e, f)}</a>;\n",
       "<a>{...b}{(c,d)}{...(e,f)}</a>;"},
      {"<a>x<b/>{c}y<>z</></a>", "<a>x<b />{c}y<>z</></a>;\n", "<a>x<b/>{c}y<>z</></a>;"},
      {"<a>{<b>{c}</b>}</a>", "<a>{<b>{c}</b>}</a>;\n", "<a>{<b>{c}</b>}</a>;"},
      {"<a>{`${b}`}`</a>", "<a>{`${b}`}`</a>;\n", "<a>{`${b}`}`</a>;"},
      {"<a>{b}/c/</a>", "<a>{b}/c/</a>;\n", "<a>{b}/c/</a>;"},
      {"<a>{{}}{() => {}}</a>", "<a>{{}}{() => {\n}}</a>;\n", "<a>{{}}{()=>{}}</a>;"},
  });
}

TEST(JsxPrinter, ElementsAsOperands) {
  // Without the space, `a< <div/>` would become `a<<div/>`, where the scanner takes `<<` as one
  // shift operator. `<=` cannot grow that way, so `a<=<div/>` goes without. An element is a
  // complete operand, so a slash after it divides, even on the next line: `<a/>\n/b/g` is two
  // divisions and not a regular expression.
  expect_printed({
      // The '<' of an element after a '<' operator would make a shift.
      {"a < <div/>", "a < <div />;\n", "a< <div/>;"},
      {"a << <div/>", "a << <div />;\n", "a<< <div/>;"},
      {"a < <></>, a << <></>", "a < <></>, a << <></>;\n", "a< <></>,a<< <></>;"},
      {"a <= <div/>", "a <= <div />;\n", "a<=<div/>;"},
      {"<a/> < <b/>", "<a /> < <b />;\n", "<a/>< <b/>;"},
      {"<a/> > b, <a></a> >= b", "<a /> > b, <a></a> >= b;\n", "<a/>>b,<a/>>=b;"},
      {"<a/>\n/b/g", "<a /> / b / g;\n", "<a/>/b/g;"},
      {"x = c ? <a/> : <></>", "x = c ? <a /> : <></>;\n", "x=c?<a/>:<></>;"},
      {"-<a/>, !<></>, typeof <a/>", "-<a />, !<></>, typeof <a />;\n", "-<a/>,!<></>,typeof<a/>;"},
      {"f(...<a/>), [<a/>], { a: <></> }", "f(...<a />), [<a />], { a: <></> };\n",
       "f(...<a/>),[<a/>],{a:<></>};"},
      {"`${<></>}`", "`${<></>}`;\n", "`${<></>}`;"},
      // Words before an element need no space, as before any '<'.
      {"x = a in <b/>, <a/> instanceof <b/>", "x = a in <b />, <a /> instanceof <b />;\n",
       "x=a in<b/>,<a/>instanceof<b/>;"},
      {"async () => await <a/>", "async () => await <a />;\n", "async()=>await<a/>;"},
      {"if (a) <b/>; else <c/>", "if (a) <b />;\nelse <c />;\n", "if(a)<b/>;else <c/>;"},
      {"export default <a/>", "export default <a />;\n", "export default<a/>;"},
      {"x = async () => <a>{b}</a>", "x = async () => <a>{b}</a>;\n", "x=async()=><a>{b}</a>;"},
      {"function* g() { yield <a/> }", "function* g() {\n  yield <a />;\n}\n",
       "function*g(){yield<a/>}"},
      {"class A { x = <a b={c}/> }", "class A {\n  x = <a b={c} />;\n}\n", "class A{x=<a b={c}/>}"},
  });
}

// TypeScript wants an element after `new` and `extends` in parentheses, where JSX does without;
// nowhere else may TSX add them, since after a '>' they would begin the arguments of a call.
TEST(JsxPrinter, TsxParenthesizesElementsAfterNewAndExtends) {
  // In plain JSX the element stands bare after `new` and `extends`. Normal output writes out the
  // empty argument list of `new`, so `new <a/>.b` becomes `new <a />.b()`, with the member still
  // part of the callee; minified output leaves the list away.
  expect_printed_sources(
      {
          {"new <a/>", "new <a />();\n", "new<a/>;"},
          {"new <a/>.b", "new <a />.b();\n", "new<a/>.b;"},
          {"class A extends <a/>.b {}", "class A extends <a />.b {\n}\n",
           "class A extends<a/>.b{}"},
      },
      kJsx);
  // For a longer superclass the parentheses go around the whole expression and not just the
  // element: `(<a/>)`b`.c` prints as `(<a />`b`.c)`. The last row guards the other direction. `a <
  // b > <c/>.d` is two comparisons, and as `a<b>(<c/>.d)` it would read as a call of `a` with the
  // type argument `b`.
  expect_printed_sources(
      {
          {"new (<a/>)", "new (<a />)();\n", "new(<a/>);"},
          {"new (<a/>).b", "new (<a />).b();\n", "new(<a/>).b;"},
          {"class A extends (<a/>) {}", "class A extends (<a />) {\n}\n",
           "class A extends(<a/>){}"},
          {"class A extends (<a/>)`b`.c {}", "class A extends (<a />`b`.c) {\n}\n",
           "class A extends(<a/>`b`.c){}"},
          {"class A extends b.c {}", "class A extends b.c {\n}\n", "class A extends b.c{}"},
          {"a < b > <c/>.d, <a/>`b`, <></>!, f(<a/>)",
           "a < b > <c />.d, <a />`b`, <></>!, f(<a />);\n", "a<b><c/>.d,<a/>`b`,<></>!,f(<a/>);"},
      },
      kTsx);
}

TEST(JsxPrinter, TsxTypeArgumentsAfterNames) {
  // The '>' that ends the type arguments also parts them from an attribute, so `<C<T>d="e"/>`
  // needs no space. In `<a.b<A<B>>>c` the first two '>' close the type arguments and the third
  // closes the tag. Shortening an element keeps its arguments, as in `<C<string,T[]>/>`. The last
  // row puts an element with type arguments into a computed key of a type.
  expect_printed_sources(
      {
          {"<C<T> d=\"e\" />", "<C<T> d=\"e\" />;\n", "<C<T>d=\"e\"/>;"},
          {"<C<string, T[]>></C>", "<C<string, T[]>></C>;\n", "<C<string,T[]>/>;"},
          {"<a.b<A<B>>>c</a.b>", "<a.b<A<B>>>c</a.b>;\n", "<a.b<A<B>>>c</a.b>;"},
          {"a < <C<T>/>", "a < <C<T> />;\n", "a< <C<T>/>;"},
          {"f<{ [<a<T> />]: 1 }>()", "f<{\n  [<a<T> />]: 1;\n}>();\n", "f<{[<a<T>/>]:1}>();"},
      },
      kTsx);
}

// Minified attributes are kept apart only where names would run together, and a name may end
// in '-'.
TEST(JsxPrinter, MinifiedNamesStayApart) {
  // Because '-' is a name character, `b-` and `c` written together would read as the single name
  // `b-c`. A value in quotes or braces ends by itself, so the name after `'1'` or `{1}` follows
  // directly.
  expect_printed({
      {"<a b- c/>", "<a b- c />;\n", "<a b- c/>;"},
      {"<a- b/>", "<a- b />;\n", "<a- b/>;"},
      {"<a:b- c-={1} d:e- f/>", "<a:b- c-={1} d:e- f />;\n", "<a:b- c-={1}d:e- f/>;"},
      {"<a b-='1' c {...d}/>", "<a b-='1' c {...d} />;\n", "<a b-='1'c{...d}/>;"},
  });
}

TEST(JsxPrinter, EscapeScriptKeepsClosingTagsAndStringsApart) {
  // Each row is printed minified and then checked twice beyond its expected text: the guard must
  // hold in the output, and the output must still parse without problems.
  const auto escaped = [](std::string_view source) {
    const std::string code = Parsed(source, kJsx).print({.escape_script = true, .minify = true});
    // This search matches lower case alone. The rows with `Script` and `SCRIPT` are held by their
    // expected output instead.
    EXPECT_EQ(code.find("</script"), std::string::npos) << code;
    EXPECT_EQ(Parsed(code, kJsx).problems(), "") << code;
    return code;
  };
  // The guard works by prefix and ignores case. `</scripts` starts with `</script` and is split by
  // a blank, which a closing tag allows after its slash, while `</a.script` and `</scrip` do not
  // match and stay whole. The means depend on the place: a blank in a tag, `<\/script` in a
  // JavaScript string, and `&lt;` in an attribute string, where a backslash would stand for
  // itself.
  expect_cases(escaped,
               {
                   {"<script>{'</script>'}</script>", "<script>{\"<\\/script>\"}</ script>;"},
                   // The first part of a member or namespaced name counts, in any case.
                   {"<Script.a>x</Script.a>", "<Script.a>x</ Script.a>;"},
                   {"<SCRIPT:x>y</SCRIPT:x>", "<SCRIPT:x>y</ SCRIPT:x>;"},
                   {"<scripts>y</scripts>", "<scripts>y</ scripts>;"},
                   {"<a.script>y</a.script>", "<a.script>y</a.script>;"},
                   {"<scrip>y</scrip>", "<scrip>y</scrip>;"},
                   // An entity keeps an attribute string's value.
                   {"<a b=\"</SCRIPT>\" c='</script</script'/>",
                    "<a b=\"&lt;/SCRIPT>\"c='&lt;/script&lt;/script'/>;"},
               });
  // Text from a tree may hold a '<', which a source cannot.
  EXPECT_EQ(print_built_tree("(JsxElement children=[(JsxText \"a</SCRIPT>b</scrip\")] "
                             "opening=(JsxOpeningElement name=(JsxIdentifier \"a\")) "
                             "closing=(JsxClosingElement (JsxIdentifier \"a\")))",
                             {.escape_script = true}),
            "<a>a&lt;/SCRIPT>b</scrip</a>;\n");
}

// Names have no escapes, and text and attribute strings keep their spelling; what stands in braces
// is escaped as anywhere.
TEST(JsxPrinter, AsciiOnlyLeavesNamesTextAndAttributeStrings) {
  // In one line `ß` appears both ways: as text it stays, and in the string inside braces it
  // becomes `\xDF`, its code point U+00DF. So output with ascii_only may still hold letters beyond
  // ASCII when the source has JSX.
  expect_printed_sources(
      {{"<é a-ü='ö'>ß{'ß'}</é>", "<é a-ü='ö'>ß{\"\\xDF\"}</é>;\n", "<é a-ü='ö'>ß{\"\\xDF\"}</é>;"}},
      kJsx, {.ascii_only = true});
}

// `<a b=VALUE />` where the string has no source text, as from an edited tree.
std::string print_attribute_string(std::string_view value, CodegenOptions options) {
  // The tree is built from the leaves up, since a parent's payload holds the ids of its children.
  // The arena is declared before the tree that is built on it, so it is destroyed after it.
  allocator::Arena arena;
  Ast tree(arena, "", SourceType::Module, Lang::Jsx);
  const auto name = [&](std::string_view text) {
    return tree.push({}, payload::JsxIdentifier{tree.strings.intern_string(text)});
  };
  // kNoSourceText stands where the spelling from the source would be. Without a spelling the
  // printer has to choose quotes, entities or braces from the value alone, which is the path under
  // test here.
  const NodeId string =
      tree.push({}, payload::StringLiteral{tree.strings.intern_string(value), kNoSourceText});
  const NodeId attribute = tree.push({}, payload::JsxAttribute{name("b"), string});
  const NodeId opening =
      tree.push({}, payload::JsxOpeningElement{
                        .name = name("a"),
                        .self_closing = true,
                        .attributes = tree.push_extra_data_list(std::array<NodeId, 1>{attribute})});
  // No closing tag is set, because the opening one is marked self_closing. An element has one or
  // the other, as TreesThatWouldNotReadBack checks.
  const NodeId element = tree.push({}, payload::JsxElement{.opening = opening});
  const NodeId statement = tree.push({}, payload::ExpressionStatement{element});
  // The root is set last, once the statement it lists exists.
  tree.root = tree.push(
      {},
      payload::Program{.statements = tree.push_extra_data_list(std::array<NodeId, 1>{statement})});
  // The view belongs to the temporary result of generate_code, which lives until the end of this
  // statement, so the text is copied into a string before it goes.
  return std::string(codegen::generate_code(tree.view(), std::move(options)).code.view());
}

TEST(JsxPrinter, AttributeStringsWithoutSourceText) {
  // The options are captured by copy in the inner function, which is called after this one has
  // returned and its parameter is gone.
  const auto printed = [](CodegenOptions options) {
    return [=](std::string_view value) {
      const std::string code = print_attribute_string(value, options);
      // What is printed is read back as the same string.
      const Parsed parsed(code, kJsx);
      EXPECT_EQ(parsed.problems(), "") << code;
      return code;
    };
  };
  // Double quotes are the first choice, single quotes serve a value that holds a double quote, and
  // a value with both goes into braces. So does a value that a JSX string would change: `&amp;`
  // would be decoded to `&`. A backslash is plain text in a JSX string, so backslash and `n` stay
  // in quotes, but a real line break becomes `\n` in braces. The last value is the three-byte form
  // of the lone surrogate U+D800, which can only be written as an escape.
  expect_cases(printed({.minify = true}), {
                                              {"x", "<a b=\"x\"/>;"},
                                              {"", "<a b=\"\"/>;"},
                                              {"'", "<a b=\"'\"/>;"},
                                              {"\"", "<a b='\"'/>;"},
                                              {"é\\n", "<a b=\"é\\n\"/>;"},
                                              // Quotes of both kinds, and what the quotes cannot
                                              // hold as it is, need a string with escapes.
                                              {"'\"", "<a b={\"'\\\"\"}/>;"},
                                              {"''\"", "<a b={\"''\\\"\"}/>;"},
                                              {"a\tb", "<a b={\"a\tb\"}/>;"},
                                              {"a\nb\rc", "<a b={\"a\\nb\\rc\"}/>;"},
                                              {"&amp;", "<a b={\"&amp;\"}/>;"},
                                              {"\xED\xA0\x80", "<a b={\"\\uD800\"}/>;"},
                                          });
  // An attribute string has no backslash escapes, so `é`, U+00E9, moves into braces, where `\xE9`
  // can be written. A value that is ASCII already keeps the short form.
  expect_cases(printed({.ascii_only = true, .minify = true}), {
                                                                  {"x", "<a b=\"x\"/>;"},
                                                                  {"é", "<a b={\"\\xE9\"}/>;"},
                                                              });
  // The quoting is chosen by the value, and the guard follows it: in quotes the '<' becomes
  // `&lt;`, and in braces, forced here by the two kinds of quotes, the slash gets a backslash.
  expect_cases(printed({.escape_script = true, .minify = true}),
               {
                   {"</script>", "<a b=\"&lt;/script>\"/>;"},
                   {"'</script>\"", "<a b={\"'<\\/script>\\\"\"}/>;"},
               });
}

TEST(JsxPrinter, CommentsInsideTagsAreLegalOnes) {
  expect_printed(
      {
          {"<>{/* note */}</>", "<>{\n  /* note */\n}</>;\n", "<>{/* note */}</>;"},
          {"<a>{// c\n}</a>", "<a>{\n  // c\n}</a>;\n", "<a>{// c\n}</a>;"},
          {"<a>{b /* c */}{/* d */ e}{...f /* g */}</a>",
           "<a>{b /* c */ }{ /* d */ e}{...f /* g */ }</a>;\n",
           "<a>{b/* c */}{/* d */e}{...f/* g */}</a>;"},
          {"<a /*! keep */ b /* drop */ c />", "<a /*! keep */ b c />;\n", "<a/*! keep */b c/>;"},
          {"<a\n//! line\nb/>", "<a //! line\nb />;\n", "<a//! line\nb/>;"},
          {"<a b=/*! c */\"d\" {/*e*/...f /*g*/}/>",
           "<a b= /*! c */ \"d\" {... /*e*/ f /*g*/ } />;\n",
           "<a b=/*! c */\"d\"{.../*e*/f/*g*/}/>;"},
          // A closing tag after '<' and before its name, and the tags of fragments.
          {"< /*! x */ a>b</ /*! y */ a /*! z */>", "< /*! x */ a>b</ /*! y */ a /*! z */ >;\n",
           "</*! x */a>b</ /*! y */a/*! z */>;"},
          {"< /*! x */ >b</ /*! y */ >", "< /*! x */ >b</ /*! y */ >;\n",
           "</*! x */>b</ /*! y */>;"},
      },
      {.print_comments = true});
}

// Each segment as the output it maps, from its column to the next segment's, `@` the source
// line and column, and the name.
std::string mapped_pieces(std::string_view code, std::string_view mappings,
                          const std::vector<std::string_view>& names) {
  // The position of a character in this string is the value of the base64 digit.
  constexpr std::string_view kBase64 =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = code.find('\n', start);
    // On the last line `end` is npos, so the length is far too large and substr cuts it at the end
    // of the code. Code that ends in a line break gives an empty last line.
    lines.push_back(code.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  struct Segment {
    size_t line;
    // Signed, because the decoded steps may go backwards, as when a later segment maps to an
    // earlier source column.
    int64_t column, source_line, source_column, name;
    bool named;
  };
  std::vector<Segment> segments;
  // Running values, in the order of the source map format: output column, source file, source
  // line, source column, name. Each segment stores only its difference from the one before, so
  // these must live across segments.
  int64_t fields[5] = {};
  size_t line = 0;
  for (size_t at = 0; at < mappings.size();) {
    if (mappings[at] == ';') {
      ++line;
      // Only the output column starts anew on each line. The other four values continue from the
      // line before.
      fields[0] = 0;
      ++at;
      continue;
    }
    if (mappings[at] == ',') ++at;
    int count = 0;
    while (at < mappings.size() && mappings[at] != ',' && mappings[at] != ';') {
      int64_t value = 0;
      // Each digit carries five bits of the number, lowest first, and its bit 32 says that another
      // digit follows. `gB` has the digits 32 and 1: the first adds 0 and continues, the second
      // adds 1 << 5, which makes 32.
      for (int shift = 0;; shift += 5) {
        const auto digit = static_cast<int64_t>(kBase64.find(mappings[at++]));
        value |= (digit & 31) << shift;
        if (!(digit & 32)) break;
      }
      // The lowest bit is the sign and the rest the amount. The 32 from `gB` means +16, `C` (2)
      // means +1 and `D` (3) means -1.
      fields[count++] += value & 1 ? -(value >> 1) : value >> 1;
    }
    // A segment without a name has four fields. fields[4] then still holds the index of an earlier
    // name, so `named` must be checked before it is used.
    segments.push_back({line, fields[0], fields[2], fields[3], fields[4], count == 5});
  }
  std::string text;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    // A piece ends at the next segment of the same line, or else with the line. Output before the
    // first segment of a line is in no piece, so it does not show up in the result.
    const bool last_on_line = i + 1 == segments.size() || segments[i + 1].line != segment.line;
    const auto column = static_cast<size_t>(segment.column);
    const std::string_view piece = lines[segment.line].substr(
        column, last_on_line ? std::string_view::npos : segments[i + 1].column - column);
    text += '[' + std::string(piece) + "]@" + std::to_string(segment.source_line) + ':' +
            std::to_string(segment.source_column);
    if (segment.named) text += "=" + std::string(names[segment.name]);
    text += ' ';
  }
  return text;
}

TEST(JsxPrinter, SourceMaps) {
  const auto mapped = [](CodegenOptions options) {
    return [=](std::string_view source) {
      const Parsed parsed(source, kJsx);
      // A lambda's captured copies are const, so the source name is set on a copy of its own.
      CodegenOptions with_map = options;
      with_map.source_name = "a.jsx";
      const codegen::CodegenOutput output = codegen::generate_code(parsed.ast().view(), with_map);
      return mapped_pieces(output.code.view(), output.source_map->mappings.view(),
                           output.source_map->names);
    };
  };
  // In the first row each part of `A.B` has its own segment and name, while `g:h` and `i:j` have
  // one segment each and no name. A `{` around a child gets no segment and ends the piece before
  // it, as in `[t{]`. The text `\n  b\n` gives an empty piece at the end of the first line, and
  // the next line starts with a second segment for the same position, 0:3, because a mapping does
  // not reach over a line break.
  expect_cases(mapped({}),
               {
                   {"x = <A.B c=\"d\" {...e}>t{f}<g:h i:j=\"k\"/></A.B>",
                    "[x = ]@0:0 [<]@0:4 [A.]@0:5=A [B ]@0:7=B [c=]@0:9=c [\"d\" ]@0:11 [{...]@0:15 "
                    "[e}>]@0:19=e [t{]@0:22 [f}]@0:24=f [<]@0:26 [g:h ]@0:27 [i:j=]@0:31 "
                    "[\"k\"]@0:35 [ />]@0:38 [</]@0:40 [A.]@0:42=A [B>;]@0:44=B "},
                   {"y = <>{z}</>", "[y = ]@0:0 [<>{]@0:4 [z}]@0:7=z [</>;]@0:9 "},
                   // Text on lines of its own, and the lines after it continue its mapping.
                   {"<a>\n  b\n</a>", "[<]@0:0 [a>]@0:1=a []@0:3 [  b]@0:3 [</]@2:0 [a>;]@2:2=a "},
                   // "/>" maps to its '/', or to its '>' when a line break or a comment parts them.
                   {"<a/>", "[<]@0:0 [a]@0:1=a [ />;]@0:2 "},
                   {"<a/\r\n>", "[<]@0:0 [a]@0:1=a [ />;]@1:0 "},
                   {"<a / /* b */ >", "[<]@0:0 [a]@0:1=a [ />;]@0:13 "},
               });
  // Minified, an element without children closes itself where its tag ended.
  expect_cases(mapped({.minify = true}), {{"<a></a>", "[<]@0:0 [a]@0:1=a [/>;]@0:2 "}});
}

// What validation says of a tree built from its text: empty when it holds, else the kind of the
// node at fault and why.
std::string refusal(std::string_view tree, Lang lang = Lang::Jsx) {
  // The tree is made without any source, so validation has nothing but the nodes to judge by.
  allocator::Arena arena;
  Ast ast(arena, "", SourceType::Module, lang);
  build_program(ast, tree);
  try {
    // The limit is the parser's own, which lets DepthAsAParseCountsIt compare the two.
    validate_tree(ast.view(), parser::kMaxNestingDepth);
  } catch (const MalformedAst& error) {
    const std::string_view text = error.what();
    // The message is cut to begin at its first parenthesis, where the kind of the node stands.
    // Expected texts therefore start with `(JsxIdentifier):` or the like.
    return std::string(text.substr(text.find('(')));
  }
  return "";
}

// These macros paste string literals together at compile time, so their arguments must be literals
// or other macros of this group and never variables. NAME takes the bare text of a name.
#define NAME(text) "(JsxIdentifier \"" text "\")"
// The argument is the tree of a name, not its text, so that member and namespaced names fit as
// well as NAME("a").
#define OPENING(name) "opening=(JsxOpeningElement name=" name ")"
#define CLOSING(name) "closing=(JsxClosingElement " name ")"
// The element is always named `a` in both tags, so that a refusal can only come from the children
// passed in.
#define ELEMENT(children) \
  "(JsxElement children=[" children "] " OPENING(NAME("a")) " " CLOSING(NAME("a")) ")"
// Takes the tree of a name and a list of attribute trees parted by blanks. An empty literal stands
// for no attributes.
#define SELF_CLOSING(name, attributes)                                                        \
  "(JsxElement opening=(JsxOpeningElement name=" name " self_closing attributes=[" attributes \
  "])"                                                                                        \
  ")"
#define FRAGMENT(children)           \
  "(JsxFragment children=[" children \
  "] opening=(JsxOpeningFragment) "  \
  "closing=(JsxClosingFragment))"

TEST(JsxGrammar, TreesThatPrintWhatReadsBack) {
  // An empty result means the tree was accepted. The text children in the ELEMENT row are parted
  // by braces, because two in a row would be refused. A bare word such as `d` builds an
  // IdentifierReference, which serves as a simple expression.
  expect_cases(
      [](std::string_view tree) { return refusal(tree); },
      {
          {SELF_CLOSING(NAME("a-b"), ""), ""},
          {SELF_CLOSING(NAME("#x"), ""), ""},
          {SELF_CLOSING(NAME("é-ß"), ""), ""},
          {SELF_CLOSING("(JsxMemberExpression object=(JsxMemberExpression object=" NAME(
                            "a") " property=" NAME("b") ") property=" NAME("c-d") ")",
                        ""),
           ""},
          {SELF_CLOSING("(JsxNamespacedName prefix=" NAME("a") " name=" NAME("b") ")",
                        "(JsxAttribute name=" NAME("c") ") (JsxSpreadAttribute d) "
                                                        "(JsxAttribute name=" NAME(
                                                            "e") " value=(StringLiteral \"f\"))"),
           ""},
          {ELEMENT("(JsxText \"x\") (JsxExpressionContainer (JsxEmptyExpression)) "
                   "(JsxText \"y\") (JsxSpreadChild z) " FRAGMENT("")),
           ""},
          // A string without a spelling is written from its value, which may be anything.
          {SELF_CLOSING(NAME("a"), "(JsxAttribute name=" NAME("b") " value=(StringLiteral "
                                                                   "\"&\n'\"))"),
           ""},
      });
}

TEST(JsxGrammar, TreesThatWouldNotReadBack) {
  // The kind at the start of a message is the node at fault, which is not always the outermost
  // one: two tags that differ are blamed on the closing tag, and children in a self-closing
  // element on the element. Names are compared in full, so `a:b` does not match `a:c`. An empty
  // text is refused because the tags around it would read back without a child. A given spelling
  // must be one whole quoted string: `c` lacks its quotes, and `'c'd'` ends too early.
  expect_cases(
      [](std::string_view tree) { return refusal(tree); },
      {
          // Names.
          {SELF_CLOSING(NAME("a b"), ""), "(JsxIdentifier): `a b` is no JSX name"},
          {SELF_CLOSING(NAME("-a"), ""), "(JsxIdentifier): `-a` is no JSX name"},
          {SELF_CLOSING(NAME(""), ""), "(JsxIdentifier): `` is no JSX name"},
          {SELF_CLOSING(NAME("a\\u0062"), ""), "(JsxIdentifier): `a\\u0062` is no JSX name"},
          {SELF_CLOSING("(JsxMemberExpression object=(JsxNamespacedName prefix=" NAME(
                            "a") " name=" NAME("b") ") property=" NAME("c") ")",
                        ""),
           "(JsxNamespacedName): the node stands where a part of a member name belongs"},
          {SELF_CLOSING("a", ""),
           "(IdentifierReference): the node stands where an element's name "
           "belongs"},
          {SELF_CLOSING(NAME("a"), "(JsxAttribute name=(JsxMemberExpression object=" NAME(
                                       "b") " property=" NAME("c") "))"),
           "(JsxMemberExpression): the node stands where an attribute's name belongs"},
          // Tags.
          {"(JsxElement " OPENING(NAME("a")) " " CLOSING(NAME("b")) ")",
           "(JsxClosingElement): the closing tag names another element than the opening tag"},
          {"(JsxElement " OPENING("(JsxNamespacedName prefix=" NAME("a") " name=" NAME(
               "b") ")") " " CLOSING("(JsxNamespacedName prefix=" NAME("a") " name=" NAME("c") ")") ")",
           "(JsxClosingElement): the closing tag names another element than the opening tag"},
          {"(JsxElement " OPENING(NAME("a")) ")",
           "(JsxElement): an element neither closes itself nor has a closing tag"},
          {"(JsxElement children=[(JsxText \"x\")] opening=(JsxOpeningElement name=" NAME(
               "a") " self_closing))",
           "(JsxElement): an element closes itself and has children"},
          {"(JsxElement opening=(JsxOpeningElement name=" NAME("a") " self_closing) " CLOSING(
               NAME("a")) ")",
           "(JsxElement): an element closes itself and has a closing tag"},
          {"(JsxElement opening=(JsxOpeningElement name=" NAME(
               "a") " type_arguments=(TsTypeParameterInstantiation) self_closing))",
           "(JsxOpeningElement): an element has type arguments, and the tree is not TSX"},
          {"(JsxFragment opening=(JsxOpeningElement name=" NAME(
               "a") ") closing=(JsxClosingFragment))",
           "(JsxOpeningElement): the node stands where a fragment's opening tag belongs"},
          // Attributes.
          {SELF_CLOSING(NAME("a"), "(JsxAttribute name=" NAME("b") " value=(StringLiteral \"c\" "
                                                                   "raw=\"c\"))"),
           "(StringLiteral): an attribute string's spelling is no JSX string"},
          {SELF_CLOSING(NAME("a"), "(JsxAttribute name=" NAME("b") " value=(StringLiteral \"c\" "
                                                                   "raw=\"'c'd'\"))"),
           "(StringLiteral): an attribute string's spelling is no JSX string"},
          {SELF_CLOSING(NAME("a"),
                        "(JsxAttribute name=" NAME(
                            "b") " value=(JsxExpressionContainer (JsxEmptyExpression)))"),
           "(JsxExpressionContainer): an attribute's value is braces without an expression"},
          {SELF_CLOSING(NAME("a"), "(JsxAttribute name=" NAME("b") " value=c)"),
           "(IdentifierReference): the node stands where an attribute's value belongs"},
          {SELF_CLOSING(NAME("a"), "(JsxText \"b\")"),
           "(JsxText): the node stands where an attribute belongs"},
          // Children.
          {ELEMENT("(JsxText \"\")"), "(JsxText): JSX text is empty, and no child reads back"},
          {ELEMENT("(JsxText \"x\") (JsxText \"y\")"),
           "(JsxText): JSX text follows JSX text, and the two read back as one"},
          {ELEMENT("(JsxText \"a}\")"), "(JsxText): JSX text holds one of `<`, `>`, `{` and `}`"},
          {ELEMENT("(JsxText \"<b/>\")"), "(JsxText): JSX text holds one of `<`, `>`, `{` and `}`"},
          {ELEMENT("b"),
           "(IdentifierReference): the node stands where a child of an element belongs"},
          {ELEMENT("(JsxExpressionContainer (EmptyStatement))"),
           "(EmptyStatement): the node stands where an expression belongs"},
          {ELEMENT("(JsxExpressionContainer (JsxText \"b\"))"),
           "(JsxText): the node stands where an expression belongs"},
          {"(JsxEmptyExpression)",
           "(JsxEmptyExpression): the node stands where an expression belongs"},
      });
  // The same fragment is refused or accepted by the language of the tree alone.
  EXPECT_EQ(refusal(FRAGMENT(""), Lang::Js),
            "(JsxFragment): the node holds JSX, and the tree is neither JSX nor TSX");
  EXPECT_EQ(refusal(FRAGMENT(""), Lang::Tsx), "");
}

// Each form that nests elements, as source and as a tree around another tree: a tree is refused
// exactly when a parse of its code would be refused as too deep.
TEST(JsxGrammar, DepthAsAParseCountsIt) {
  // `open` and `close` wrap one level of source, and `before` and `after` wrap the same level of
  // the tree. The two pairs of a row must describe the same nesting, or the limits found below
  // cannot agree.
  struct Form {
    std::string_view open, close;
    std::string_view before, after;
  };
  constexpr Form kForms[] = {
      {"<a>", "</a>", "(JsxElement children=[", "] " OPENING(NAME("a")) " " CLOSING(NAME("a")) ")"},
      {"<>", "</>", "(JsxFragment children=[",
       "] opening=(JsxOpeningFragment) closing=(JsxClosingFragment))"},
      {"<a>{", "}</a>", "(JsxElement children=[(JsxExpressionContainer ",
       ")] " OPENING(NAME("a")) " " CLOSING(NAME("a")) ")"},
      {"<a b=", " />",
       "(JsxElement opening=(JsxOpeningElement name=" NAME(
           "a") " self_closing "
                "attributes=[(JsxAttribute name=" NAME("b") " value=",
       ")]))"},
      {"<a {...", "} />",
       "(JsxElement opening=(JsxOpeningElement name=" NAME("a") " self_closing "
                                                                "attributes=[(JsxSpreadAttribute ",
       ")]))"},
      {"<a>{...", "}</a>", "(JsxElement children=[(JsxSpreadChild ",
       ")] " OPENING(NAME("a")) " " CLOSING(NAME("a")) ")"},
  };
  // Both the sources and the trees are nested up to the parser's limit, so this runs with a stack
  // of 256 MiB to keep the stack from being what ends the test.
  run_with_stack(256 << 20, [&] {
    for (const Form& form : kForms) {
      const auto source = [&](size_t levels) {
        return repeat(form.open, levels) + "<x/>" + repeat(form.close, levels);
      };
      const auto tree = [&](size_t levels) {
        return repeat(form.before, levels) + SELF_CLOSING(NAME("x"), "") +
               repeat(form.after, levels);
      };
      // A binary search for the most levels a parse accepts. `low` is a count that parses, with
      // one level taken for granted, and counts above `high` are ruled out.
      size_t low = 1;
      size_t high = parser::kMaxNestingDepth;
      while (low < high) {
        // Rounding up keeps the search moving. With low 4 and high 5 the middle is 5, so either
        // low or high changes; rounded down it would be 4, and `low = middle` would repeat
        // forever.
        const size_t middle = (low + high + 1) / 2;
        if (Parsed(source(middle), kJsx).problems().empty()) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      // The tree of the same depth must pass and the tree one level deeper must fail, so
      // validation may be neither stricter nor laxer than the parser.
      EXPECT_EQ(refusal(tree(low)), "") << form.open;
      EXPECT_TRUE(refusal(tree(low + 1)).ends_with("more than a parse reads back")) << form.open;
    }
  });
}

#undef NAME
#undef OPENING
#undef CLOSING
#undef ELEMENT
#undef SELF_CLOSING
#undef FRAGMENT

// Whole sources, in both languages, printed with each set of options and parsed back.
bool round_trips(std::string_view source, parser::ParseFlags flags) {
  // The checks run in order and stop at the first that fails, so a false result tells that one set
  // of options failed but not which. The three minified runs use the flags without parentheses,
  // and the two others the flags as given.
  return check_round_trip(source, flags, {}) &&
         check_round_trip(source, without_parens(flags), {.minify = true}) &&
         check_round_trip(source, without_parens(flags), {.ascii_only = true, .minify = true}) &&
         check_round_trip(source, flags, {.print_comments = true}) &&
         check_round_trip(source, without_parens(flags), {.minify = true, .print_comments = true});
}

struct Fixture {
  std::string name;
  std::string text;
  // A .tsx file holds types, which only TSX reads; a .jsx file is read as TSX too.
  std::vector<parser::ParseFlags> langs;
};

std::vector<Fixture> fixtures() {
  std::vector<Fixture> files;
  // The files come in no particular order, so tests must name the file in their messages and not
  // count on its place.
  for (const auto& entry : std::filesystem::directory_iterator(ZARN_ROOT "/tests/fixtures/jsx")) {
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    const bool typed = entry.path().extension() == ".tsx";
    files.push_back({entry.path().filename().string(), text.str(),
                     typed ? std::vector{kTsx} : std::vector{kJsx, kTsx}});
  }
  return files;
}

TEST(JsxRoundTrip, Components) {
  const std::vector<Fixture> files = fixtures();
  // Guards against a test that passes because the directory held too few files to check.
  ASSERT_GE(files.size(), 4u);
  for (const Fixture& file : files) {
    for (const parser::ParseFlags flags : file.langs) {
      // Checked apart from the round trip, so that a fixture that does not parse is told from one
      // that prints wrongly.
      EXPECT_EQ(Parsed(file.text, flags).problems(), "") << file.name;
      EXPECT_TRUE(round_trips(file.text, flags)) << file.name;
    }
  }
}

// Comments of each kind inserted before every third space: in text they are text, in tags and
// braces comments, and wherever the printer puts them the program means what it meant.
TEST(JsxRoundTrip, CommentsAnywhere) {
  size_t checked = 0;
  for (const Fixture& file : fixtures()) {
    const parser::ParseFlags flags = without_parens(file.langs[0]);
    size_t spaces = 0;
    for (size_t at = 0; at < file.text.size(); ++at) {
      // The count rises at spaces only, since the first condition skips every other character. The
      // remainder is 1 at the 1st, 4th and 7th space, and so on.
      if (file.text[at] != ' ' || ++spaces % 3 != 1) continue;
      // Line comments bring their own line break, or they would swallow the code after them. The
      // block comment with a break inside matters because it counts as a line break where one can
      // end a statement.
      for (const char* comment : {"/*a*/", "/*\n*/", "//a\n", "/*! b */", "//! c\n"}) {
        // A new copy for each comment, so that every source has exactly one inserted and `at`
        // stays valid for the original text.
        std::string source = file.text;
        source.insert(at, comment);
        for (const bool minify : {false, true}) {
          // Many insertions give a source that means something else or nothing at all, as inside a
          // string or a token, so a false result is not a failure here; the count below shows that
          // enough of them were checked.
          checked += check_round_trip(source, flags, {.minify = minify, .print_comments = true});
        }
      }
    }
  }
  EXPECT_GT(checked, 5000u);
}

// The sources of the parser's own cases that have no diagnostics.
TEST(JsxRoundTrip, ParserCases) {
  for (const char* source : {
           "<a-b c-d=\"e\" />",
           "<a:b c:d='e'></a:b>",
           "<a.b.c></a.b.c>",
           "<class if=\"\" é-ß #x/>",
           "<a b=\"x\\u0041&amp;\n'y'\"/>",
           "<a {...b} c {...d, e} />",
           "<a b={c in d} />",
           "<a b=<c /> d=<></> e/>",
           "<a b=<c>d</c>></a>",
           "a < <div/>",
           "<a/> < <b/>",
           "<a></a>.b / 2",
           "x = c ? <a/> : <></>",
           "<a>x &amp; y</a>",
           "<a> </a>",
           "<a>'\"//</a>",
           "<>\n  a\r\n</>",
           "<a>{}{/* c */}</a>",
           "<a>{...b}{c, d}</a>",
           "<a>x<b/>{c}y<>z</></a>",
           "<a>{<b>{c}</b>}</a>",
           "<a>{`${b}`}`</a>",
           "<a>{b}/c/</a>",
           "< a . b >{ } {...c}</ a . b >",
           "<a:b c:d={e}/>",
           "<>a</ >",
           "<a.b></a . b>",
           "<a:b></a : b>",
           "<a/*1*/.b></a.b>",
           "<a/>\n/b/g",
           "<a/>\nx",
           "<a><b/>'c</a>",
           "<a b=<c/>d-e/>",
           "<a b=\r\n'c\r\nd'/>",
           "<a b=\n\t'c'\rd/>",
           "<a b=\r<c/>/>",
           "<a / >",
           "<a /* c */ b/>",
           "<a b= /* c */ 'x'/>",
           "<a\n// c\nb/>",
           "</* c */a/>",
           "<a>// c\n/* d */</a>",
           "<a>{/* c */}</a>",
           "<a>{\n// c\n}</a>",
           "<a>{b /* c */}</a>",
           "<a>{/* c */ b}</a>",
           "x = <a/> // c",
       }) {
    EXPECT_TRUE(round_trips(source, kJsx)) << source;
  }
  // These need the TSX grammar. `<T>(x)</T>` looks like the start of a type assertion but is an
  // element with text here, and `<a>{b < c}{d > e}</a>` has comparisons that must not be taken for
  // type arguments.
  for (const char* source :
       {"<T>(x)</T>", "<T>x</T>", "a < <b/>", "<a>{b < c}{d > e}</a>", "new (<a/>)",
        "<C<string> prop=\"x\" />", "<C<T> data-x/* c */ {...y}/>", "<a.b<A<B>>>c</a.b>",
        "f<{ [<a<T> />]: 1 }>()", "<a/> as T", "class A extends (<a/>) {}"}) {
    EXPECT_TRUE(round_trips(source, kTsx)) << source;
  }
}

// Pieces of JSX and of the code around it, in any order: whatever parses prints back to itself.
TEST(JsxRoundTrip, RandomPieces) {
  constexpr std::string_view kPieces[] = {
      "<a",   "<b-",   ">",   "</a>", "</b->", "{",  "}",        "/>",     "<>",       "</>", "c=",
      "'d'",  "\"e\"", "...", "f",    ":",     ".",  " ",        "\n",     "\r",       "(",   ")",
      "//",   "/*",    "*/",  "<",    "=",     "=>", "`",        "${",     "?",        ",",   ";",
      "new ", "'",     "-",   "x-",   "&amp;", "!",  "/*! l */", "script", "</script>"};
  // Left at its default seed, the generator yields the same numbers on every run, so a failing
  // source comes up again.
  std::mt19937 random;
  size_t checked = 0;
  for (int round = 0; round < 100000; ++round) {
    std::string source;
    // The start value is 0 to 23 and the loop includes 0, so a source has 1 to 24 pieces.
    for (int n = random() % 24; n >= 0; --n) source += kPieces[random() % std::size(kPieces)];
    const parser::ParseFlags flags = round % 2 == 0 ? kJsx : kTsx;
    // Most random sources need not parse, so a false result only leaves the round uncounted. The
    // minimum below keeps the test from passing with hardly a source checked.
    checked += round_trips(source, flags);
  }
  EXPECT_GT(checked, 2000u);
}

// What opens and what closes one level of each form that nests elements.
constexpr std::pair<std::string_view, std::string_view> kJsxNestings[] = {
    {"<a>", "</a>"},        {"<>", "</>"},       {"<a>{", "}</a>"},    {"<a b=", " />"},
    {"<a b={", "} />"},     {"<a {...", "} />"}, {"<a>{...", "}</a>"}, {"<a.b><c>", "</c></a.b>"},
    {"<a b={c < ", "} />"}, {"<a>{f(", ")}</a>"}};

// As deep as a parse goes in the stack of a worker thread, the printer goes too.
TEST(JsxRoundTrip, DeepElementsInTheStackOfAWorker) {
  // A stack of 4 MiB, against the 256 MiB of DepthAsAParseCountsIt: here the use of the stack is
  // itself under test.
  run_with_stack(4 << 20, [] {
    for (const parser::ParseFlags flags : {kJsx, kTsx}) {
      for (const auto& [open, close] : kJsxNestings) {
        // One repetition may cost several levels of the parser's count, as `<a.b><c>` opens two
        // elements and `<a b={c < ` adds an operator to one. A third of the limit, less a little
        // for what stands around, leaves room for that.
        const size_t levels = parser::kMaxNestingDepth / 3 - 2;
        const std::string source = repeat(open, levels) + "<x/>" + repeat(close, levels);
        EXPECT_TRUE(check_round_trip(source, flags, {})) << open;
        EXPECT_TRUE(check_round_trip(source, flags, {.minify = true})) << open;
      }
    }
  });
}

// Siblings, attributes and the parts of a name are printed in a loop, however many there are.
TEST(JsxRoundTrip, LongRunsAreLoops) {
  // With 256 KiB for 100000 repetitions there are fewer than three bytes of stack for each, so a
  // call per sibling, attribute or name part would overflow at once.
  run_with_stack(256 << 10, [] {
    constexpr size_t kCount = 100000;
    // The third source has a name of 100001 parts in both tags. It is a chain of member
    // expressions nested through their objects, so parsing, printing and comparing the two names
    // all have to walk it without recursion. The blanks in the closing tag make the spellings
    // differ while the names agree.
    for (const std::string& source :
         {"<a>" + repeat("<b/>{c}d", kCount) + "</a>", "<a" + repeat(" b={c}", kCount) + "/>",
          "<a" + repeat(".b", kCount) + ">c</a" + repeat(" . b", kCount) + ">"}) {
      for (const bool minify : {false, true}) {
        EXPECT_TRUE(check_round_trip(source, kJsx, {.minify = minify}));
      }
    }
  });
}

}  // namespace
}  // namespace zarn::testing
