#include "bridge/values.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "allocator/pages.h"
#include "ast/byte_scan.h"
#include "ast/utf8.h"

namespace zarn::bridge {
namespace {

// Like check(), with a reason that names the type of the value that could not be converted.
void check_conversion(napi_status status, napi_env env, napi_value value, const char* wanted) {
  if (status == napi_ok) return;
  static constexpr const char* kTypeNames[] = {"undefined", "null",   "boolean", "number",
                                               "string",    "symbol", "object",  "function",
                                               "external",  "bigint"};
  napi_valuetype type;
  const bool known = napi_typeof(env, value, &type) == napi_ok && type < std::size(kTypeNames);
  throw BridgeError(status, std::string("Expected ") + wanted + ", but received " +
                                (known ? kTypeNames[type] : "another type"));
}

}  // namespace

std::string_view buffer_bytes(napi_env env, napi_value value) {
  // Some versions of Node.js abort when they are asked for the bytes of anything else.
  bool is_buffer = false;
  check(napi_is_buffer(env, value, &is_buffer), "");
  if (!is_buffer) throw BridgeError(napi_invalid_arg, "");
  void* data = nullptr;
  size_t size = 0;
  check(napi_get_buffer_info(env, value, &data, &size), "");
  return {static_cast<const char*>(data), size};
}

uint32_t u32_arg(napi_env env, napi_value value) {
  uint32_t number = 0;
  check_conversion(napi_get_value_uint32(env, value, &number), env, value, "a number");
  return number;
}

std::string js_string_arg(napi_env env, napi_value value) {
  const auto check_string = [&](napi_status status) {
    check_conversion(status, env, value, "a string");
  };
  // The length in UTF-16 units is free to ask for, while that in UTF-8 costs a pass over the
  // string. For a short one, three bytes a unit are the cheaper answer.
  constexpr size_t kShortStringUnits = 1365;
  size_t length = 0;
  check_string(napi_get_value_string_utf16(env, value, nullptr, 0, &length));
  if (length <= kShortStringUnits) {
    length *= 3;
  } else {
    check_string(napi_get_value_string_utf8(env, value, nullptr, 0, &length));
  }
  std::string text(length, '\0');
  check_string(napi_get_value_string_utf8(env, value, text.data(), length + 1, &length));
  text.resize(length);
  return text;
}

napi_value string_to_js(napi_env env, std::string_view text) {
  napi_value string = nullptr;
  if (text.empty()) {
    check(napi_create_string_utf8(env, "", 0, &string), "Failed to create string");
  } else if (ast::is_ascii(text)) {
    check(napi_create_string_latin1(env, text.data(), text.size(), &string),
          "Failed to create Latin-1 string");
  } else {
    const auto units = std::make_unique_for_overwrite<char16_t[]>(text.size());
    const size_t length = ast::transcode_to_utf16(text, units.get());
    check(napi_create_string_utf16(env, units.get(), length, &string),
          "Failed to create UTF-16 string");
  }
  return string;
}

ResultBuffer::~ResultBuffer() {
  if (reference_) napi_delete_reference(env_, reference_);
}

std::span<std::byte> ResultBuffer::create_result_buffer(size_t size) {
  napi_value buffer = nullptr;
  void* data = nullptr;
  check(napi_create_buffer(env_, size, &data, &buffer), "");
  allocator::prefer_huge_pages(data, size);
  check(napi_create_reference(env_, buffer, 1, &reference_),
        "Failed to create reference from Buffer");
  check(napi_get_buffer_info(env_, buffer, &data, &size),
        "Failed to get Buffer pointer and length");
  return {static_cast<std::byte*>(data), size};
}

napi_value ResultBuffer::value() const {
  napi_value buffer = nullptr;
  check(napi_get_reference_value(env_, reference_, &buffer), "Failed to get Buffer from reference");
  return buffer;
}

}  // namespace zarn::bridge
