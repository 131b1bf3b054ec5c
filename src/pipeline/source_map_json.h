#pragma once

#include "codegen/source_map.h"

namespace zarn::pipeline {

// The map as compact JSON with sorted keys.
codegen::TextBuffer source_map_json(const codegen::SourceMap& map);

}  // namespace zarn::pipeline
