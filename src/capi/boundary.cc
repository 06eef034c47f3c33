#include "capi/boundary.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillrank {

std::string copyText(const char* text) {
  if (text == nullptr) return std::string();
  return std::string(text);
}

char* resultText(std::string_view text) {
  if (text.size() >= static_cast<size_t>(INT32_MAX)) die("string too large");
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  if (buffer == nullptr) die("runtime: C malloc failed");
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

char* jsonResult(const Result<std::string>& json) {
  return resultText(json.ok() ? std::string_view(json.value()) : std::string_view());
}

}  // namespace quillrank
