#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {}  // namespace
}  // namespace zarn::testing
