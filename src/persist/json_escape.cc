#include "persist/json_escape.h"

#include <array>

#include "tokenize/utf8.h"

namespace quillrank {
namespace {

// What the string rule does with a byte seen on its own.
enum class ByteClass : unsigned char {
  kCopy,       // copied as part of a run
  kShortForm,  // a backslash and one letter
  kHex,        // \u00 and two hexadecimal digits
  kMultiByte,  // 0x80 and up: depends on the sequence it begins
};

struct ByteRule {
  ByteClass byteClass;
  char letter;  // for kShortForm
};

constexpr std::array<ByteRule, 256> makeByteRules() {
  std::array<ByteRule, 256> rules{};
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20) {
      rules[byte] = {ByteClass::kHex, 0};
    } else if (byte >= 0x80) {
      rules[byte] = {ByteClass::kMultiByte, 0};
    } else {
      rules[byte] = {ByteClass::kCopy, 0};
    }
  }
  rules['"'] = {ByteClass::kShortForm, '"'};
  rules['\\'] = {ByteClass::kShortForm, '\\'};
  rules['\b'] = {ByteClass::kShortForm, 'b'};
  rules['\f'] = {ByteClass::kShortForm, 'f'};
  rules['\n'] = {ByteClass::kShortForm, 'n'};
  rules['\r'] = {ByteClass::kShortForm, 'r'};
  rules['\t'] = {ByteClass::kShortForm, 't'};
  rules['<'] = {ByteClass::kHex, 0};
  rules['>'] = {ByteClass::kHex, 0};
  rules['&'] = {ByteClass::kHex, 0};
  return rules;
}

constexpr std::array<ByteRule, 256> kByteRules = makeByteRules();

void appendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  char escape[6] = {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  out.append(escape, sizeof escape);
}

// The replacement text of a multi-byte sequence, or empty when the sequence
// is copied as it is.
std::string_view multiByteEscape(const DecodedCodePoint& decoded) {
  if (!decoded.wellFormed) return "\\ufffd";
  if (decoded.codePoint == 0x2028) return "\\u2028";
  if (decoded.codePoint == 0x2029) return "\\u2029";
  return {};
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const auto* runStart = begin;
  const auto* at = begin;
  auto flushRun = [&] { out.append(reinterpret_cast<const char*>(runStart), at - runStart); };
  while (at < end) {
    ByteRule rule = kByteRules[*at];
    switch (rule.byteClass) {
      case ByteClass::kCopy:
        ++at;
        continue;
      case ByteClass::kShortForm:
        flushRun();
        out.push_back('\\');
        out.push_back(rule.letter);
        ++at;
        break;
      case ByteClass::kHex:
        flushRun();
        appendHexEscape(out, *at);
        ++at;
        break;
      case ByteClass::kMultiByte: {
        DecodedCodePoint decoded = decodeUtf8(at, end);
        std::string_view escape = multiByteEscape(decoded);
        if (escape.empty()) {
          at += decoded.length;
          continue;
        }
        flushRun();
        out.append(escape);
        at += decoded.length;
        break;
      }
    }
    runStart = at;
  }
  flushRun();
  out.push_back('"');
}

}  // namespace quillrank
