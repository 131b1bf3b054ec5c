#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

using codegen::CodegenOptions;

void expect_printed(std::initializer_list<PrintedSource> rows, parser::ParseFlags flags = kCommonJs,
                    CodegenOptions options = {}) {
  expect_printed_sources(rows, flags, options);
}

TEST(Printer, Programs) {
  expect_printed({
      {"", "", ""},
      {"#!/bin/node", "#!/bin/node\n", "#!/bin/node\n"},
      {"a\nb // c", "a;\nb;\n", "a;b;"},
      {"'use strict'\n''", "'use strict';\n'';\n", R"("use strict";"";)"},
      {R"('use\x20strict')", "'use\\x20strict';\n", R"('use\x20strict';)"},
      {"'a'; ('b'); ('c')", "'a';\n(\"b\");\n\"c\";\n", R"("a";("b");"c";)"},
  });
}

TEST(Printer, Statements) {
  expect_printed({
      {"{ a; {} ; b }", "{\n  a;\n  {\n  }\n  ;\n  b;\n}\n", "{a;{};b}"},
      {"var a=1,b;let c;const d=(e,f);using g=h",
       "var a = 1, b;\nlet c;\nconst d = (e, f);\nusing g = h;\n",
       "var a=1,b;let c;const d=(e,f);using g=h;"},
      {"if(a)b;else c", "if (a) b;\nelse c;\n", "if(a)b;else c;"},
      {"if(a);else;", "if (a) ;\nelse ;\n", "if(a);else;"},
      {"if(a)if(b)c;else d", "if (a) if (b) c;\nelse d;\n", "if(a)if(b)c;else d;"},
      {"if(a){b}else if(c){}else{d}", "if (a) {\n  b;\n} else if (c) {\n} else {\n  d;\n}\n",
       "if(a){b}else if(c){}else{d}"},
      {"{if(a)b;else if(c){d}e}", "{\n  if (a) b;\n  else if (c) {\n    d;\n  }\n  e;\n}\n",
       "{if(a)b;else if(c){d}e}"},
      {"l:while(a)with(b){continue l;break}",
       "l: while (a) with (b) {\n  continue l;\n  break;\n}\n",
       "l:while(a)with(b){continue l;break}"},
      {"do x();while(y);z", "do\n  x();\nwhile (y);\nz;\n", "do x();while(y)z;"},
      {"do{}while(y)", "do {\n} while (y);\n", "do{}while(y)"},
      {"do;while(y);;", "do\n  ;\nwhile (y);\n;\n", "do;while(y);;"},
      {"if(a)do;while(b);else c", "if (a) do\n  ;\nwhile (b);\nelse c;\n",
       "if(a)do;while(b)else c;"},
      {"switch(a){case 1:case'b':{c}default:d;e}",
       "switch (a) {\n  case 1:\n  case \"b\": {\n    c;\n  }\n  default:\n    d;\n    e;\n}\n",
       R"(switch(a){case 1:case"b":{c}default:d;e})"},
      {"{switch(a){}}", "{\n  switch (a) {  }\n}\n", "{switch(a){}}"},
      {"try{a}catch(e){}finally{}try{}catch{}",
       "try {\n  a;\n} catch (e) {\n} finally {\n}\ntry {\n} catch {\n}\n",
       "try{a}catch(e){}finally{}try{}catch{}"},
      {"return;return-1;throw a,b;debugger", "return;\nreturn -1;\nthrow a, b;\ndebugger;\n",
       "return;return-1;throw a,b;debugger;"},
  });
}

TEST(Printer, Parentheses) {
  expect_printed(
      {
          {"(a+b)*(c*d)-((e*f))", "(a + b) * (c * d) - e * f;\n", "(a+b)*(c*d)-e*f;"},
          {"(a??b)||(c??(d&&e))", "(a ?? b) || (c ?? (d && e));\n", "(a??b)||(c??(d&&e));"},
          {"(a||b)??c??(d??e)", "(a || b) ?? c ?? (d ?? e);\n", "(a||b)??c??(d??e);"},
          {"(-a)**((b**c)**(await d)**(-e))", "(-a) ** (b ** c) ** (await d) ** -e;\n",
           "(-a)**(b**c)**(await d)**-e;"},
          {"(a?b:c)?(d=e):(f,g)", "(a ? b : c) ? d = e : (f, g);\n", "(a?b:c)?d=e:(f,g);"},
          {"a,(b,c)", "a, (b, c);\n", "a,b,c;"},
          // Anything but a sequence stands bare in these places.
          {"a?()=>b:(c,d)", "a ? () => b : (c, d);\n", "a?()=>b:(c,d);"},
          {"function*g(){yield(a,b),yield a?b:c}",
           "function* g() {\n  yield (a, b), yield a ? b : c;\n}\n",
           "function*g(){yield(a,b),yield a?b:c}"},
          {"export default a=()=>b", "export default a = () => b;\n", "export default a=()=>b;"},
          {"f((a,b),...(c=d))[(e,g)]", "f((a, b), ...c = d)[e, g];\n", "f((a,b),...c=d)[e,g];"},
          {"(a?.b).c,(a?.b)(),(a.b)?.[c]?.()", "(a?.b).c, (a?.b)(), a.b?.[c]?.();\n",
           "(a?.b).c,(a?.b)(),a.b?.[c]?.();"},
          {"(a++).b,(!a)(),!(a=b),(#a in b).#c", "(a++).b, (!a)(), !(a = b), (#a in b).#c;\n",
           "(a++).b,(!a)(),!(a=b),(#a in b).#c;"},
      },
      kModule);
  expect_printed({{"(let)[0]=(let)[1]", "(let)[0] = (let)[1];\n", "(let)[0]=let[1];"}});
  EXPECT_EQ(Parsed("((a)) + (b, c)").print(), "((a)) + (b, c);\n");
}

TEST(Printer, TokensAreKeptApart) {
  expect_printed({
      {"a+ +b- --c- -d+ ++e", "a + +b - --c - -d + ++e;\n", "a+ +b- --c- -d+ ++e;"},
      {"- -a,+-b,a++ +b", "- -a, +-b, a++ + b;\n", "- -a,+-b,a+++b;"},
      {"a-- >b,a-- >=b,a-- >>b", "a-- > b, a-- >= b, a-- >> b;\n", "a-- >b,a-- >=b,a-- >>b;"},
      {"a<! --b,a<<! --b", "a < !--b, a << !--b;\n", "a<! --b,a<<! --b;"},
      {"/a/ / /b/ * 2", "/a/ / /b/ * 2;\n", "/a/ / /b/ *2;"},
      {"/a/ in/b/g instanceof c", "/a/ in /b/g instanceof c;\n", "/a/ in/b/g instanceof c;"},
      {"typeof a,void 0,delete(a.b),typeof'a'", "typeof a, void 0, delete a.b, typeof \"a\";\n",
       R"(typeof a,void 0,delete a.b,typeof"a";)"},
      {"1..a,(1).a,(1_0).a,1.5.a,(1)?.a,(1000).a", "1..a, 1 .a, 1_0 .a, 1.5.a, 1?.a, 1000 .a;\n",
       "1 .a,1 .a,10 .a,1.5.a,1?.a,1e3.a;"},
  });
  expect_printed(
      {{"let a! =b! ==(c?.d)!.e;a! =(b+c)!", "let a! = b! == (c?.d)!.e;\na! = (b + c)!;\n",
        "let a! =b! ==(c?.d)!.e;a! =(b+c)!;"}},
      kTypeScript);
}

TEST(Printer, Numbers) {
  expect_cases(
      [](std::string_view source) { return Parsed(source).print({.minify = true}); },
      {
          {"0xFF, 1_000, 5., 0.0, 017, 100, 1500", "255,1e3,5,0,15,100,1500;"},
          {"0.5, 0.001, 0.0001, 0.0001234, 123.456", ".5,.001,1e-4,1234e-7,123.456;"},
          {"1e21, 1e30, 5e-10, 1.5e300, 1.5e-7", "1e21,1e30,5e-10,15e299,15e-8;"},
          {"999999999999999, 9007199254740992", "999999999999999,9007199254740992;"},
          // Around the digits-only path for integers: trailing zeros and the size limit.
          {"999, 1001, 2000, 123000, 999999999999, 999999999000, 1e12",
           "999,1001,2e3,123e3,999999999999,999999999e3,1e12;"},
          {"1000000000001, 281474976710655", "0xe8d4a51001,0xffffffffffff;"},
          {"18446744073709547520, 18446744073709551616", "0xfffffffffffff000,18446744073709552e3;"},
          {"1e400, 2 * 1e400, 1e400.a", "1/0,2*1e999,1e999.a;"},
      });
  expect_printed({{"0XfF, 1_0.0, .5, 0x1_Fn", "0XfF, 1_0.0, .5, 0x1Fn;\n", "255,10,.5,0x1Fn;"}});
}

TEST(Printer, Strings) {
  const auto literal = [](CodegenOptions options) {
    return [options](std::string_view text) {
      const std::string source = "x=" + std::string(text);
      check_round_trip(source, kScript, options);
      const std::string code = Parsed(source).print(options);
      const size_t start = code.find_first_of("'\"`");
      return code.substr(start, code.rfind(';') - start);
    };
  };
  expect_cases(literal({}),
               {
                   {R"('')", R"("")"},
                   {R"('\'')", R"("'")"},
                   {R"("\"")", R"('"')"},
                   {R"('\'"')", R"("'\"")"},
                   {R"('\x001\0a\7\b\n\v\f\r\x1b\\')", R"("\x001\0a\x07\b\n\v\f\r\x1B\\")"},
                   {R"('\t\1\x7f')", "\"\t\1\x7f\""},
                   {R"('\u2028\u2029\ufeff\ud800é\u{1F600}')", R"("\u2028\u2029\uFEFF\uD800é😀")"},
                   {R"('</script>${')", R"("</script>${")"},
                   // Tabs are copied with the run around them, across blocks of sixteen bytes.
                   {R"('\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n\\\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n')",
                    "\"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\\n\\\\\t\t\t\t\t\t\t\t\t\t\t\t\t\t\\n\""},
               });
  expect_cases(literal({.minify = true}), {
                                              {R"('\'"\n$')", "`'\"\n$`"},
                                              {R"('\'\'\'"""`${')", R"(`'''"""\`\${`)"},
                                              {R"('\'"${')", R"("'\"${")"},
                                              {R"('\'"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n\\')",
                                               "`'\"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n\\\\`"},
                                          });
  expect_cases(literal({.ascii_only = true}),
               {{R"('\x7fé€😀\u{10FFFF}')", R"("\x7F\xE9\u20AC\u{1F600}\u{10FFFF}")"}});
  expect_cases(literal({.escape_script = true}),
               {{"'</SCRIPT> /script </scrip'", R"("<\/SCRIPT> /script </scrip")"}});
}

// A name or a run of a string is copied as a whole block when enough of the source follows it;
// texts of every length around the block size, ending at or just before the end of the source,
// come out whole.
TEST(Printer, TextsNearTheEndOfTheSource) {
  for (const size_t length : {1, 2, 7, 8, 15, 16, 17, 33}) {
    const std::string name = std::string(length - 1, 'n') + "z";
    for (size_t padding = 0; padding <= 18; ++padding) {
      for (const std::string_view tail : {"", " ", ";"}) {
        for (const std::string_view head : {"", "o."}) {
          const std::string source = std::string(padding, ' ') + std::string(head) + name;
          const std::string normal = std::string(head) + name + ";\n";
          const std::string minified = std::string(head) + name + ";";
          SCOPED_TRACE(source + std::string(tail));
          expect_printed({{source + std::string(tail), normal, minified}});
        }
        const std::string source = std::string(padding, ' ') + "x='" + name + "'";
        SCOPED_TRACE(source + std::string(tail));
        expect_printed(
            {{source + std::string(tail), "x = \"" + name + "\";\n", "x=\"" + name + "\";"}});
      }
    }
  }
}

TEST(Printer, AsciiOnly) {
  expect_printed({{"'é'; é.#é, 𐐀 in a", "\"\\xE9\";\n\\u00E9.#\\u00E9, \\u{10400} in a;\n",
                   R"("\xE9";\u00E9.#\u00E9,\u{10400} in a;)"}},
                 kScript, {.ascii_only = true});
}

TEST(Printer, EscapeScript) {
  expect_cases(
      [](std::string_view source) {
        return Parsed(source).print({.escape_script = true, .minify = true});
      },
      {
          {"#!</script></Script", "#!<\\/script><\\/Script\n"},
          {R"('\n</script'; '\n')", R"("\n<\/script";'\n';)"},
          {"a < /Script>/, a < /scrip/", "a< /Script>/,a</scrip/;"},
          {"/[</script>]/", R"(/[<\/script>]/;)"},
      });
}

}  // namespace
}  // namespace zarn::testing
