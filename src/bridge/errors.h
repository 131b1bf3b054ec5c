// How failures reach JavaScript: as an Error whose `code` is the name of a Node-API status.

#pragma once

#include <node_api.h>

#include <stdexcept>
#include <string>

namespace zarn::bridge {

struct BridgeError : std::runtime_error {
  BridgeError(napi_status status, const std::string& reason)
      : std::runtime_error(reason), status(status) {}

  napi_status status;
};

inline void check(napi_status status, const char* reason) {
  if (status != napi_ok) throw BridgeError(status, reason);
}

// Throws the C++ exception being handled into JavaScript, unless one is pending there already. An
// exception nested in it becomes the Error's `cause`.
void throw_current_exception(napi_env env) noexcept;

// Runs the body of a Node-API callback, out of which no C++ exception may pass.
template <typename Body>
napi_value guarded(napi_env env, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    throw_current_exception(env);
    return nullptr;
  }
}

}  // namespace zarn::bridge
