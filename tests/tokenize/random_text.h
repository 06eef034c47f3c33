// Seeded random texts for holding two ways of doing one thing against each
// other.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace quillrank::testing {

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
      "a", "Z", " ", "\t", "-", ".", "7",
      "\xC3\xA9", "\xC3\x89", "\xC4\xB0", "\xE2\x84\xAA", "\xCE\xA3", "\xC8\xBA",  // é É İ K Σ Ⱥ
      "\xC2\xA0", "\xE2\x80\xA8", "\xE3\x80\x80", "\xC2\x85",                    // white space
      "\xE2\x80\x8B", "\xCC\x81", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xD9\xA3",
      "\xEF\xBF\xBD", "\xFF", "\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xC0\xAF", "\xF0\x9F\x98"};
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<size_t> part(0, std::size(kParts) - 1);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kParts[part(random)];
  return text;
}

}  // namespace quillrank::testing
