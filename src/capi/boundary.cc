/*
 * Turns C arguments into library values and makes the malloc result buffers that the host frees.
 */
#include "capi/boundary.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "json/reader.h"

namespace quillrank {

std::string copyText(const char* text) {
  if (text == nullptr) return std::string();
  return std::string(text);
}

std::optional<std::vector<std::string>> readTextList(const char* json) {
  std::optional<std::vector<std::string>> texts;
  if (!readJson(copyText(json), texts).ok()) return std::nullopt;
  // A JSON null leaves the optional empty; it becomes an empty list, so null reads as no texts.
  if (!texts) texts.emplace();
  return texts;
}

void checkResultLength(size_t length) {
  // With its NUL, a text of INT32_MAX bytes would need INT32_MAX + 1, past a 32-bit signed count.
  if (length >= static_cast<size_t>(INT32_MAX)) die("string too large");
}

char* resultBuffer(size_t length) {
  checkResultLength(length);
  char* buffer = static_cast<char*>(std::malloc(length + 1));
  if (buffer == nullptr) die("runtime: C malloc failed");
  buffer[length] = '\0';
  return buffer;
}

char* resultText(std::string_view text) {
  char* buffer = resultBuffer(text.size());
  // An empty text may have a null data pointer, so nothing is copied; the buffer holds only the
  // NUL.
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  return buffer;
}

}  // namespace quillrank
