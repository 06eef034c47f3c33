#include "capi/boundary.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillrank {

std::string copyText(const char* text) {
  if (text == nullptr) return std::string();
  return std::string(text);
}

namespace {

// A result text's length plus its NUL must fit a 32-bit signed count.
void checkResultLength(size_t length) {
  if (length >= static_cast<size_t>(INT32_MAX)) die("string too large");
}

}  // namespace

char* resultBuffer(size_t length) {
  checkResultLength(length);
  char* buffer = static_cast<char*>(std::malloc(length + 1));
  if (buffer == nullptr) die("runtime: C malloc failed");
  buffer[length] = '\0';
  return buffer;
}

char* resultText(std::string_view text) {
  char* buffer = resultBuffer(text.size());
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  return buffer;
}

char* jsonResult(JsonWriter&& writer) {
  Result<MallocText> text = std::move(writer).finishAsMallocText();
  if (!text.ok()) return resultText("");
  checkResultLength(text.value().size);
  return text.value().bytes;
}

}  // namespace quillrank
