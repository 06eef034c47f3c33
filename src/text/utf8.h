// UTF-8 decoding as the whole library reads text: a well-formed sequence
// (shortest form, no surrogate, at most U+10FFFF) yields its code point; any
// other byte yields U+FFFD on its own and reading resumes at the very next
// byte, so E2 82 41 reads as U+FFFD, U+FFFD, U+0041.
#pragma once

#include <cstdint>
#include <string>

namespace quillrank {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
  char32_t codePoint;
  // Bytes consumed: 1 to 4. An invalid byte gives U+FFFD with length 1.
  int length;
  // False when the byte did not begin a well-formed sequence.
  bool wellFormed;
};

// Decodes the code point that begins at `at`; `at` < `end`.
inline DecodedCodePoint decodeUtf8(const unsigned char* at, const unsigned char* end) {
  constexpr DecodedCodePoint kInvalid{kReplacementCharacter, 1, false};
  unsigned char lead = at[0];
  if (lead < 0x80) return {lead, 1, true};
  auto available = end - at;
  auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (available < 2 || !continuation(at[1])) return kInvalid;
    return {static_cast<char32_t>(((lead & 0x1F) << 6) | (at[1] & 0x3F)), 2, true};
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (available < 3) return kInvalid;
    // The second byte's range excludes overlong forms (E0) and surrogates (ED).
    unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    if (at[1] < low || at[1] > high || !continuation(at[2])) return kInvalid;
    return {static_cast<char32_t>(((lead & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F)), 3,
            true};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (available < 4) return kInvalid;
    // Excludes overlong forms (F0) and code points above U+10FFFF (F4).
    unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    if (at[1] < low || at[1] > high || !continuation(at[2]) || !continuation(at[3])) return kInvalid;
    return {static_cast<char32_t>(((lead & 0x07) << 18) | ((at[1] & 0x3F) << 12) |
                                  ((at[2] & 0x3F) << 6) | (at[3] & 0x3F)),
            4, true};
  }
  return kInvalid;
}

// Appends the UTF-8 encoding of a scalar value (at most U+10FFFF, no surrogate).
inline void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace quillrank
