#include "base/fatal.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace quillrank {

void die(const char* text) noexcept {
  // write(2) rather than stdio: nothing here may allocate or throw.
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
  written = ::write(STDERR_FILENO, "\n", 1);
  std::abort();
}

}  // namespace quillrank
