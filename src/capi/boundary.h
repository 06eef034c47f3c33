// What every exported function shares at the C boundary: reading a C text
// argument, making a result text the host releases with free(), and the one
// place where exceptions stop.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#define QR_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillrank {

// Writes "<text>\n" to standard error and stops the process abnormally.
[[noreturn]] void die(const char* text) noexcept;

// The library's own copy of a C text argument: the bytes before the first NUL;
// NULL reads as the empty text. No encoding check is made.
std::string copyText(const char* text);

// A new malloc buffer of exactly text.size() + 1 bytes holding the text and a
// NUL; ownership passes to the caller. Stops the process when the length plus
// its NUL does not fit a 32-bit signed count or malloc fails.
char* resultText(std::string_view text);

// Runs one export's body; out-of-memory and any other exception stop the
// process with a diagnostic instead of crossing into the host.
template <class Body>
auto atBoundary(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    die("runtime: out of memory");
  } catch (...) {
    die("runtime: unexpected exception");
  }
}

}  // namespace quillrank
