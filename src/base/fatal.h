// Stopping the process: what the library does when memory runs out or a
// result cannot be made, since no failure of that kind may reach the host as
// anything but a diagnostic.
#pragma once

#include <new>

namespace quillrank {

// Writes "<text>\n" to standard error and stops the process abnormally.
[[noreturn]] void die(const char* text) noexcept;

// Runs `body`; an exception escaping it (out of memory above all) stops the
// process with a diagnostic instead of unwinding into the host or a thread.
template <class Body>
auto stopOnException(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    die("runtime: out of memory");
  } catch (...) {
    die("runtime: unexpected exception");
  }
}

}  // namespace quillrank
