// What the JSX walk records: a value reference for each element name that denotes a component,
// and the references of attributes and children in source order.

#include "semantic/walk_lines.h"

namespace zarn::testing {
namespace {

constexpr parser::ParseFlags kTsx{.lang = ast::Lang::Tsx};

TEST(JsxWalk, ComponentReferences) {
  expect_cases(
      [](std::string_view source) {
        WalkCase walk(source, kJsx);
        return reference_lines(walk);
      },
      {
          // Intrinsic elements, `this` and namespaced names are no references.
          {"<div/>; <my-tag/>; <this/>; <svg:rect/>; <this.x/>;", ""},
          {"<Foo/>;", "Foo/value/1"},
          {"<Foo></Foo>;", "Foo/value/1 Foo/value/1"},
          // Of a member name only the object is one, whatever its case.
          {"<a.b.c/>; <A.b></A.b>;", "a/value/1 A/value/1 A/value/1"},
          {"<My-Tag/>; <_x/>; <$/>;", "_x/value/1 $/value/1"},
          {"<Foo a={x} {...props} b=<Bar/> c='s' d />;",
           "Foo/value/1 x/value/1 props/value/1 Bar/value/1"},
          {"<Foo>{a}text{...b}<><Bar/>{/* c */}</></Foo>;",
           "Foo/value/1 a/value/1 b/value/1 Bar/value/1 Foo/value/1"},
      });
}

TEST(JsxWalk, TypeArgumentsAreTypes) {
  WalkCase walk("<Foo<T> a={x as U}/>;", kTsx);
  EXPECT_EQ(reference_lines(walk), "Foo/value/1 T/type/0 x/value/1 U/type/0");
}

TEST(JsxWalk, AmbientElementsUseNoValue) {
  WalkCase walk("declare const x = <Foo a={b}/>;", kTsx);
  EXPECT_EQ(reference_lines(walk), "Foo/value/0 b/value/0");
}

TEST(JsxWalk, AttributeStringsHaveNoEscapes) {
  // A module is strict, but what looks like an octal escape is two characters of the value.
  expect_reports(kJsx, {{"<input pattern='(a)\\1' title=\"C:\\2024\"/>;", ""},
                        {"<a b={'\\1'}/>;",
                         "Octal escape sequences are not allowed in strict mode. @ `'\\1'`\n"}});
}

TEST(JsxWalk, MemberNamesOfAnyLength) {
  std::string source = "<a";
  for (int i = 0; i < 200'000; ++i) source += ".b";
  source += "/>;";
  WalkCase walk(source, kJsx);
  EXPECT_EQ(reference_lines(walk), "a/value/1");
}

}  // namespace
}  // namespace zarn::testing
