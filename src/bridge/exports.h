#pragma once

#include <node_api.h>

namespace zarn::bridge {

// Sets every export on `exports` and returns it. After a failure an exception is pending and the
// result is null.
napi_value register_exports(napi_env env, napi_value exports) noexcept;

}  // namespace zarn::bridge
