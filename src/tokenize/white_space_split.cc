#include "tokenize/white_space_split.h"

#include <array>
#include <cstddef>

#include "tokenize/ascii.h"
#include "tokenize/code_points.h"
#include "tokenize/unicode_tables.h"

namespace quillrank {
namespace {

// White_Space below U+0080: tab, line feed, line tabulation, form feed,
// carriage return and space.
constexpr std::array<bool, 128> kAsciiWhiteSpace = [] {
  std::array<bool, 128> table{};
  for (char byte : std::string_view("\t\n\v\f\r ")) table[static_cast<unsigned char>(byte)] = true;
  return table;
}();

bool isAsciiWhiteSpace(char byte) { return kAsciiWhiteSpace[static_cast<unsigned char>(byte)]; }

// Bytes that begin a field: not white space, and first or after white space.
// Branch-free, so the compiler can vectorise the count.
std::size_t countAsciiFields(std::string_view text) {
  std::size_t count = 0;
  bool previousWhite = true;
  for (char byte : text) {
    bool white = isAsciiWhiteSpace(byte);
    count += previousWhite & !white;
    previousWhite = white;
  }
  return count;
}

// Calls addField(field) for every field; `readWhite(offset)` gives whether the
// code point at `offset` is white space and its byte length.
template <class ReadWhite, class AddField>
void forEachField(std::string_view text, ReadWhite readWhite, AddField addField) {
  constexpr std::size_t kNoField = std::string_view::npos;
  std::size_t fieldStart = kNoField;
  std::size_t i = 0;
  while (i < text.size()) {
    auto [white, length] = readWhite(i);
    if (white && fieldStart != kNoField) {
      addField(text.substr(fieldStart, i - fieldStart));
      fieldStart = kNoField;
    } else if (!white && fieldStart == kNoField) {
      fieldStart = i;
    }
    i += length;
  }
  if (fieldStart != kNoField) addField(text.substr(fieldStart));
}

struct WhiteRead {
  bool white;
  int length;
};

}  // namespace

std::vector<std::string_view> splitWhiteSpace(std::string_view text) {
  return ascii::isAscii(text) ? splitAsciiWhiteSpace(text) : splitGeneralWhiteSpace(text);
}

std::vector<std::string_view> splitAsciiWhiteSpace(std::string_view text) {
  std::vector<std::string_view> fields;
  fields.reserve(countAsciiFields(text));
  forEachField(
      text, [&](std::size_t offset) { return WhiteRead{isAsciiWhiteSpace(text[offset]), 1}; },
      [&](std::string_view field) { fields.push_back(field); });
  return fields;
}

std::vector<std::string_view> splitGeneralWhiteSpace(std::string_view text) {
  std::vector<std::string_view> fields;
  forEachField(
      text,
      [&](std::size_t offset) {
        DecodedCodePoint decoded = codePointAt(text, offset);
        return WhiteRead{unicode::isWhiteSpace(decoded.codePoint), decoded.length};
      },
      [&](std::string_view field) { fields.push_back(field); });
  return fields;
}

}  // namespace quillrank
