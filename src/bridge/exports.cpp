// The functions and enum objects that JavaScript sees.

#include "bridge/exports.h"

#include <exception>
#include <vector>

#include "bridge/values.h"
#include "pipeline/generate.h"
#include "pipeline/parse.h"
#include "pipeline/paths.h"
#include "pipeline/transform.h"

namespace zarn::bridge {
namespace {

// The bytes are borrowed from the JavaScript Buffer, so the result must not outlive the call.
// Braces evaluate in order: a bad Buffer is reported before a bad length.
pipeline::SourceArgument source_argument(napi_env env, napi_value bytes, napi_value utf16_length) {
  return {buffer_bytes(env, bytes, "source"), u32_arg(env, utf16_length)};
}

// The callback holds `result` by reference, so the ResultBuffer has to outlive it. It lets the
// pipeline ask for the output Buffer once it knows the size, and write straight into it.
pipeline::ResultAllocator allocator_for(ResultBuffer& result) {
  return [&result](uint32_t size) { return result.create_result_buffer(size); };
}

napi_value transform_sync(napi_env env, napi_callback_info info) {
  const auto [bytes, utf16_length, options] = fetch_arguments<3>(env, info);
  const pipeline::SourceArgument source = source_argument(env, bytes, utf16_length);
  ResultBuffer result(env);
  const auto code = pipeline::transform_sync(source, buffer_bytes(env, options, "options"),
                                             allocator_for(result));
  // Code that comes back directly becomes a JavaScript string; otherwise the answer is the Buffer
  // made through the allocator.
  return code ? string_to_js(env, code->view()) : result.value();
}

napi_value parse_sync(napi_env env, napi_callback_info info) {
  const auto [bytes, utf16_length, options] = fetch_arguments<3>(env, info);
  const pipeline::SourceArgument source = source_argument(env, bytes, utf16_length);
  ResultBuffer result(env);
  // Options are a number here, not a Buffer, and are converted leniently: 1.5 reads as 1, where
  // generate_sync() throws.
  pipeline::parse_sync(source, u32_arg(env, options), allocator_for(result));
  return result.value();
}

napi_value generate_sync(napi_env env, napi_callback_info info) {
  const auto arguments = fetch_arguments<7>(env, info);
  // The sections are views into six separate Buffers, valid for this call. The quoted names appear
  // in the error when an argument is not a Buffer.
  const pipeline::AstSections sections{
      .header = buffer_bytes(env, arguments[0], "header"),
      .spans = buffer_bytes(env, arguments[1], "spans"),
      .kinds = buffer_bytes(env, arguments[2], "kinds"),
      .payloads = buffer_bytes(env, arguments[3], "payloads"),
      .extra_data = buffer_bytes(env, arguments[4], "extra"),
      .text = buffer_bytes(env, arguments[5], "text"),
  };
  const uint32_t options = word_arg(env, arguments[6], "options");
  // The generated result is a temporary that lives to the end of this statement, long enough for
  // string_to_js() to read its view.
  return string_to_js(env, pipeline::generate_sync(sections, options).view());
}

// Taking the classifier as a template argument gives each one a plain function of its own, which
// is what a napi_callback has to be.
template <auto classify>
napi_value classify_path(napi_env env, napi_callback_info info) {
  const auto [path] = fetch_arguments<1>(env, info);
  return string_to_js(env, ast::text_of(classify(js_string_arg(env, path))));
}

// Wraps a body so that its exceptions become JavaScript ones and do not unwind into Node.js. The
// functions above throw freely, so a new one belongs in kExports through this wrapper, not
// directly.
template <napi_callback body>
napi_value entry_point(napi_env env, napi_callback_info info) noexcept {
  return guarded(env, [=] { return body(env, info); });
}

// A function, or else an enum object.
struct Export {
  // Serves both as the property on the exports object and as the name of the function itself.
  const char* name;
  // Decides the kind of export: when it is null, register_export() builds an enum object from
  // `members`.
  napi_callback function = nullptr;
  // What a failure to register the function calls it.
  const char* implementation = nullptr;
  std::span<const ast::EnumMember> members{};
};

// In the order of the properties on the exports object.
constexpr Export kExports[] = {
    {"transformSync", entry_point<transform_sync>, "transform_sync"},
    {"parseSync", entry_point<parse_sync>, "parse_sync"},
    {"sourceTypeFromPath", entry_point<classify_path<pipeline::source_type_from_path>>,
     "__zarn_bridge_napi_source_type_from_path"},
    {"langFromPath", entry_point<classify_path<pipeline::lang_from_path>>,
     "__zarn_bridge_napi_lang_from_path"},
    {"generateSync", entry_point<generate_sync>, "__zarn_bridge_napi_generate_sync"},
    {.name = "CommentMode", .members = ast::kCommentModeMembers},
    {.name = "Lang", .members = ast::kLangMembers},
    {.name = "SourceType", .members = ast::kSourceTypeMembers},
};

napi_value create_function(napi_env env, const Export& entry) {
  napi_value function = nullptr;
  const napi_status status =
      napi_create_function(env, entry.name, NAPI_AUTO_LENGTH, entry.function, nullptr, &function);
  if (status == napi_ok) return function;
  // Thrown by hand rather than through check(), so that the message is put together only on
  // failure.
  throw BridgeError(status,
                    std::string("Failed to register function `") + entry.implementation + "`");
}

napi_value create_enum_object(napi_env env, std::span<const ast::EnumMember> members) {
  std::vector<napi_property_descriptor> properties;
  for (const ast::EnumMember& member : members) {
    // The empty slots are the symbol name, method, getter, setter and data of the descriptor. With
    // napi_default_jsproperty the property is writable, enumerable and configurable, like one made
    // by assignment.
    properties.push_back({member.name, nullptr, nullptr, nullptr, nullptr,
                          string_to_js(env, member.value), napi_default_jsproperty, nullptr});
  }
  napi_value object = nullptr;
  check(napi_create_object(env, &object), "Failed to create object");
  check(napi_define_properties(env, object, properties.size(), properties.data()),
        "Failed to define properties");
  return object;
}

void register_export(napi_env env, napi_value exports, const Export& entry) {
  try {
    napi_value value =
        entry.function ? create_function(env, entry) : create_enum_object(env, entry.members);
    check(napi_set_named_property(env, exports, entry.name, value), "Failed to set property");
  } catch (const BridgeError& cause) {
    // Must stay inside the handler, where the current exception is captured as the nested one. If
    // creating the object for `Lang` fails, JavaScript sees "Failed to register export `Lang`"
    // with "Failed to create object" as its cause, both under the same status.
    std::throw_with_nested(
        BridgeError(cause.status, std::string("Failed to register export `") + entry.name + "`"));
  }
}

}  // namespace

napi_value register_exports(napi_env env, napi_value exports) noexcept {
  return guarded(env, [=] {
    // The first failure ends the loop; exports set before it stay on the object, but the caller
    // gets null and a pending exception.
    for (const Export& entry : kExports) register_export(env, exports, entry);
    return exports;
  });
}

}  // namespace zarn::bridge
