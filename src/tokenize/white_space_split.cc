#include "tokenize/white_space_split.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "text/byte_words.h"
#include "text/unicode_tables.h"
#include "tokenize/code_points.h"

namespace quillrank {
namespace {

using byte_words::Word;

constexpr std::size_t kWordBytes = sizeof(Word);
constexpr int kLastByteShift = 8 * (kWordBytes - 1);

// White_Space below U+0080: tab, line feed, line tabulation, form feed and
// carriage return (0x09 to 0x0D), and space.
Word whiteSpaceBytes(Word word) {
  return byte_words::bytesInRange(word, 0x09, 0x0D) | byte_words::bytesInRange(word, ' ', ' ');
}

// The word at `at`, of which only `size` bytes lie in the text: the rest
// reads as spaces, which begin no field.
Word loadPadded(const char* at, std::size_t size) {
  char padded[kWordBytes];
  std::memset(padded, ' ', kWordBytes);
  std::memcpy(padded, at, size);
  return byte_words::loadLittleEndian<Word>(padded);
}

// Walks ASCII text a word at a time, with no branch per byte: calls
// onWord(offset, white, whiteBefore), where `white` marks the white-space
// bytes of the word at `offset` and `whiteBefore` those whose preceding byte
// is white space (the text reads as preceded by white space). A field begins
// at each byte marked in whiteBefore but not in white, and ends at each byte
// marked in white but not in whiteBefore.
template <class OnWord>
void forEachAsciiWord(std::string_view text, OnWord onWord) {
  Word previousWhite = byte_words::kHighBits<Word>;
  for (std::size_t offset = 0; offset < text.size(); offset += kWordBytes) {
    std::size_t remaining = text.size() - offset;
    Word word = remaining >= kWordBytes ? byte_words::loadLittleEndian<Word>(text.data() + offset)
                                        : loadPadded(text.data() + offset, remaining);
    Word white = whiteSpaceBytes(word);
    onWord(offset, white, (white << 8) | (previousWhite >> kLastByteShift));
    previousWhite = white;
  }
}

// The byte of a word marked by the lowest bit of `mask`.
std::size_t firstMarkedByte(Word mask) {
  return static_cast<std::size_t>(byte_words::bytesBeforeFirstNonZero(mask));
}

}  // namespace

std::vector<std::string_view> splitWhiteSpace(std::string_view text) {
  return byte_words::isAscii(text) ? splitAsciiWhiteSpace(text) : splitGeneralWhiteSpace(text);
}

std::vector<std::string_view> splitAsciiWhiteSpace(std::string_view text) {
  std::size_t count = 0;
  forEachAsciiWord(text, [&](std::size_t, Word white, Word whiteBefore) {
    count += byte_words::countMarkedBytes(whiteBefore & ~white & byte_words::kHighBits<Word>);
  });
  std::vector<std::string_view> fields(count);
  std::string_view* field = fields.data();
  const char* fieldStart = text.data();
  bool inField = false;
  forEachAsciiWord(text, [&](std::size_t offset, Word white, Word whiteBefore) {
    // Field starts and ends alternate, so every change is the other one.
    for (Word changes = white ^ whiteBefore; changes != 0; changes &= changes - 1) {
      const char* at = text.data() + offset + firstMarkedByte(changes);
      if (inField) *field++ = std::string_view(fieldStart, at - fieldStart);
      fieldStart = at;
      inField = !inField;
    }
  });
  if (inField) *field = std::string_view(fieldStart, text.data() + text.size() - fieldStart);
  return fields;
}

std::vector<std::string_view> splitGeneralWhiteSpace(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t fieldStart = 0;
  bool inField = false;
  for (std::size_t i = 0; i < text.size();) {
    DecodedCodePoint decoded = codePointAt(text, i);
    bool white = unicode::isWhiteSpace(decoded.codePoint);
    if (white && inField) fields.push_back(text.substr(fieldStart, i - fieldStart));
    if (!white && !inField) fieldStart = i;
    inField = !white;
    i += decoded.length;
  }
  if (inField) fields.push_back(text.substr(fieldStart));
  return fields;
}

}  // namespace quillrank
