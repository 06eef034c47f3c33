// What every exported function shares at the C boundary: the shape of a call
// (start-up wait, handle lookup, the fixed failure value for an unknown
// handle, no exception escaping into the host), reading C text arguments and
// making result texts the host releases with free().
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/fatal.h"
#include "capi/registry.h"
#include "capi/startup.h"

#define QR_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillrank {

// The library's own copy of a C text argument: the bytes before the first NUL;
// NULL reads as the empty text. No encoding check is made.
std::string copyText(const char* text);

// A C text argument read as a JSON list of texts, as the queries of a batch
// and the tokens of a match are given: null reads as no texts; nothing when
// the text is not such a list.
std::optional<std::vector<std::string>> readTextList(const char* json);

// A new malloc buffer for a result text of `length` bytes, to be filled by
// the caller: length + 1 bytes, the last one already the NUL; ownership
// passes to the caller. Stops the process as resultText does.
char* resultBuffer(size_t length);

// A new malloc buffer of exactly text.size() + 1 bytes holding the text and a
// NUL; ownership passes to the caller. Stops the process when the length plus
// its NUL does not fit a 32-bit signed count or malloc fails.
char* resultText(std::string_view text);

// Stops the process when a result text of `length` bytes plus its NUL does
// not fit a 32-bit signed count.
void checkResultLength(size_t length);

// A fixed failure text: a new buffer each time it is returned, so that the
// host may free every result.
struct FixedText {
  std::string_view text;
};

// The fixed failure value of the exports that return a JSON list.
inline constexpr FixedText kEmptyList{"[]"};

// The fixed failure value of an export: a scalar or NULL as it is, a fixed
// text as a new buffer, or what a function makes.
template <class Failure>
auto failureValue(const Failure& failure) {
  if constexpr (std::same_as<Failure, FixedText>) {
    return resultText(failure.text);
  } else if constexpr (std::invocable<const Failure&>) {
    return failure();
  } else {
    return failure;
  }
}

// Runs an export's body once start-up is complete; an exception that escapes
// it stops the process rather than unwinding into the host.
template <class Body>
auto exportCall(Body body) {
  return stopOnException([&] {
    waitForInit();
    return body();
  });
}

// The shape of an export on one registered object: the start-up wait, the
// lookup of the handle in the table of its kind (handleMutex held for the
// lookup only), the fixed failure value for an unknown handle, before any
// other argument is read; else body(object).
template <class Object, class Failure, class Body>
auto withObject(Object* (*lookup)(long long), long long handle, const Failure& failure, Body body) {
  return exportCall([&]() -> std::invoke_result_t<Body&, Object&> {
    Object* object = lookup(handle);
    if (object == nullptr) return failureValue(failure);
    return body(*object);
  });
}

template <class Failure, class Body>
auto withIndex(long long handle, const Failure& failure, Body body) {
  return withObject(lookupIndex, handle, failure, body);
}

template <class Failure, class Body>
auto withTokenizer(long long handle, const Failure& failure, Body body) {
  return withObject(lookupTokenizer, handle, failure, body);
}

// The same on an index and a smart tokenizer, each looked up on its own: the
// registry lock is never held across both.
template <class Failure, class Body>
auto withIndexAndTokenizer(long long indexHandle, long long tokenizerHandle, const Failure& failure,
                           Body body) {
  return withIndex(indexHandle, failure, [&](Index& index) {
    return withTokenizer(tokenizerHandle, failure,
                         [&](SmartTokenizer& tokenizer) { return body(index, tokenizer); });
  });
}

}  // namespace quillrank
