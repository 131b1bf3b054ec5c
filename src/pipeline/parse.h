#pragma once

#include <cstdint>

#include "pipeline/call.h"
#include "pipeline/source.h"

namespace zarn::pipeline {

// Parses the source and writes its FlatAstBuffer into the result.
void parse_sync(SourceArgument source, uint32_t options_word, const ResultAllocator& allocate);

}  // namespace zarn::pipeline
