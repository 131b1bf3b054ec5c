/*
 * Turns the C++ exception in flight into a JavaScript Error. The entry point hands the current
 * exception to a function that rethrows it to find its type, picks a status and a message, and
 * builds the Error from them. Nested exceptions take the same path recursively, giving a chain of
 * causes.
 */
#include "bridge/errors.h"

#include <exception>
#include <iterator>
#include <new>

#include "pipeline/call.h"

namespace zarn::bridge {
namespace {

constexpr const char* kStatusNames[] = {
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
};
// Ties the table's length to the last status, since status_name() indexes it by value; the order
// of the names is not checked.
static_assert(std::size(kStatusNames) == napi_no_external_buffers_allowed + 1);

const char* status_name(napi_status status) {
  return static_cast<size_t>(status) < std::size(kStatusNames) ? kStatusNames[status] : "Unknown";
}

// Null when not even that can be made.
napi_value create_error(napi_env env, napi_status status, const char* reason) {
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value error = nullptr;
  napi_create_string_utf8(env, status_name(status), NAPI_AUTO_LENGTH, &code);
  napi_create_string_utf8(env, reason, NAPI_AUTO_LENGTH, &message);
  napi_create_error(env, code, message, &error);
  return error;
}

// `exception` must not be null, as rethrowing a null pointer is undefined. The handlers run from
// specific to general: BridgeError is itself a std::exception, and a later place would lose its
// status and cause.
napi_value error_from(napi_env env, std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const BridgeError& failure) {
    napi_value error = create_error(env, failure.status, failure.what());
    // std::throw_with_nested throws a type derived from both BridgeError and
    // std::nested_exception, so the cast finds the inner exception there and yields null for a
    // plain BridgeError.
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&failure)) {
      napi_set_named_property(env, error, "cause", error_from(env, nested->nested_ptr()));
    }
    return error;
  } catch (const pipeline::InvalidArgument& misuse) {
    return create_error(env, napi_invalid_arg, misuse.what());
  } catch (const std::bad_alloc&) {
    return create_error(env, napi_generic_failure, "out of memory");
  } catch (const std::exception& failure) {
    return create_error(env, napi_generic_failure, failure.what());
  } catch (...) {
    return create_error(env, napi_generic_failure, "unknown failure");
  }
}

}  // namespace

// Call it from within a catch block, where std::current_exception() is not null. An exception
// already pending in JavaScript is kept, because it is the earlier failure and the C++ one may
// merely report it.
void throw_current_exception(napi_env env) noexcept {
  bool pending = false;
  napi_is_exception_pending(env, &pending);
  if (!pending) napi_throw(env, error_from(env, std::current_exception()));
}

}  // namespace zarn::bridge
