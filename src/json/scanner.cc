// The string decoding and the value skipping of JsonScanner.
#include "json/scanner.h"

#include <array>

#include "text/utf8.h"

namespace quillrank {
namespace {

// Bytes copied as they are without a second look: ASCII from 0x20 but the
// quotation mark and the backslash. A checked string holds no byte below 0x20.
constexpr auto kPlainAscii = json_bytes::tableOf(
    [](std::size_t byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; });

// The byte that each one-letter escape stands for: the quotation mark, the
// backslash and the solidus stand for themselves.
constexpr auto kEscapedByte = [] {
  std::array<char, 256> table{};
  for (char letter : {'"', '\\', '/'}) table[static_cast<unsigned char>(letter)] = letter;
  table['b'] = '\b';
  table['f'] = '\f';
  table['n'] = '\n';
  table['r'] = '\r';
  table['t'] = '\t';
  return table;
}();

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;

char32_t hexValue(unsigned char digit) {
  if (digit <= '9') return digit - '0';
  return (digit | 0x20) - 'a' + 10;
}

char32_t readHex4(const unsigned char* digits) {
  return hexValue(digits[0]) << 12 | hexValue(digits[1]) << 8 | hexValue(digits[2]) << 4 |
         hexValue(digits[3]);
}

bool isHighSurrogate(char32_t unit) {
  return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}
bool isLowSurrogate(char32_t unit) {
  return unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast;
}

}  // namespace

std::string_view JsonScanner::readKey() {
  // Keys are nearly always plain ASCII: then the text itself is the key.
  const unsigned char* start = at_ + 1;
  const unsigned char* stop = start;
  while (kPlainAscii[*stop]) ++stop;
  std::string_view key;
  if (*stop == '"') {
    key = {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
    at_ = stop + 1;
  } else {
    keyBuffer_.clear();
    appendDecoded(keyBuffer_);
    key = keyBuffer_;
  }
  skipWhitespace();
  ++at_;  // the colon
  skipWhitespace();
  return key;
}

void JsonScanner::readText(std::string& out) {
  out.clear();
  appendDecoded(out);
}

void JsonScanner::appendDecoded(std::string& out) {
  const unsigned char* at = at_ + 1;
  // Bytes that need no change are appended a run at a time.
  const unsigned char* run = at;
  for (;;) {
    at = json_bytes::skipPlainStringBytes<true>(at, end_);
    unsigned char byte = *at;
    if (kPlainAscii[byte]) {
      ++at;
      continue;
    }
    if (byte >= 0x80) {
      // The closing quotation mark ends any sequence before end_.
      DecodedCodePoint decoded = decodeUtf8(at, end_);
      if (decoded.wellFormed) {
        at += decoded.length;
        continue;
      }
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at - run));
    if (byte == '"') {
      at_ = at + 1;
      return;
    }
    if (byte == '\\') {
      at = appendEscape(out, at);
    } else {
      appendUtf8(out, kReplacementCharacter);
      ++at;
    }
    run = at;
  }
}

const unsigned char* JsonScanner::appendEscape(std::string& out, const unsigned char* escape) {
  if (escape[1] != 'u') {
    out.push_back(kEscapedByte[escape[1]]);
    return escape + 2;
  }
  char32_t unit = readHex4(escape + 2);
  const unsigned char* after = escape + 6;
  if (isHighSurrogate(unit) && after[0] == '\\' && after[1] == 'u') {
    char32_t low = readHex4(after + 2);
    if (isLowSurrogate(low)) {
      appendUtf8(out, 0x10000 + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
      return after + 6;
    }
  }
  // A surrogate that is not the first half of a pair stands alone; an escape
  // after it is read on its own.
  bool surrogate = unit >= kHighSurrogateFirst && unit <= kLowSurrogateLast;
  appendUtf8(out, surrogate ? kReplacementCharacter : unit);
  return after;
}

const unsigned char* JsonScanner::stringEnd(const unsigned char* from) {
  const unsigned char* at = from + 1;
  while (*at != '"') at += *at == '\\' ? 2 : 1;
  return at + 1;
}

void JsonScanner::skipValue() {
  std::size_t depth = 0;
  do {
    switch (*at_) {
      case '"':
        at_ = stringEnd(at_);
        break;
      case '[':
      case '{':
        ++depth;
        ++at_;
        break;
      case ']':
      case '}':
        --depth;
        ++at_;
        break;
      case 't':
      case 'f':
        readBool();
        break;
      case 'n':
        skipNull();
        break;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        readNumberLiteral();
        break;
      default:  // white space, commas and colons between the items of a container
        ++at_;
    }
  } while (depth > 0);
}

}  // namespace quillrank
