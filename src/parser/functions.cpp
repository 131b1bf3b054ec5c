#include "parser/parser.h"

namespace zarn::parser {}  // namespace zarn::parser
