// Arguments from JavaScript and results for it. Every failure throws BridgeError.

#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bridge/errors.h"

namespace zarn::bridge {

// Missing arguments are undefined; further ones are ignored.
template <size_t N>
std::array<napi_value, N> fetch_arguments(napi_env env, napi_callback_info info) {
  std::array<napi_value, N> arguments;
  size_t count = N;
  check(napi_get_cb_info(env, info, &count, arguments.data(), nullptr, nullptr),
        "Failed to initialize napi function call.");
  return arguments;
}

// Borrowed for the call. Anything but a Buffer or typed array throws InvalidArg with a message
// that names the argument `name`.
std::string_view buffer_bytes(napi_env env, napi_value value, const char* name);

// As Node-API converts a number to a u32: NaN and infinities read as 0, fractions are cut off and
// other values wrap around.
uint32_t u32_arg(napi_env env, napi_value value);

// A word of bits: an integer from 0 to 4294967295, and nothing else.
uint32_t word_arg(napi_env env, napi_value value, const char* name);

// As UTF-8, with U+FFFD for each lone surrogate.
std::string js_string_arg(napi_env env, napi_value value);

// `text` is valid UTF-8.
napi_value string_to_js(napi_env env, std::string_view text);

// The Buffer that a call returns, held by a reference while the library writes into it.
class ResultBuffer {
 public:
  explicit ResultBuffer(napi_env env) : env_(env) {}
  ResultBuffer(const ResultBuffer&) = delete;
  ResultBuffer& operator=(const ResultBuffer&) = delete;

  // Makes the Buffer and returns its bytes, which are not initialised: every caller writes each
  // of them, and a second pass over a result of many megabytes would cost as much as writing it.
  // Called once.
  std::span<std::byte> create_result_buffer(size_t size);

  // Valid until the call returns to JavaScript, which is as long as a ResultBuffer lives.
  napi_value value() const { return buffer_; }

 private:
  napi_env env_;
  napi_value buffer_ = nullptr;
};

}  // namespace zarn::bridge
