/*
 * Checks how JSX is read on three levels: as tokens inside a tag, as syntax trees with their spans
 * and comments, and as diagnostics, in JavaScript and in TypeScript. Most tests hand tables of
 * source and expected text to shared helpers; where a table needs other output, a local function
 * parses the source and prints what it finds, so a row still compares two strings. Other tests
 * feed generated or real sources and check a property instead of a text. The depth and length
 * tests parse on a stack of a given size, so that recursion shows.
 */
#include <random>

#include "support/gtest_helpers.h"
#include "support/token_dump.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// JSX without TypeScript. The difference from kTsx shows in the tables below: these flags accept
// 'new <a/>' and refuse '<C<string> />', while kTsx reports the first and reads type arguments in
// the second.
constexpr parser::ParseFlags kJsx{.source_type = SourceType::Module, .lang = Lang::Jsx};

// Every row is scanned as the inside of a tag, with and without the shortcut.
void expect_tag_tokens(std::initializer_list<Case> cases) {
  // The option puts the scanner inside a tag from the first character on, so a row starts with the
  // tag's name and has no '<' in front of it.
  expect_cases([](std::string_view source) { return dump_tokens(source, {.jsx = true}); }, cases);
}

// A token is printed as its kind and its range, a number also with its value, and '^' marks a
// token that follows a line break: in 'a', CR, LF, 'b' the second name is 3-4 with the mark. A
// scan error is printed in place of a token and ends the row.
TEST(Jsx, TagTokens) {
  // Offsets count bytes, not characters: 'é' takes two in UTF-8, so 'é-a' after '#x ' is 3-7. A
  // dash may continue or end a name but not begin one, hence 'a-' is one token and '-a' is two. A
  // backslash does not keep a quote open: in the row with 'a\' the string is 0-4, and the b after
  // it is a name at 5-6.
  expect_tag_tokens({
      // Names hold dashes, are never keywords, and may begin with '#' or go beyond ASCII.
      {R"(div data-id="a\b">)", "JsxName@0-3 JsxName@4-11 Eq@11-12 Str@12-17 Gt@17-18"},
      {"class if-else", "JsxName@0-5 JsxName@6-13"},
      {"a- -a", "JsxName@0-2 Minus@3-4 JsxName@4-5"},
      {"#x é-a a-é", "JsxName@0-2 JsxName@3-7 JsxName@8-12"},
      {"a:b.c", "JsxName@0-1 Colon@1-2 JsxName@2-3 Dot@3-4 JsxName@4-5"},
      // A '>' stands alone; a '/' before it is a token of its own.
      {"a>>=", "JsxName@0-1 Gt@1-2 Gt@2-3 Eq@3-4"},
      {"a/>", "JsxName@0-1 Slash@1-2 Gt@2-3"},
      // What the shortcut leaves to the full scanner.
      {"a=>b a==b a/=b",
       "JsxName@0-1 Arrow@1-3 JsxName@3-4 JsxName@5-6 EqEq@6-8 JsxName@8-9 "
       "JsxName@10-11 SlashEq@11-13 JsxName@13-14"},
      {"a//c\n>", "JsxName@0-1 Gt@5-6^"},
      {"a\r\nb", "JsxName@0-1 JsxName@3-4^"},
      {"a\n\t b", "JsxName@0-1 JsxName@4-5^"},
      {"1 `x` {}", "Decimal@0-1=1 NoSubstitutionTemplate@2-5 LBrace@6-7 RBrace@7-8"},
      {"/", "Slash@0-1"},
      // Strings have no escapes and may span lines.
      {"'\n' \"'\"", "Str@0-3 Str@4-7"},
      {R"('a\' b)", R"(Str@0-4 JsxName@5-6)"},
      {"a='b", "JsxName@0-1 Eq@1-2 error 0@4-4"},
      {R"(\u0061)", "error 20@0-1"},
      {R"(a\u0062)", "error 19@1-2"},
      {R"(a\)", "error 19@1-2"},
      {"#", "error 4@1-1"},
      {"\x01", "error 4@0-1"},
      {"a\xC3", "error 18@1-2"},
  });
}

// No expected tokens are written down here. The two ways of scanning are each other's check, which
// lets the sources be arbitrary, broken ones included.
TEST(Jsx, TheTagScannersAgreeOnRandomSources) {
  // Many pieces are fragments that change meaning with their neighbours: '=' before '>' makes an
  // arrow, '/' before '*' opens a comment, a lone quote or backtick swallows what follows. The
  // blank is listed twice and so is drawn twice as often as any other piece. The piece with u0061
  // is a written-out escape, while the one with u2028 is the line separator character itself.
  constexpr std::string_view kPieces[] = {
      " ",  " ",    "\n",     "\t",   "\r",  "a",        "in", "-", "é",  "\\u0061",
      "0",  "1.5",  ".",      "=",    ">",   "<",        "/",  "*", "{",  "}",
      ":",  "#a",   "'",      "\"",   "''",  "\"a\nb\"", "`",  "!", "==", "=>",
      "//", "/**/", "/*\n*/", "<!--", "-->", "\u2028",   "\\"};
  // A default-constructed engine has a fixed seed, so a failing round comes back on the next run.
  // Adding or moving a piece, or drawing one more number, changes the sources that follow.
  std::mt19937 random;
  for (int round = 0; round < 30000; ++round) {
    std::string source;
    // The loop runs down to 0 inclusive, so n from 0 to 15 gives 1 to 16 pieces and the source is
    // not empty.
    for (int n = random() % 16; n >= 0; --n) source += kPieces[random() % std::size(kPieces)];
    // Every third round scans as a module, 10000 of the 30000. Both modes matter because '<!--'
    // and '-->' can be comments in scripts but not in modules.
    lex_both_ways(source, {.jsx = true, .module = round % 3 == 0});
  }
}

// Whole files, read as if every token stood inside a tag, for the shapes that random pieces miss.
TEST(Jsx, TheTagScannersAgreeOnRealSources) {
  for (const SourceFile& file : conformance_files("pass")) {
    // The module flag comes from the file here, not from a round's number, so a script is scanned
    // by script rules and a module by module rules.
    lex_both_ways(file.text, {.jsx = true, .module = file.is_module});
  }
}

// The comments in a tag and in the braces of children, as `text<anchor` for a trailing one and
// `text>anchor` for a leading one.
std::string comment_anchors(std::string_view source) {
  const Parsed parsed(source, kJsx);
  // Problems come first in the text, so a row that lists nothing but comments also asserts that
  // the source parsed without a diagnostic.
  std::string text = parsed.problems();
  for (const Comment& comment : parsed.ast().comments) {
    // This overload of append takes a position and a length, hence the subtraction; passing the
    // end offset would copy too much.
    text.append(source, comment.start, comment.end - comment.start);
    // The conditional yields a char, and adding it to the string from to_string joins text.
    // Without to_string, char plus integer would be arithmetic.
    text += (comment.trailing ? '<' : '>') + std::to_string(comment.anchor) + ';';
  }
  return text;
}

TEST(Jsx, CommentsInTagsAndChildren) {
  // The number is an offset in the source. For a trailing comment it is the end of the token
  // before: in the first row the name 'a' is 1-2, so the anchor is 2. For a leading one it is the
  // start of the token after: in the second row the quote of 'x' stands at 14. A line break can
  // decide the side: right behind '{' a comment trails the brace at 4, but on a line of its own it
  // leads the '}' at 10.
  expect_cases(comment_anchors, {
                                    // A name anchors the block comment after it.
                                    {"<a /* c */ b/>", "/* c */<2;"},
                                    {"<a b= /* c */ 'x'/>", "/* c */>14;"},
                                    {"<a\n// c\nb/>", "// c>8;"},
                                    {"</* c */a/>", "/* c */>8;"},
                                    // In children, only what lies inside braces is a comment.
                                    {"<a>// c\n/* d */</a>", ""},
                                    {"<a>{/* c */}</a>", "/* c */<4;"},
                                    {"<a>{\n// c\n}</a>", "// c>10;"},
                                    {"<a>{b /* c */}</a>", "/* c */<5;"},
                                    {"<a>{/* c */ b}</a>", "/* c */<4;"},
                                    // The end of the source: they trail the last token.
                                    {"x = <a/> // c", "// c<8;"},
                                });
}

TEST(Jsx, ElementsAndNames) {
  // With raw_texts a string is printed twice, by value and as written, so raw=""e"" is a delimiter
  // pair around a text that has its own quotes. Fields are not in source order: children come
  // before the opening tag, and attributes after the self_closing flag. A self-closing element has
  // no closing field. The blank in 'a < <div/>' matters, since '<<' would be scanned as one token,
  // as a row in Diagnostics shows for an attribute value.
  expect_expressions(
      kJsx, {.raw_texts = true},
      {
          {"<a-b c-d=\"e\" />",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a-b") self_closing )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "c-d") value=(StringLiteral "e" )"
           R"(raw=""e""))])))"},
          {"<a:b c:d='e'></a:b>",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxNamespacedName )"
           R"(prefix=(JsxIdentifier "a") name=(JsxIdentifier "b")) attributes=[(JsxAttribute )"
           R"(name=(JsxNamespacedName prefix=(JsxIdentifier "c") name=(JsxIdentifier "d")) )"
           R"(value=(StringLiteral "e" raw="'e'"))]) closing=(JsxClosingElement )"
           R"((JsxNamespacedName prefix=(JsxIdentifier "a") name=(JsxIdentifier "b")))))"},
          {"<a.b.c></a.b.c>",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxMemberExpression )"
           R"(object=(JsxMemberExpression object=(JsxIdentifier "a") property=(JsxIdentifier )"
           R"("b")) property=(JsxIdentifier "c"))) closing=(JsxClosingElement )"
           R"((JsxMemberExpression object=(JsxMemberExpression object=(JsxIdentifier "a") )"
           R"(property=(JsxIdentifier "b")) property=(JsxIdentifier "c")))))"},
          // Keywords and names beyond ASCII are names; `#` begins one.
          {"<class if=\"\" é-ß #x/>",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "class") self_closing )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "if") value=(StringLiteral "" )"
           R"(raw="""")) (JsxAttribute name=(JsxIdentifier "é-ß")) (JsxAttribute )"
           R"(name=(JsxIdentifier "#x"))])))"},
          // Attribute strings keep every character as written.
          {R"(<a b="x\u0041&amp;
'y'"/>)",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") self_closing )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "b") value=(StringLiteral )"
           "\"x\\u0041&amp;\n'y'\" raw=\"\"x\\u0041&amp;\n'y'\"\"))]))"},
          {"<a {...b} c {...d, e} />",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") self_closing )"
           R"(attributes=[(JsxSpreadAttribute b) (JsxAttribute name=(JsxIdentifier "c")) )"
           R"((JsxSpreadAttribute (SequenceExpression [d e]))])))"},
          {"<a b={c in d} />",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") self_closing )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "b") value=(JsxExpressionContainer )"
           R"((BinaryExpression left=c right=d op="in")))])))"},
          // Elements and fragments as attribute values, followed by more of the tag.
          {"<a b=<c /> d=<></> e/>",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") self_closing )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "b") value=(JsxElement )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "c") self_closing))) (JsxAttribute )"
           R"(name=(JsxIdentifier "d") value=(JsxFragment opening=(JsxOpeningFragment) )"
           R"(closing=(JsxClosingFragment))) (JsxAttribute name=(JsxIdentifier "e"))])))"},
          {"<a b=<c>d</c>></a>",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "b") value=(JsxElement )"
           R"(children=[(JsxText "d")] opening=(JsxOpeningElement name=(JsxIdentifier "c")) )"
           R"(closing=(JsxClosingElement (JsxIdentifier "c"))))]) closing=(JsxClosingElement )"
           R"((JsxIdentifier "a"))))"},
          // A comparison with an element, and an element as an operand of operators.
          {"a < <div/>", R"((BinaryExpression left=a right=(JsxElement opening=(JsxOpeningElement )"
                         R"(name=(JsxIdentifier "div") self_closing)) op="<"))"},
          {"<a/> < <b/>",
           R"((BinaryExpression left=(JsxElement opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "a") self_closing)) right=(JsxElement )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "b") self_closing)) op="<"))"},
          {"<a></a>.b / 2",
           R"((BinaryExpression left=(MemberExpression object=(JsxElement )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "a")) closing=(JsxClosingElement )"
           R"((JsxIdentifier "a"))) property=(IdentifierName "b")) right=(NumericLiteral 2 )"
           R"(raw="2") op="/"))"},
          {"x = c ? <a/> : <></>",
           R"((AssignmentExpression target=x value=(ConditionalExpression test=c )"
           R"(consequent=(JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") )"
           R"(self_closing)) alternate=(JsxFragment opening=(JsxOpeningFragment) )"
           R"(closing=(JsxClosingFragment))) op="="))"},
      });
}

TEST(Jsx, Children) {
  // Blank text is a child like other text, so '<a> </a>' has one child. Braces yield a container
  // even when nothing is inside; a comment in them does not become a node, so '{}' and braces
  // around a comment give the same tree. In the row with the template, the second backtick ends
  // the template, the '}' closes the container, and the third backtick is text again, not the
  // start of another template.
  expect_expressions(
      kJsx, {},
      {
          // Text is kept as written: no entities are decoded, no blanks trimmed.
          {"<a>x &amp; y</a>", R"((JsxElement children=[(JsxText "x &amp; y")] )"
                               R"(opening=(JsxOpeningElement name=(JsxIdentifier "a")) )"
                               R"(closing=(JsxClosingElement (JsxIdentifier "a"))))"},
          {"<a> </a>", R"((JsxElement children=[(JsxText " ")] opening=(JsxOpeningElement )"
                       R"(name=(JsxIdentifier "a")) closing=(JsxClosingElement (JsxIdentifier )"
                       R"("a"))))"},
          {"<a>'\"//</a>",
           R"((JsxElement children=[(JsxText "'"//")] opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "a")) closing=(JsxClosingElement (JsxIdentifier "a"))))"},
          {"<>\n  a\r\n</>",
           "(JsxFragment children=[(JsxText \"\n  a\r\n\")] opening=(JsxOpeningFragment) "
           "closing=(JsxClosingFragment))"},
          {"<a>{}{/* c */}</a>",
           R"((JsxElement children=[(JsxExpressionContainer (JsxEmptyExpression)) )"
           R"((JsxExpressionContainer (JsxEmptyExpression))] opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "a")) closing=(JsxClosingElement (JsxIdentifier "a"))))"},
          {"<a>{...b}{c, d}</a>",
           R"((JsxElement children=[(JsxSpreadChild b) (JsxExpressionContainer )"
           R"((SequenceExpression [c d]))] opening=(JsxOpeningElement name=(JsxIdentifier "a")) )"
           R"(closing=(JsxClosingElement (JsxIdentifier "a"))))"},
          // The text after a child element or brace begins right behind it.
          {"<a>x<b/>{c}y<>z</></a>",
           R"((JsxElement children=[(JsxText "x") (JsxElement opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "b") self_closing)) (JsxExpressionContainer c) (JsxText "y") )"
           R"((JsxFragment children=[(JsxText "z")] opening=(JsxOpeningFragment) )"
           R"(closing=(JsxClosingFragment))] opening=(JsxOpeningElement name=(JsxIdentifier )"
           R"("a")) closing=(JsxClosingElement (JsxIdentifier "a"))))"},
          {"<a>{<b>{c}</b>}</a>",
           R"((JsxElement children=[(JsxExpressionContainer (JsxElement )"
           R"(children=[(JsxExpressionContainer c)] opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "b")) closing=(JsxClosingElement (JsxIdentifier "b"))))] )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "a")) closing=(JsxClosingElement )"
           R"((JsxIdentifier "a"))))"},
          // A '}' ends the expression, even where the ordinary scanner would go on.
          {"<a>{`${b}`}`</a>",
           R"((JsxElement children=[(JsxExpressionContainer (TemplateLiteral )"
           R"(quasis=[(TemplateElement cooked="") (TemplateElement cooked="" tail)] )"
           R"(expressions=[b])) (JsxText "`")] opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "a")) closing=(JsxClosingElement (JsxIdentifier "a"))))"},
          {"<a>{b}/c/</a>",
           R"((JsxElement children=[(JsxExpressionContainer b) (JsxText "/c/")] )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "a")) closing=(JsxClosingElement )"
           R"((JsxIdentifier "a"))))"},
      });
}

TEST(Jsx, Spans) {
  // The blanks are there to show what a range leaves out. '< a . b >' is 0-9 but its name is 2-7:
  // blanks between the parts count, those around the name do not. In '{ }' the container is 9-12
  // and the empty expression is what lies between the braces, 10-11. An attribute without a value
  // spans its name alone, and a self-closing element has the same range as its opening tag.
  expect_expressions(
      kJsx, {.spans = true},
      {
          {"<a b='c' d/>",
           R"((JsxElement@0-12 opening=(JsxOpeningElement@0-12 name=(JsxIdentifier@1-2 "a") )"
           R"(self_closing attributes=[(JsxAttribute@3-8 name=(JsxIdentifier@3-4 "b") )"
           R"(value=(StringLiteral@5-8 "c")) (JsxAttribute@9-10 name=(JsxIdentifier@9-10 "d"))])))"},
          {"< a . b >{ } {...c}</ a . b >",
           R"((JsxElement@0-29 children=[(JsxExpressionContainer@9-12 (JsxEmptyExpression@10-11)) )"
           R"((JsxText@12-13 " ") (JsxSpreadChild@13-19 c@17-18)] opening=(JsxOpeningElement@0-9 )"
           R"(name=(JsxMemberExpression@2-7 object=(JsxIdentifier@2-3 "a") )"
           R"(property=(JsxIdentifier@6-7 "b"))) closing=(JsxClosingElement@19-29 )"
           R"((JsxMemberExpression@22-27 object=(JsxIdentifier@22-23 "a") )"
           R"(property=(JsxIdentifier@26-27 "b")))))"},
          {"<a:b c:d={e}/>",
           R"((JsxElement@0-14 opening=(JsxOpeningElement@0-14 name=(JsxNamespacedName@1-4 )"
           R"(prefix=(JsxIdentifier@1-2 "a") name=(JsxIdentifier@3-4 "b")) self_closing )"
           R"(attributes=[(JsxAttribute@5-12 name=(JsxNamespacedName@5-8 prefix=(JsxIdentifier@5-6 )"
           R"("c") name=(JsxIdentifier@7-8 "d")) value=(JsxExpressionContainer@9-12 e@10-11))])))"},
          {"<>a</ >",
           R"((JsxFragment@0-7 children=[(JsxText@2-3 "a")] opening=(JsxOpeningFragment@0-2) )"
           R"(closing=(JsxClosingFragment@3-7)))"},
      });
}

// The children of an element: a self-closing one has the range (0, 0), one without children an
// empty range where extra data ended when its children did.
TEST(Jsx, ChildRanges) {
  // The numbers are positions in the tree's extra data. In '<a></a>' after 'x = [1, 2];' the array
  // takes 0-2 and the opening tag's attributes record two more, so the children start and end at
  // 4. With a child '<b/>' another record follows, giving 6-7. In the last row the 3 and the one
  // attribute add an entry each: 8-9. A change to what is stored there, or in which order, moves
  // these numbers.
  expect_cases(
      [](std::string_view source) {
        const Parsed parsed(source, kJsx);
        std::string text = parsed.problems();
        // Walks the node array by index, not the tree, so elements are listed in storage order.
        // The rows show that the inner element is stored first: '0-0' for the self-closing b comes
        // before the range of a.
        for (NodeId id{0}; id.index < parsed.ast().nodes.size(); ++id.index) {
          // The kind has to be tested before the payload is read, since the array mixes all kinds
          // of nodes and the read below asks for an element's record.
          if (parsed.ast().kind(id) != NodeKind::JsxElement) continue;
          const ExtraRange children = parsed.ast().get<payload::JsxElement>(id).children;
          text += std::to_string(children.start) + "-" + std::to_string(children.end) + " ";
        }
        return text;
      },
      {
          // The array's two elements come first, then each opening tag's attributes record.
          {"x = [1, 2]; <a><b/></a>", "0-0 6-7 "},
          {"x = [1, 2]; <a></a>", "4-4 "},
          {"x = [1, 2]; <a c={[3]}><b/></a>", "0-0 8-9 "},
      });
}

TEST(Jsx, Diagnostics) {
  // An empty expectation means the source is accepted: in '<a / >' the slash and the '>' are
  // separate tokens, so a blank may part them. Problems in text do not stop the parser, and
  // several are listed in source order. In 'x}y>{z}}' the brace at 9 closes the container and goes
  // unreported, while the one at 10 is text. In '<a/>>' the last '>' is a comparison, so what is
  // missing is its right operand, at the empty range 5-5.
  expect_problems(
      kJsx,
      {
          // Names.
          {"<1/>", "1-2 Expected JSX element name, but found '1'\nstop"},
          {"<a:1/>",
           "3-4 Expected identifier after ':' in namespaced element name, but found "
           "'1'\nstop"},
          {"<a.-/>",
           "3-4 Expected identifier after '.' in JSX member expression, but found "
           "'-'\nstop"},
          // A dot before a digit begins a number, as anywhere.
          {"<a.1/>", "2-4 Expected '>' to close JSX opening element, but found '.1'\nstop"},
          {"<a:b.c>", "4-5 Expected '>' to close JSX opening element, but found '.'\nstop"},
          {"<a b:{c}/>",
           "5-6 Expected identifier after ':' in namespaced attribute, but found "
           "'{'\nstop"},
          {"<a\\u0062/>", "2-3 JSX tag names cannot contain escape sequences\nstop"},
          {"<\\u0061/>", "1-2 JSX tag names cannot start with a backslash\nstop"},
          // Attributes.
          {"<a {b} />", "4-5 Expected '...' after '{' in JSX spread, but found 'b'\nstop"},
          {"<a {...b c} />", "9-10 Expected '}' to close JSX spread, but found 'c'\nstop"},
          {"<a b={c d} />", "8-9 Expected '}' to close JSX expression, but found 'd'\nstop"},
          {"<a b={} />", "5-7 JSX attribute value cannot be an empty expression"},
          // Text keeps a bare '>' or '}', each reported where it stands.
          {"<a>></a>", "3-4 Unexpected token '>' in JSX text"},
          {"<a>x}y>{z}}</a>",
           "4-5 Unexpected token '}' in JSX text\n6-7 Unexpected token '>' in JSX text\n"
           "10-11 Unexpected token '}' in JSX text"},
          {"<a b=c />",
           "5-6 Expected string literal or JSX expression for attribute value, but "
           "found 'c'\nstop"},
          {"<a b=<<c/> />",
           "5-7 Expected string literal or JSX expression for attribute value, "
           "but found '<<'\nstop"},
          {"<a b='c", "7-7 Unterminated string literal\nstop"},
          // Tags.
          {"<a b", "4-4 Expected '>' to close JSX opening element, but found 'end of file'\nstop"},
          {"<a / >", ""},
          {"<a/ b>", "4-5 Expected '>' to close JSX opening element, but found 'b'\nstop"},
          {"<a>", "3-3 Expected '</' to close the JSX element, but found 'end of file'\nstop"},
          {"<a>b</a",
           "7-7 Expected '>' to close JSX closing element, but found 'end of "
           "file'\nstop"},
          {"<a></>", "5-6 Expected JSX element name, but found '>'\nstop"},
          {"<>", "2-2 Expected '/' in JSX closing fragment, but found 'end of file'\nstop"},
          {"<></b>", "4-5 Expected '>' to close JSX closing element, but found 'b'\nstop"},
          {"<a>{...b c}</a>", "9-10 Expected '}' to close JSX spread, but found 'c'\nstop"},
          {"<a>{b c}</a>", "6-7 Expected '}' to close JSX expression, but found 'c'\nstop"},
          {"<a>{</a>", "5-6 Expected JSX element name, but found '/'\nstop"},
          // What the expression inside braces reports stays its own.
          {"<a>{({b = 1})}</a>",
           "6-11 Shorthand property cannot have a default value in object expression"},
          // The element ends at its closing tag; what follows is ordinary code.
          {"<a/>>", "5-5 Unexpected token 'end of file'\nstop"},
      });
}

// The mismatch is reported on the closing name, with the opening one as a label, and the element
// is still built.
TEST(Jsx, ClosingNames) {
  // Names are compared by their parts, not by their source text: blanks and comments around a dot
  // make no difference, and the message prints both names without them. All parts count. 'a.b' and
  // 'b.b' differ in the object alone, 'a.b.c' and 'b.c' share their tail, and 'a-b' does not match
  // its beginning 'a'.
  expect_cases(
      [](std::string_view source) {
        const Parsed parsed(source, kJsx);
        std::string text = parsed.problems();
        for (const Diagnostic& diagnostic : parsed.diagnostics()) {
          // Labels are appended here because the expected text has to cover the second range as
          // well: for '<a.b></a.c>' the problem is at 7-10 and the label points back to 1-4.
          for (const auto& label : diagnostic.labels) {
            text += " | " + label.text + " " + std::to_string(label.span.start) + "-" +
                    std::to_string(label.span.end);
          }
        }
        // An empty tree adds ' stop', so a row without it also asserts that the parser recovered
        // from the mismatch and kept its tree.
        return text + (parsed.tree().empty() ? " stop" : "");
      },
      {
          {"<a></b>", "5-6 Expected closing tag for '<a>' but found '</b>' | opening tag 1-2"},
          {"<a.b></a . b>", ""},
          {"<a:b></a : b>", ""},
          {"<a/*1*/.b></a.b>", ""},
          {"<a.b></a.c>",
           "7-10 Expected closing tag for '<a.b>' but found '</a.c>' | opening tag 1-4"},
          {"<a.b></b.b>",
           "7-10 Expected closing tag for '<a.b>' but found '</b.b>' | opening tag 1-4"},
          {"<a.b.c></b.c>",
           "9-12 Expected closing tag for '<a.b.c>' but found '</b.c>' | opening tag 1-6"},
          {"<a:b></a>", "7-8 Expected closing tag for '<a:b>' but found '</a>' | opening tag 1-4"},
          {"<a:b></a:c>",
           "7-10 Expected closing tag for '<a:b>' but found '</a:c>' | opening tag 1-4"},
          {"<a-b></a>", "7-8 Expected closing tag for '<a-b>' but found '</a>' | opening tag 1-4"},
      });
}

// After the last '>' of an element the next token is read by the ordinary scanner when it is an
// operand, by the children's scanner when it is a child, and by the tag scanner when it is an
// attribute's value.
TEST(Jsx, WhatFollowsAnElement) {
  // The first row shows that a line break does not end the statement when the next token can
  // continue it: '/b/g' becomes two divisions, not a regular expression. In the second row x
  // cannot continue the expression, so there are two statements. In the last, 'd-e' right behind
  // the inner element is one attribute name; the ordinary scanner would have seen a subtraction.
  expect_trees(
      kJsx, {},
      {
          {"<a/>\n/b/g", R"((ExpressionStatement (BinaryExpression left=(BinaryExpression )"
                         R"(left=(JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "a") )"
                         R"(self_closing)) right=b op="/") right=g op="/")))"},
          {"<a/>\nx", R"((ExpressionStatement (JsxElement opening=(JsxOpeningElement )"
                      R"(name=(JsxIdentifier "a") self_closing))) (ExpressionStatement x))"},
          {"<a><b/>'c</a>",
           R"((ExpressionStatement (JsxElement children=[(JsxElement opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "b") self_closing)) (JsxText "'c")] )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "a")) closing=(JsxClosingElement )"
           R"((JsxIdentifier "a")))))"},
          {"<a b=<c/>d-e/>",
           R"((ExpressionStatement (JsxElement opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "a") self_closing attributes=[(JsxAttribute )"
           R"(name=(JsxIdentifier "b") value=(JsxElement opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "c") self_closing))) (JsxAttribute name=(JsxIdentifier "d-e"))]))))"},
      });
}

// The value after '=' is found past blanks and line feeds; a CR leaves it to the tag scanner,
// which skips CR as any line end. Either way the string spans what its quotes enclose.
TEST(Jsx, CarriageReturnsInAttributeValues) {
  // The offsets show that a CR counts as a character of its own and is kept. In the first row '='
  // is at 4, CR and LF at 5 and 6, and the string is 7-13 with its quotes, with the CR LF inside
  // it unchanged in the value. The attribute runs from its name to the end of its value, so it
  // spans the line break too.
  expect_expressions(
      kJsx, {.spans = true},
      {
          {"<a b=\r\n'c\r\nd'/>",
           R"((JsxElement@0-15 opening=(JsxOpeningElement@0-15 name=(JsxIdentifier@1-2 "a") )"
           R"(self_closing attributes=[(JsxAttribute@3-13 name=(JsxIdentifier@3-4 "b") )"
           "value=(StringLiteral@7-13 \"c\r\nd\"))]))"},
          {"<a b=\n\t'c'\rd/>",
           R"((JsxElement@0-14 opening=(JsxOpeningElement@0-14 name=(JsxIdentifier@1-2 "a") )"
           R"(self_closing attributes=[(JsxAttribute@3-10 name=(JsxIdentifier@3-4 "b") )"
           R"(value=(StringLiteral@7-10 "c")) (JsxAttribute@11-12 name=(JsxIdentifier@11-12 "d"))])))"},
          {"<a b=\r<c/>/>",
           R"((JsxElement@0-12 opening=(JsxOpeningElement@0-12 name=(JsxIdentifier@1-2 "a") )"
           R"(self_closing attributes=[(JsxAttribute@3-10 name=(JsxIdentifier@3-4 "b") )"
           R"(value=(JsxElement@6-10 opening=(JsxOpeningElement@6-10 name=(JsxIdentifier@7-8 )"
           R"("c") self_closing)))])))"},
      });
}

// Both sets of rules at once, which makes '<' ambiguous between type parameters, type arguments
// and elements. The tests below settle which reading wins where.
constexpr parser::ParseFlags kTsx{.source_type = SourceType::Module, .lang = Lang::Tsx};

// In TSX a '<' that begins an operand is a generic arrow when it can be one, and JSX otherwise;
// in TypeScript without JSX it is a type assertion instead.
TEST(Jsx, TsxChoosesBetweenGenericArrowsAndElements) {
  // A comma, a constraint or an arrow behind the parameters shows a generic arrow. '<T>(x)</T>'
  // looks the same up to its closing parenthesis but has no '=>', so it is read as an element
  // whose text is '(x)'. That row needs the longer raw string delimiter because its text holds a
  // parenthesis followed by a quote, which would end a plain one. Inside braces '<' and '>' are
  // operators again, as in '{d > e}'.
  expect_expressions(
      kTsx, {},
      {
          {"<T,>() => x",
           R"((ArrowFunctionExpression type_parameters=(TsTypeParameterDeclaration )"
           R"([(TsTypeParameter name=(BindingIdentifier "T"))]) parameters=(FormalParameters )"
           R"(kind="arrow") expression_body body=x))"},
          {"<T extends U>() => x",
           R"((ArrowFunctionExpression type_parameters=(TsTypeParameterDeclaration )"
           R"([(TsTypeParameter name=(BindingIdentifier "T") constraint=(TsTypeReference )"
           R"(name=U))]) parameters=(FormalParameters kind="arrow") expression_body body=x))"},
          {"<T>(x: T): T => x",
           R"((ArrowFunctionExpression type_parameters=(TsTypeParameterDeclaration )"
           R"([(TsTypeParameter name=(BindingIdentifier "T"))]) parameters=(FormalParameters )"
           R"(parameters=[(FormalParameter target=(BindingIdentifier "x") )"
           R"(type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))] kind="arrow") )"
           R"(expression_body return_type=(TsTypeAnnotation (TsTypeReference name=T)) body=x))"},
          {"async <const T>(x) => x",
           R"((ArrowFunctionExpression type_parameters=(TsTypeParameterDeclaration )"
           R"([(TsTypeParameter name=(BindingIdentifier "T") is_const)]) )"
           R"(parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "x"))] kind="arrow") expression_body is_async body=x))"},
          // What looks like an arrow's head up to its parameters, without the `=>`.
          {"<T>(x)</T>", R"-((JsxElement children=[(JsxText "(x)")] opening=(JsxOpeningElement )-"
                         R"(name=(JsxIdentifier "T")) closing=(JsxClosingElement )"
                         R"((JsxIdentifier "T"))))"},
          {"<T>x</T>", R"((JsxElement children=[(JsxText "x")] opening=(JsxOpeningElement )"
                       R"(name=(JsxIdentifier "T")) closing=(JsxClosingElement )"
                       R"((JsxIdentifier "T"))))"},
          {"a < <b/>", R"((BinaryExpression left=a right=(JsxElement opening=(JsxOpeningElement )"
                       R"(name=(JsxIdentifier "b") self_closing)) op="<"))"},
          {"<a/> as T", R"((TsAsExpression expression=(JsxElement opening=(JsxOpeningElement )"
                        R"(name=(JsxIdentifier "a") self_closing)) type=(TsTypeReference )"
                        R"(name=T)))"},
          {"<a>{b < c}{d > e}</a>",
           R"((JsxElement children=[(JsxExpressionContainer (BinaryExpression left=b right=c )"
           R"(op="<")) (JsxExpressionContainer (BinaryExpression left=d right=e op=">"))] )"
           R"(opening=(JsxOpeningElement name=(JsxIdentifier "a")) closing=(JsxClosingElement )"
           R"((JsxIdentifier "a"))))"},
      });
  // The counterpart without JSX: the characters that open an element in '<T>x</T>' are a complete
  // type assertion here and need no closing tag.
  expect_expressions(kTypeScript, {},
                     {{"<T>x", "(TsTypeAssertion type=(TsTypeReference name=T) expression=x)"}});
}

TEST(Jsx, TypeArgumentsAfterTsxNames) {
  // Type arguments belong to the opening tag; the closing tag repeats the name alone. In
  // '<a.b<A<B>>>c' the three '>' must be taken one at a time: the first two close the lists, the
  // third closes the tag, and the text 'c' starts right behind it. Reading the next token again
  // matters for 'data-x', which would otherwise fall apart at its dash.
  expect_expressions(
      kTsx, {},
      {
          {"<C<string> prop=\"x\" />",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "C") )"
           R"(type_arguments=(TsTypeParameterInstantiation [(TsStringKeyword)]) self_closing )"
           R"(attributes=[(JsxAttribute name=(JsxIdentifier "prop") value=(StringLiteral )"
           R"("x"))])))"},
          // The token after the list is read again by the tag scanner.
          {"<C<T> data-x/* c */ {...y}/>",
           R"((JsxElement opening=(JsxOpeningElement name=(JsxIdentifier "C") )"
           R"(type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)]) )"
           R"(self_closing attributes=[(JsxAttribute name=(JsxIdentifier "data-x")) )"
           R"((JsxSpreadAttribute y)])))"},
          {"<a.b<A<B>>>c</a.b>",
           R"((JsxElement children=[(JsxText "c")] opening=(JsxOpeningElement )"
           R"(name=(JsxMemberExpression object=(JsxIdentifier "a") property=(JsxIdentifier )"
           R"("b")) type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=A )"
           R"(type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=B)]))])) )"
           R"(closing=(JsxClosingElement (JsxMemberExpression object=(JsxIdentifier "a") )"
           R"(property=(JsxIdentifier "b")))))"},
          // Elements inside an attempt at call type arguments, which holds.
          {"f<{ [<a<T> />]: 1 }>()",
           R"((CallExpression callee=f type_arguments=(TsTypeParameterInstantiation )"
           R"([(TsTypeLiteral [(TsPropertySignature key=(JsxElement opening=(JsxOpeningElement )"
           R"(name=(JsxIdentifier "a") type_arguments=(TsTypeParameterInstantiation )"
           R"([(TsTypeReference name=T)]) self_closing)) type_annotation=(TsTypeAnnotation )"
           R"((TsLiteralType (NumericLiteral 1))) computed)])])))"},
      });
}

TEST(Jsx, TsxDiagnostics) {
  // An unparenthesized element after 'new' or 'extends' is reported over its whole range, 4-8 for
  // 'new <a/>', without a stop. Whether a generic arrow is considered depends on the position: the
  // branches of a conditional may hold an arrow, so the last row is accepted, but the operand of
  // '+' or '!' may not. There '<T' opens an element, and the ',' is the token that does not fit.
  expect_problems(
      kTsx,
      {
          {"<C<string/>", "9-10 Expected '>' to close a type argument list, but found '/'\nstop"},
          {"<C<>/>", "3-4 A type argument list cannot be empty"},
          // Where only a primary expression may stand, TypeScript wants the element parenthesized.
          {"new <a/>", "4-8 JSX expressions must be parenthesized in this position in TypeScript"},
          {"class A extends <a/> {}",
           "16-20 JSX expressions must be parenthesized in this position in TypeScript"},
          {"new (<a/>)", ""},
          // An arrow is no operand: these are elements, which the ',' ends.
          {"a + <T,>() => b", "6-7 Expected '>' to close JSX opening element, but found ','\nstop"},
          {"!<T,>() => b", "3-4 Expected '>' to close JSX opening element, but found ','\nstop"},
          {"a ? <T,>() => b : <T,>() => c", ""},
      });
  // The same shapes under plain JSX turn around: '<' behind a tag name has no meaning, so it is
  // reported at 2-3, and an element after 'new' needs no parentheses.
  expect_problems(kJsx, {
                            {"<C<string> />",
                             "2-3 Expected '>' to close JSX opening element, but "
                             "found '<'\nstop"},
                            {"new <a/>", ""},
                        });
}

TEST(Jsx, OnlyJsxLanguagesReadElements) {
  // Plain JavaScript gives '<' no meaning at the start of an operand, so the problem is the very
  // first character, before a name is looked at.
  expect_problems(kModule, {{"<a/>", "0-1 Unexpected token '<'\nstop"}});
}

// What opens and what closes one level of each form that nests elements.
constexpr std::pair<std::string_view, std::string_view> kJsxNestings[] = {
    {"<a>", "</a>"},        {"<>", "</>"},       {"<a>{", "}</a>"},    {"<a b=", " />"},
    {"<a b={", "} />"},     {"<a {...", "} />"}, {"<a>{...", "}</a>"}, {"<a.b><c>", "</c></a.b>"},
    {"<a b={c < ", "} />"}, {"<a>{f(", ")}</a>"}};

TEST(Jsx, DeepNestingIsRefusedInASmallStack) {
  // The stack is 256 KiB. The depth limit has to be reached before this runs out; a parser that
  // recursed further would crash the test instead of failing an expectation.
  run_with_stack(256 << 10, [] {
    // Both languages are run because TSX also tries other readings of '<', and such attempts have
    // to obey the limit as well.
    for (const parser::ParseFlags flags : {kJsx, kTsx}) {
      for (const auto& [open, close] : kJsxNestings) {
        // Each pair nests at least one level, so as many pairs as the limit, with '<x/>' inside
        // them, go past it for every form in the table, including those that take several levels a
        // pair.
        const size_t levels = parser::kMaxNestingDepth;
        const Parsed parsed(repeat(open, levels) + "<x/>" + repeat(close, levels), flags);
        // A failed assertion returns from the lambda, which keeps the index 0 below from being
        // used on an empty list. The streamed text names the form that failed.
        ASSERT_FALSE(parsed.diagnostics().empty()) << open;
        // The first diagnostic is the one compared; what may follow once the parser has given up
        // is left open.
        EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded") << open;
      }
    }
  });
}

TEST(Jsx, DeepElementsFitInTheStackOfAWorker) {
  // 4 MiB this time, since nesting below the limit has to succeed, not merely be refused in time.
  run_with_stack(4 << 20, [] {
    for (const parser::ParseFlags flags : {kJsx, kTsx}) {
      for (const auto& [open, close] : kJsxNestings) {
        // A brace's expression takes a level of its own, and so does an operator's operand.
        const size_t levels = parser::kMaxNestingDepth / 3 - 2;
        // Three levels a pair is the most a form here takes: '<a b={c < ' opens an element, a
        // brace and an operand. Were the limit 300, there would be 98 pairs using 294 levels,
        // which leaves six for the innermost element and what surrounds it. A new form that nests
        // deeper for each pair needs a larger divisor.
        const Parsed parsed(repeat(open, levels) + "<x/>" + repeat(close, levels), flags);
        // An empty text means no diagnostic, the depth message included, so this fails if a form
        // comes to use more levels than the divisor allows for.
        EXPECT_EQ(parsed.problems(), "") << open;
      }
    }
  });
}

// Siblings and the parts of a name are read in a loop, however many there are.
TEST(Jsx, LongRunsAreLoops) {
  // With 256 KiB for 100000 repetitions, recursion would have less than three bytes for each
  // level, so one call per sibling or name part cannot pass.
  run_with_stack(256 << 10, [] {
    constexpr size_t kCount = 100000;
    // The sources cover children, attributes and the two ways a long name can end. In the third,
    // blanks around the dots of the closing name must not break the match. In the fourth, the
    // closing name differs from the opening one in its last part alone, so the mismatch has to be
    // found and reported for names of full length.
    for (const std::string& source :
         {"<a>" + repeat("<b/>{c}d", kCount) + "</a>", "<a" + repeat(" b={c}", kCount) + "/>",
          "<a" + repeat(".b", kCount) + "></a" + repeat(" . b", kCount) + ">",
          "<a" + repeat(".b", kCount) + "></a" + repeat(".b", kCount - 1) + ".c>"}) {
      const Parsed parsed(source, kJsx);
      const AstView view = parsed.ast().view();
      // One statement shows that a tree was built from the whole source. Problems are not
      // compared, because the fourth source is meant to have one.
      EXPECT_EQ(view.list(view.get<payload::Program>(view.root()).statements).size(), 1u);
    }
  });
}

// Pieces of JSX, TSX and the code around them, in any order: whatever is parsed, and whichever
// readings are tried and taken back, leaves a well-formed tree.
TEST(Jsx, RandomPiecesLeaveWellFormedTrees) {
  // The pieces are chosen to open readings that may fail later: 'a<T>' and '<C<T>' can begin type
  // arguments, '<T,>() => 1' is an arrow or a broken element depending on what stands before it,
  // and unmatched quotes, braces and comment openers cut an attempt short.
  constexpr std::string_view kPieces[] = {
      "<a",  "<b",    ">",   "</a>", "</b>", "{",    "}",  "/>",  "<>",    "</>",         "c=",
      "'d'", "\"e\"", "...", "f",    ":",    ".",    " ",  "\n",  "\r",    "<T,>() => 1", "(",
      ")",   "//",    "/*",  "*/",   "<",    "=",    "=>", "<T>", "a<T>",  "<C<T>",       "`",
      "${",  "?",     ",",   ";",    "as",   "new ", "'",  "-",   "async "};
  // The seed is the engine's default, so the same 20000 sources are tried on each run until the
  // pieces or the draws change.
  std::mt19937 random;
  for (int round = 0; round < 20000; ++round) {
    std::string source;
    // n is 0 to 23 and the loop includes 0, which gives 1 to 24 pieces.
    for (int n = random() % 24; n >= 0; --n) source += kPieces[random() % std::size(kPieces)];
    // Nothing is read from the result, because most random sources have no expected outcome to
    // compare with; parsing them is the whole test. Rounds alternate between the two languages,
    // 10000 each.
    const Parsed parsed(source, round % 2 == 0 ? kJsx : kTsx);
  }
}

}  // namespace
}  // namespace zarn::testing
