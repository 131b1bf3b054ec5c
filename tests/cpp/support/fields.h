// Reading the fields of any node through its layout.

#pragma once

#include "ast/layout_fields.h"

namespace zarn::testing {

using ast::read_field;

}  // namespace zarn::testing
