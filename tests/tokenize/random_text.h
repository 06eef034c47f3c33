// Seeded random texts for holding two ways of doing one thing against each
// other.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace quillrank::tests {

// ASCII bytes of every value, with A to Z and white space common.
inline std::string randomAsciiText(std::mt19937& random) {
  static constexpr std::string_view kCommon = "ABCXYZabcxyz09 \t\n.,'-";
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> anyByte(0, 0x7F);
  std::uniform_int_distribution<size_t> common(0, kCommon.size() - 1);
  std::string text;
  for (int n = length(random); n > 0; --n) {
    text += random() % 2 ? static_cast<char>(anyByte(random)) : kCommon[common(random)];
  }
  return text;
}

// Valid and invalid UTF-8 mixed: white space of every width, letters whose
// lower case has another length, marks, and broken sequences.
inline std::string randomUtf8Text(std::mt19937& random) {
  static constexpr std::string_view kParts[] = {
      // ASCII
      "a", "Z", " ", "\t", "-", ".", "7",
      // letters: é, É, U+0130, KELVIN SIGN, capital sigma, U+023A, CJK, Deseret
      "\u00E9", "\u00C9", "\u0130", "\u212A", "\u03A3", "\u023A", "\u4E2D", "\U00010400",
      // white space; then U+200B, a combining mark, an emoji, an Arabic-Indic digit, U+FFFD
      "\u00A0", "\u2028", "\u3000", "\u0085", "\u200B", "\u0301", "\U0001F600", "\u0663", "\uFFFD",
      // broken: stray bytes, truncated, surrogate, above U+10FFFF, overlong
      "\xFF", "\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xC0\xAF"};
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<size_t> part(0, std::size(kParts) - 1);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kParts[part(random)];
  return text;
}

}  // namespace quillrank::tests
