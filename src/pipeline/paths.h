// Classifying a file by the suffix of its path, byte for byte and case-sensitively.

#pragma once

#include <string_view>

#include "ast/source_kind.h"

namespace zarn::pipeline {

// Never Script: without a telling suffix, the content decides.
ast::SourceType source_type_from_path(std::string_view path);

ast::Lang lang_from_path(std::string_view path);

}  // namespace zarn::pipeline
