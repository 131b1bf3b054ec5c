#include "codegen/printer.h"

namespace zarn::codegen {}  // namespace zarn::codegen
