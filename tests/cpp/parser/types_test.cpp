// The type grammar, from types as a whole down to their leaves.

#include "support/gtest_helpers.h"
#include "support/parsed_type.h"

namespace zarn::testing {
namespace {

void expect_types(std::initializer_list<Case> cases, TypeEntry entry = TypeEntry::Type) {
  expect_cases([&](std::string_view source) { return parsed_type(source, entry); }, cases);
}

TEST(Types, References) {
  expect_types({
      {"A", "(TsTypeReference name=A)"},
      {"A.B.C", R"((TsTypeReference name=(TsQualifiedName left=(TsQualifiedName left=A )"
                R"(right=(IdentifierName "B")) right=(IdentifierName "C"))))"},
      {"Map<K, V,>",
       "(TsTypeReference name=Map type_arguments=(TsTypeParameterInstantiation "
       "[(TsTypeReference name=K) (TsTypeReference name=V)]))"},
  });
}

}  // namespace
}  // namespace zarn::testing
