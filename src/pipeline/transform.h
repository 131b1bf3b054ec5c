#pragma once

#include <optional>
#include <string_view>

#include "codegen/text_buffer.h"
#include "pipeline/call.h"
#include "pipeline/source.h"

namespace zarn::pipeline {

// Parses the source and prints it again; any error in it stops the pipeline before printing.
//
// Returns the code when that is all there is. With a source map or diagnostics it returns nothing
// and writes a TransformResultBuffer into the result instead: the u32 lengths of the code and of
// the map's JSON (0xFFFFFFFF for no map), the u32 count of the diagnostics, and then these three.
std::optional<codegen::TextBuffer> transform_sync(SourceArgument source,
                                                  std::string_view options_buffer,
                                                  const ResultAllocator& allocate);

}  // namespace zarn::pipeline
