// What every exported function shares at the C boundary: reading a C text
// argument and making a result text the host releases with free(). Every
// export runs its body through stopOnException (base/fatal.h), so no
// exception ever crosses into the host.
#pragma once

#include <string>
#include <string_view>

#include "base/fatal.h"
#include "base/status.h"
#include "persist/json_write.h"
#include "persist/json_writer.h"

#define QR_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillrank {

// The library's own copy of a C text argument: the bytes before the first NUL;
// NULL reads as the empty text. No encoding check is made.
std::string copyText(const char* text);

// A new malloc buffer for a result text of `length` bytes, to be filled by
// the caller: length + 1 bytes, the last one already the NUL; ownership
// passes to the caller. Stops the process as resultText does.
char* resultBuffer(size_t length);

// A new malloc buffer of exactly text.size() + 1 bytes holding the text and a
// NUL; ownership passes to the caller. Stops the process when the length plus
// its NUL does not fit a 32-bit signed count or malloc fails.
char* resultText(std::string_view text);

// The result text of what a writer wrote, handed over without a copy; the
// empty text when it could not be written (a NaN or infinite number in it).
char* jsonResult(JsonWriter&& writer);

// The result text of a value written as compact JSON, as jsonResult.
template <class T>
char* compactJsonResult(const T& value) {
  JsonWriter writer = JsonWriter::compact();
  writeValue(writer, value);
  return jsonResult(std::move(writer));
}

}  // namespace quillrank
