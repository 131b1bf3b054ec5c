// The TypeScript forms of expressions and functions, printed from sources.

#include <random>

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

constexpr parser::ParseFlags kTs{.source_type = ast::SourceType::Module, .lang = ast::Lang::Ts};

// An `as` or `satisfies` binds as a relational operator, and its type would take in a '|', '&' or
// '<' that follows; a '>' cannot continue a type.
TEST(TypeScriptExpressions, AsAndSatisfies) {
  expect_printed_sources(
      {
          {"x as T;", "x as T;\n", "x as T;"},
          {"x satisfies T;", "x satisfies T;\n", "x satisfies T;"},
          {"(x as T) as U;", "x as T as U;\n", "x as T as U;"},
          {"(x as T) + 1;", "(x as T) + 1;\n", "(x as T)+1;"},
          {"(x as T) | y;", "(x as T) | y;\n", "(x as T)|y;"},
          {"(x as T) < y;", "(x as T) < y;\n", "(x as T)<y;"},
          {"(x as T) > y;", "x as T > y;\n", "x as T>y;"},
          {"x as A<B> > y;", "x as A<B> > y;\n", "x as A<B> >y;"},
          {"(x as T).y;", "(x as T).y;\n", "(x as T).y;"},
          {"(x as T)!;", "(x as T)!;\n", "(x as T)!;"},
          {"(x as any) = 1;", "(x as any) = 1;\n", "(x as any)=1;"},
          // At a statement's start these words followed by a name would begin declarations.
          {"(type) as T;", "(type) as T;\n", "(type) as T;"},
          {"(namespace) satisfies T;", "(namespace) satisfies T;\n", "(namespace) satisfies T;"},
          {"(module) as T as U, 1;", "(module) as T as U, 1;\n", "(module) as T as U,1;"},
          {"if (a) (let) as T;", "if (a) (let) as T;\n", "if(a)(let) as T;"},
          {"x = (type) as T;", "x = type as T;\n", "x=type as T;"},
          {"export default (interface) as T;", "export default (interface) as T;\n",
           "export default(interface) as T;"},
          {"for ((let) as T;;);", "for ((let) as T; ; ) ;\n", "for((let) as T;;);"},
      },
      kTs);
}

// Before `<<`, only a type that ends in a bare `typeof` query lets the '<' be read as an operator.
TEST(TypeScriptExpressions, AsBeforeShift) {
  expect_printed_sources(
      {
          {"(x as T) << 1;", "(x as T) << 1;\n", "(x as T)<<1;"},
          {"(x as typeof y) << 1;", "x as typeof y << 1;\n", "x as typeof y<<1;"},
          {"(x as typeof import(\"m\")) << 1;", "(x as typeof import(\"m\")) << 1;\n",
           "(x as typeof import(\"m\"))<<1;"},
          {"(a < b as typeof y) << 1;", "(a < b as typeof y) << 1;\n", "(a<b as typeof y)<<1;"},
      },
      kTs);
}

// After a type, a '?' that no type follows would make the JSDoc `T?`.
TEST(TypeScriptExpressions, AsBeforeConditional) {
  expect_printed_sources(
      {
          {"(x as T) ? -1 : 2;", "x as T ? -1 : 2;\n", "x as T?-1:2;"},
          {"(x as T) ? -a : 2;", "(x as T) ? -a : 2;\n", "(x as T)?-a:2;"},
          {"(x as T) ? y : z;", "x as T ? y : z;\n", "x as T?y:z;"},
          {"(x satisfies T) ? +y : z;", "(x satisfies T) ? +y : z;\n", "(x satisfies T)?+y:z;"},
          {"(a || x as T) ? ++y : z;", "a || (x as T) ? ++y : z;\n", "a||(x as T)?++y:z;"},
          {"class C { #p; m() { return (x as T) ? #p in o : y; } }",
           "class C {\n  #p;\n  m() {\n    return (x as T) ? #p in o : y;\n  }\n}\n",
           "class C{#p;m(){return(x as T)?#p in o:y}}"},
      },
      kTs);
}

TEST(TypeScriptExpressions, TypeAssertions) {
  expect_printed_sources(
      {
          {"<T>x;", "<T>x;\n", "<T>x;"},
          {"<T>(x + y);", "<T>(x + y);\n", "<T>(x+y);"},
          {"(<T>x).y;", "(<T>x).y;\n", "(<T>x).y;"},
          {"a < <T>b;", "a < <T>b;\n", "a< <T>b;"},
          {"(<T>x) ** 2;", "(<T>x) ** 2;\n", "(<T>x)**2;"},
      },
      kTs);
}

// Type arguments after which a '<', '>', '+' or '-' follows would be read as comparisons.
TEST(TypeScriptExpressions, InstantiationsAndTypeArguments) {
  expect_printed_sources(
      {
          {"f<T>;", "f<T>;\n", "f<T>;"},
          {"(f<T>).x;", "(f<T>).x;\n", "(f<T>).x;"},
          {"(f<T>)();", "(f<T>)();\n", "(f<T>)();"},
          {"(f<T>) < x;", "(f<T>) < x;\n", "(f<T>)<x;"},
          {"new (f<T>)();", "new (f<T>)();\n", "new(f<T>);"},
          {"f<T>(x);", "f<T>(x);\n", "f<T>(x);"},
          {"a?.<T>(x);", "a?.<T>(x);\n", "a?.<T>(x);"},
          {"f<<T>() => T>();", "f< <T>() => T>();\n", "f< <T>()=>T>();"},
          {"new A<T>();", "new A<T>();\n", "new A<T>;"},
          {"x = new A<T>();", "x = new A<T>();\n", "x=new A<T>;"},
          {"new A<T>().b;", "new A<T>().b;\n", "new A<T>().b;"},
          {"t<T>`x`;", "t<T>`x`;\n", "t<T>`x`;"},
      },
      kTs);
}

// `a < b > (c)` is a call with type arguments, and the same before a template a tagged template,
// so a comparison before a '>' whose right side opens with either keeps its own parentheses.
TEST(TypeScriptExpressions, ComparisonsThatWouldReadAsTypeArguments) {
  expect_printed_sources(
      {
          {"(a < b) > (c = d);", "(a < b) > (c = d);\n", "(a<b)>(c=d);"},
          {"(a < b) > (c, d);", "(a < b) > (c, d);\n", "(a<b)>(c,d);"},
          {"(a < b) > `c`;", "(a < b) > `c`;\n", "(a<b)>`c`;"},
          {"(a < b) > `c`.length;", "(a < b) > `c`.length;\n", "(a<b)>`c`.length;"},
          {"(a < b) > (f<T>)[c];", "(a < b) > (f<T>)[c];\n", "(a<b)>(f<T>)[c];"},
          {"(x < a < b) > (c ? d : e);", "(x < a < b) > (c ? d : e);\n", "(x<a<b)>(c?d:e);"},
          {"(a < b) > c;", "a < b > c;\n", "a<b>c;"},
          {"x = (a < b) > (c<d>) >= e;", "x = (a < b) > (c<d>) >= e;\n", "x=(a<b)>(c<d>)>=e;"},
          {"(a < b) > (c + d);", "a < b > c + d;\n", "a<b>c+d;"},
          {"(a < b) >= (c = d);", "a < b >= (c = d);\n", "a<b>=(c=d);"},
          // A '<' further left may be closed too: in the source the line break before '[' kept
          // `b | c\n[d]` from being a type, and parentheses kept `c` from being one.
          {"a < b | c\n[d] > (e = f);", "a < b | (c[d] > (e = f));\n", "a<b|(c[d]>(e=f));"},
          {"a < b || c > `d`;", "a < b || (c > `d`);\n", "a<b||(c>`d`);"},
          {"f(a < b, (c > (d = e)));", "f(a < b, (c > (d = e)));\n", "f(a<b,(c>(d=e)));"},
      },
      kTs);
}

TEST(TypeScriptExpressions, NonNullAssertions) {
  expect_printed_sources(
      {
          {"x!;", "x!;\n", "x!;"},
          {"x! == y;", "x! == y;\n", "x! ==y;"},
          {"x! = 1;", "x! = 1;\n", "x! =1;"},
          {"x!.y!.z;", "x!.y!.z;\n", "x!.y!.z;"},
      },
      kTs);
}

// An arrow's one type parameter without a constraint keeps a trailing comma, so that TSX does
// not read it as an element.
TEST(TypeScriptExpressions, AnnotatedFunctions) {
  expect_printed_sources(
      {
          {"let f = <T,>(x: T) => x;", "let f = <T,>(x: T) => x;\n", "let f=<T,>(x:T)=>x;"},
          {"let g = <T extends U>(x: T): T => x;", "let g = <T extends U>(x: T): T => x;\n",
           "let g=<T extends U>(x:T):T=>x;"},
          {"let h = async <T,>(x) => x;", "let h = async <T,>(x) => x;\n",
           "let h=async<T,>(x)=>x;"},
          {"let k = (x?: T) => x;", "let k = (x?: T) => x;\n", "let k=(x?:T)=>x;"},
          {"let m = (): A<B> => x;", "let m = (): A<B> => x;\n", "let m=():A<B>=>x;"},
          {"let o = { m<T>(this: T): void {}, get g(): T { return x } };",
           "let o = { m<T>(this: T): void {\n}, get g(): T {\n  return x;\n} };\n",
           "let o={m<T>(this:T):void{},get g():T{return x}};"},
          {"try {} catch (e: unknown) {}", "try {\n} catch (e: unknown) {\n}\n",
           "try{}catch(e:unknown){}"},
          {"@d<T>() class C {}", "@d<T>() class C {\n}\n", "@d<T>()class C{}"},
          // After a parenthesized text and a ':', a minified `x=>y` would make that text the head
          // of an arrow with the return type `x`; the arrows there keep their parentheses.
          {"a ? b ? (c, d) : (e) => (f) => g : h;", "a ? b ? (c, d) : (e) => (f) => g : h;\n",
           "a?b?(c,d):(e)=>(f)=>g:h;"},
          {"switch (a) { case a + (b, c): (d) => e; }",
           "switch (a) {\n  case a + (b, c):\n    (d) => e;\n}\n",
           "switch(a){case a+(b,c):(d)=>e}"},
          {"a ? b : (e) => f;", "a ? b : (e) => f;\n", "a?b:e=>f;"},
      },
      kTs);
  // Kept parentheses before the arrow do not keep TypeScript from reading a return type there.
  expect_printed_sources(
      {{"switch (a) { case (b): ((c) => d); }", "switch (a) {\n  case (b):\n    ((c) => d);\n}\n",
        "switch(a){case(b):((c)=>d)}"}},
      kTs, {}, /*drop_parens=*/false);
}

// In TSX too, where the comma keeps the parameter from opening an element.
TEST(TypeScriptExpressions, ArrowTypeParametersInTsx) {
  expect_printed_sources(
      {
          {"let f = <T,>(x: T) => x;", "let f = <T,>(x: T) => x;\n", "let f=<T,>(x:T)=>x;"},
          {"let g = <T = U,>(x: T) => x;", "let g = <T = U,>(x: T) => x;\n",
           "let g=<T=U,>(x:T)=>x;"},
          {"let h = <T extends U>(x: T) => x;", "let h = <T extends U>(x: T) => x;\n",
           "let h=<T extends U>(x:T)=>x;"},
      },
      {.source_type = ast::SourceType::Module, .lang = ast::Lang::Tsx});
}

// Makes expressions of the TypeScript forms and the operators around them, every operand
// parenthesized, so that with the parentheses dropped any shape of tree can occur.
class ExpressionGenerator {
 public:
  std::string expression(int depth) {
    if (depth <= 0) return pick({"a", "this", "1", "'s'", "f<T>", "a!", "new A<T>", "#p in o"});
    std::string text;
    for (const char c : std::string_view(pick({"E as T",
                                               "E satisfies T",
                                               "<T>E",
                                               "E!",
                                               "E<T>",
                                               "E<T>(E)",
                                               "E?.<T>(E)",
                                               "E<T>`t`",
                                               "new E<T>(E)",
                                               "E O E",
                                               "E O E",
                                               "E ? E : E",
                                               "-E",
                                               "+E",
                                               "!E",
                                               "++a",
                                               "a--",
                                               "E.p",
                                               "E[E]",
                                               "<U,>(x: T): T => E",
                                               "(x?: T) => E",
                                               "E as typeof a",
                                               "E satisfies typeof import('m')"}))) {
      switch (c) {
        case 'E': text += '(' + expression(depth - 1 - random_() % 2) + ')'; break;
        case 'T':
          text += pick({"A", "A | B", "A<B>", "() => A", "keyof A", "A[]", "{ a: A }"});
          break;
        case 'O':
          text += random_() % 4 ? ast::kBinaryOperatorTexts[random_() % 22]
                                : ast::kLogicalOperatorTexts[random_() % 3];
          break;
        default: text += c;
      }
    }
    return text;
  }

 private:
  const char* pick(std::initializer_list<const char*> choices) {
    return choices.begin()[random_() % choices.size()];
  }

  std::mt19937 random_;
};

TEST(TypeScriptExpressions, RandomExpressionsReadBackAsPrinted) {
  ExpressionGenerator generator;
  size_t checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string source = "class C { #p; m() { z = " + generator.expression(5) + "; } }";
    for (const bool minify : {false, true}) {
      checked += check_round_trip(source, without_parens(kTs), {.minify = minify});
    }
  }
  EXPECT_GT(checked, 7000u);
}

}  // namespace
}  // namespace zarn::testing
