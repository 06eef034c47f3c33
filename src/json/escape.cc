#include "json/escape.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "json/bytes.h"
#include "text/byte_words.h"
#include "text/utf8.h"

namespace quillrank {
namespace {

// Words are loaded as they lie in memory, stored back whole and searched by
// the place of a byte in them: the byte order of x86-64 and ARM.
static_assert(std::endian::native == std::endian::little);

// What the string rule does with a byte seen on its own: kCopy, kHex (\u00
// and two hexadecimal digits), kMultiByte (0x80 and up: depends on the
// sequence it begins), or the letter that follows the backslash.
constexpr char kCopy = 0;
constexpr char kHex = 1;
constexpr char kMultiByte = 2;

constexpr std::array<char, 256> makeByteRules() {
  std::array<char, 256> rules{};
  for (int byte = 0; byte < 0x20; ++byte) rules[byte] = kHex;
  for (int byte = 0x80; byte < 0x100; ++byte) rules[byte] = kMultiByte;
  rules['"'] = '"';
  rules['\\'] = '\\';
  rules['\b'] = 'b';
  rules['\f'] = 'f';
  rules['\n'] = 'n';
  rules['\r'] = 'r';
  rules['\t'] = 't';
  rules['<'] = kHex;
  rules['>'] = kHex;
  rules['&'] = kHex;
  return rules;
}

constexpr std::array<char, 256> kByteRules = makeByteRules();

char* writeHexEscape(char* out, unsigned char byte) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::memcpy(out, "\\u00", 4);
  out[4] = kHexDigits[byte >> 4];
  out[5] = kHexDigits[byte & 0xF];
  return out + 6;
}

char* writeSixBytes(char* out, const char (&escape)[7]) {
  std::memcpy(out, escape, 6);
  return out + 6;
}

// The `size` (< 8) bytes at `at` as a word whose other bytes are zero, read
// in at most two overlapping loads that stay within them.
uint64_t loadShort(const unsigned char* at, std::size_t size) {
  if (size >= 4) {
    uint32_t low, high;
    std::memcpy(&low, at, 4);
    std::memcpy(&high, at + size - 4, 4);
    return low | (uint64_t{high} << (8 * (size - 4)));
  }
  if (size >= 2) {
    uint16_t low, high;
    std::memcpy(&low, at, 2);
    std::memcpy(&high, at + size - 2, 2);
    return low | (uint64_t{high} << (8 * (size - 2)));
  }
  return size == 1 ? at[0] : 0;
}

// The `remaining` (< 8) bytes at `at` as a word whose other bytes are zero:
// the word that ends at `stop` when the text holds eight bytes before it.
uint64_t loadTail(const unsigned char* begin, const unsigned char* at, std::size_t remaining) {
  using namespace json_bytes;
  if (at + remaining - begin >= 8)
    return byte_words::load<Word>(at + remaining - 8) >> (8 * (8 - remaining));
  return loadShort(at, remaining);
}

// The high bit of each byte of `word` that the string rule changes, exact
// for the first such byte (a borrow may mark some after it). The quotation
// mark and "&" differ only in bit 2, "<" and ">" only in bit 1, so one test
// finds either of a pair.
uint64_t specialBytes(uint64_t word) {
  using namespace json_bytes;
  auto zeroBytes = [](uint64_t bytes) { return (bytes - kOnes) & ~bytes; };
  // Control bytes and bytes from 0x80 on.
  uint64_t special = (word - kOnes * 0x20) | word;
  special |= zeroBytes((word ^ (kOnes * '"')) & (kOnes * 0xFB));
  special |= zeroBytes((word ^ (kOnes * '<')) & (kOnes * 0xFD));
  special |= zeroBytes(word ^ (kOnes * '\\'));
  return special & kHighBits;
}

// Copies a text of at most 16 bytes that the string rule leaves as it is, in
// whole words, which may write up to 16 bytes; false, and nothing written,
// when some byte needs the rule. Most terms and every key are that short.
bool copyShortPlainText(char* out, const unsigned char* text, std::size_t size) {
  using namespace json_bytes;
  uint64_t first = size >= 8 ? byte_words::load<Word>(text) : loadShort(text, size);
  uint64_t second = size > 8 ? byte_words::load<Word>(text + size - 8) : 0;
  uint64_t firstBytes = size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1;
  if (((specialBytes(first) & firstBytes) | (size > 8 ? specialBytes(second) : 0)) != 0) {
    return false;
  }
  std::memcpy(out, &first, 8);
  if (size > 8) std::memcpy(out + size - 8, &second, 8);
  return true;
}

}  // namespace

EscapedPiece escapeJsonText(char* out, std::string_view text, std::size_t limit) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const auto* stop = begin + std::min(limit, text.size());
  const auto* at = begin;
  if (text.size() <= 16 && limit >= text.size() && copyShortPlainText(out, begin, text.size())) {
    return {text.size(), out + text.size()};
  }
  while (at < stop) {
    // Eight bytes at a time (the last few read as one word padded with zero
    // bytes, which count as special): the word is stored whole, and the
    // writing goes on after its plain bytes. The room for six bytes per byte
    // consumed always holds the eight.
    std::size_t remaining = static_cast<std::size_t>(stop - at);
    uint64_t word =
        remaining >= 8 ? byte_words::load<json_bytes::Word>(at) : loadTail(begin, at, remaining);
    std::memcpy(out, &word, sizeof word);
    std::size_t plain =
        std::min<std::size_t>(byte_words::bytesBeforeFirstNonZero(specialBytes(word)), remaining);
    out += plain;
    at += plain;
    if (plain == 8) continue;
    if (at == stop) break;
    char rule = kByteRules[*at];
    if (rule == kCopy) {
      *out++ = static_cast<char>(*at++);
    } else if (rule == kHex) {
      out = writeHexEscape(out, *at++);
    } else if (rule != kMultiByte) {
      *out++ = '\\';
      *out++ = rule;
      ++at;
    } else {
      DecodedCodePoint decoded = decodeUtf8(at, end);
      if (!decoded.wellFormed) {
        out = writeSixBytes(out, "\\ufffd");
      } else if (decoded.codePoint == 0x2028) {
        out = writeSixBytes(out, "\\u2028");
      } else if (decoded.codePoint == 0x2029) {
        out = writeSixBytes(out, "\\u2029");
      } else {
        std::memcpy(out, at, decoded.length);
        out += decoded.length;
      }
      at += decoded.length;
    }
  }
  return {static_cast<std::size_t>(at - begin), out};
}

}  // namespace quillrank
