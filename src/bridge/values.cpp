#include "bridge/values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "allocator/pages.h"
#include "ast/byte_scan.h"
#include "ast/js_number.h"
#include "ast/utf8.h"

// Node.js has these from 18.18 and 20.4 on. With an older one they resolve to null, and every
// string is made on the engine's heap.
extern "C" {
[[gnu::weak]] napi_status node_api_create_external_string_latin1(napi_env env, char* text,
                                                                 size_t length,
                                                                 napi_finalize finalize, void* hint,
                                                                 napi_value* result, bool* copied);
[[gnu::weak]] napi_status node_api_create_external_string_utf16(napi_env env, char16_t* text,
                                                                size_t length,
                                                                napi_finalize finalize, void* hint,
                                                                napi_value* result, bool* copied);
}

namespace zarn::bridge {
namespace {

// The engine gives a string of this size or more fresh pages of its own, which on a result of
// megabytes costs more than transcoding it; and it frees them when the string dies, so the next
// result faults them in again. Such a string keeps its characters in the addon's heap instead,
// which hands the same memory to the next one. The engine learns of the bytes as external
// memory, which paces its collections as its own heap would.
constexpr size_t kExternalStringBytes = size_t{128} << 10;

// The characters of an external string, and how many bytes the engine was told of.
template <typename Unit>
struct ExternalCharacters {
  std::unique_ptr<Unit[]> units;
  int64_t bytes;

  explicit ExternalCharacters(size_t count)
      : units(std::make_unique_for_overwrite<Unit[]>(count)),
        bytes(static_cast<int64_t>(count * sizeof(Unit))) {}

  // Called once the engine no longer needs the characters, when the string is collected or at
  // once when it copied them.
  static void release(napi_env env, void* /*units*/, void* hint) {
    const std::unique_ptr<ExternalCharacters> characters(static_cast<ExternalCharacters*>(hint));
    int64_t total = 0;
    static_cast<void>(napi_adjust_external_memory(env, -characters->bytes, &total));
  }
};

// Hands the characters to the engine; null when it will not take them, and the string is then
// made the ordinary way. `create` is the Node-API call for their encoding.
template <typename Unit, typename Create>
napi_value external_string(napi_env env, std::unique_ptr<ExternalCharacters<Unit>> characters,
                           size_t length, Create create) {
  int64_t total = 0;
  if (napi_adjust_external_memory(env, characters->bytes, &total) != napi_ok) return nullptr;
  napi_value string = nullptr;
  bool copied = false;
  Unit* units = characters->units.get();
  if (create(env, units, length, &ExternalCharacters<Unit>::release, characters.get(), &string,
             &copied) != napi_ok) {
    ExternalCharacters<Unit>::release(env, units, characters.release());
    return nullptr;
  }
  // Whether it copied or not, the engine calls release().
  static_cast<void>(characters.release());
  return string;
}

const char* type_name(napi_env env, napi_value value) {
  static constexpr const char* kTypeNames[] = {"undefined", "null",   "boolean", "number",
                                               "string",    "symbol", "object",  "function",
                                               "external",  "bigint"};
  napi_valuetype type;
  const bool known = napi_typeof(env, value, &type) == napi_ok && type < std::size(kTypeNames);
  return known ? kTypeNames[type] : "another type";
}

// Like check(), with a reason that names the type of the value that could not be converted.
void check_conversion(napi_status status, napi_env env, napi_value value, const char* wanted) {
  if (status == napi_ok) return;
  throw BridgeError(status,
                    std::string("Expected ") + wanted + ", but received " + type_name(env, value));
}

// The number as JavaScript would write it.
std::string number_text(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  char text[ast::kMaxJsNumberLength];
  return {text, ast::write_js_number(text, number)};
}

}  // namespace

std::string_view buffer_bytes(napi_env env, napi_value value, const char* name) {
  // Some versions of Node.js abort when they are asked for the bytes of anything else.
  bool is_buffer = false;
  check(napi_is_buffer(env, value, &is_buffer), "");
  if (!is_buffer) {
    throw BridgeError(napi_invalid_arg, std::string("Expected a Buffer or typed array for `") +
                                            name + "`, but received " + type_name(env, value));
  }
  // The engine keeps the bytes of a small typed array on its heap, and asking for their address
  // moves them into a store of their own, which an empty source or options Buffer does not need.
  // Its length alone comes without that.
  size_t elements = 0;
  if (napi_get_typedarray_info(env, value, nullptr, &elements, nullptr, nullptr, nullptr) ==
          napi_ok &&
      elements == 0) {
    return {"", 0};
  }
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

uint32_t word_arg(napi_env env, napi_value value, const char* name) {
  double number = 0;
  check_conversion(napi_get_value_double(env, value, &number), env, value, "a number");
  if (!(number >= 0 && number <= UINT32_MAX && number == std::trunc(number))) {
    throw BridgeError(napi_invalid_arg, std::string("invalid bridge value for `") + name +
                                            "`: " + number_text(number) +
                                            " is not an integer from 0 to 4294967295");
  }
  return static_cast<uint32_t>(number);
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
  if (text.size() >= kExternalStringBytes && node_api_create_external_string_latin1 &&
      node_api_create_external_string_utf16) {
    if (ast::is_ascii(text)) {
      auto characters = std::make_unique<ExternalCharacters<char>>(text.size());
      std::memcpy(characters->units.get(), text.data(), text.size());
      string = external_string(env, std::move(characters), text.size(),
                               node_api_create_external_string_latin1);
    } else {
      auto characters = std::make_unique<ExternalCharacters<char16_t>>(text.size());
      const size_t length = ast::transcode_to_utf16(text, characters->units.get());
      string = external_string(env, std::move(characters), length,
                               node_api_create_external_string_utf16);
    }
    if (string) return string;
  }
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

std::span<std::byte> ResultBuffer::create_result_buffer(size_t size) {
  void* data = nullptr;
  check(napi_create_buffer(env_, size, &data, &buffer_), "");
  allocator::prefer_huge_pages(data, size);
  return {static_cast<std::byte*>(data), size};
}

}  // namespace zarn::bridge
