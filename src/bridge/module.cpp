#include <node_api.h>

#include "bridge/exports.h"

// Node.js calls this once for each environment (the main thread, a Worker) that loads the addon.
extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  return zarn::bridge::register_exports(env, exports);
}
