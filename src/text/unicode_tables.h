// The Unicode 15.0.0 character data the library needs: the classes letter
// (L*), number (N*) and decimal digit (Nd), the White_Space property, the
// simple lower-case mapping, and the smallest code point of each code point's
// simple case-folding orbit (for matching JSON member keys). Lookups are
// constant-time two-stage tables generated into unicode_tables.cc.
#pragma once

#include <cstdint>

namespace quillrank::unicode {

namespace tables {
inline constexpr int kBlockBits = 7;
extern const std::uint16_t classesStage1[];
extern const std::uint8_t classesStage2[];
extern const std::uint16_t lowerDeltaStage1[];
extern const std::int32_t lowerDeltaStage2[];
extern const std::uint16_t foldDeltaStage1[];
extern const std::int32_t foldDeltaStage2[];

template <class Stage2>
inline Stage2 lookup(const std::uint16_t* stage1, const Stage2* stage2, char32_t codePoint) {
  constexpr char32_t kMask = (1u << kBlockBits) - 1;
  return stage2[stage1[codePoint >> kBlockBits] + (codePoint & kMask)];
}
}  // namespace tables

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Class bits of classesOf().
inline constexpr std::uint8_t kLetter = 1;
inline constexpr std::uint8_t kNumber = 2;
inline constexpr std::uint8_t kDecimalDigit = 4;
inline constexpr std::uint8_t kWhiteSpace = 8;

// The class bits of a code point; codePoint <= kMaxCodePoint.
inline std::uint8_t classesOf(char32_t codePoint) {
  return tables::lookup(tables::classesStage1, tables::classesStage2, codePoint);
}

inline bool isLetter(char32_t codePoint) { return classesOf(codePoint) & kLetter; }
inline bool isNumber(char32_t codePoint) { return classesOf(codePoint) & kNumber; }
inline bool isDecimalDigit(char32_t codePoint) { return classesOf(codePoint) & kDecimalDigit; }
inline bool isWhiteSpace(char32_t codePoint) { return classesOf(codePoint) & kWhiteSpace; }
inline bool isLetterOrNumber(char32_t codePoint) {
  return classesOf(codePoint) & (kLetter | kNumber);
}

// The simple (single code point) lower-case mapping; itself when there is none.
inline char32_t simpleLowercase(char32_t codePoint) {
  return codePoint + tables::lookup(tables::lowerDeltaStage1, tables::lowerDeltaStage2, codePoint);
}

// The smallest code point of the code point's simple case-folding orbit:
// U+212A KELVIN SIGN and 'k' give 'K', U+017F LATIN SMALL LETTER LONG S gives 'S'.
inline char32_t foldOrbitMinimum(char32_t codePoint) {
  return codePoint + tables::lookup(tables::foldDeltaStage1, tables::foldDeltaStage2, codePoint);
}

}  // namespace quillrank::unicode
