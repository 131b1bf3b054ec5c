// The type grammar driven directly, for types that no statement can hold yet.

#pragma once

#include <string>
#include <string_view>

#include "parser/parse.h"
#include "support/ast_text.h"

namespace zarn::testing {

inline constexpr parser::ParseFlags kTypes{.source_type = ast::SourceType::Module,
                                           .lang = ast::Lang::Ts};

// Where in the grammar the source is parsed.
enum class TypeEntry { Type, ReturnType, TypeParameters, TypeArguments };

// The diagnostics of parsing the source from that entry, one `start-end message` a line, then the
// tree of what it built ("fail" after a hard error), then " rest@N" when it stopped at offset N
// before the end.
std::string parsed_type(std::string_view source, TypeEntry entry = TypeEntry::Type,
                        DumpOptions options = {}, parser::ParseFlags flags = kTypes);

}  // namespace zarn::testing
