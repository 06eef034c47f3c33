// Every code point of the generated tables against ICU, an independent
// implementation of the same Unicode version.
#include "text/unicode_tables.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <vector>

namespace quillrank::unicode {
namespace {

TEST(UnicodeTables, OracleIsUnicode15) {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  ASSERT_EQ(version[0], 15);
  ASSERT_EQ(version[1], 0);
}

TEST(UnicodeTables, ClassesMatchIcuForEveryCodePoint) {
  for (UChar32 c = 0; c <= static_cast<UChar32>(kMaxCodePoint); ++c) {
    uint32_t category = U_GET_GC_MASK(c);
    bool whiteSpace = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    // One combined check per code point keeps the loop fast under sanitizers.
    if (isLetter(c) != ((category & U_GC_L_MASK) != 0) ||
        isNumber(c) != ((category & U_GC_N_MASK) != 0) ||
        isDecimalDigit(c) != ((category & U_GC_ND_MASK) != 0) || isWhiteSpace(c) != whiteSpace) {
      ADD_FAILURE() << "classes differ at U+" << std::hex << c;
    }
  }
}

TEST(UnicodeTables, SimpleLowercaseMatchesIcuForEveryCodePoint) {
  for (UChar32 c = 0; c <= static_cast<UChar32>(kMaxCodePoint); ++c) {
    if (simpleLowercase(c) != static_cast<char32_t>(u_tolower(c))) {
      ADD_FAILURE() << "lower case differs at U+" << std::hex << c;
    }
  }
}

TEST(UnicodeTables, FoldOrbitMinimumMatchesIcuForEveryCodePoint) {
  // An orbit is the set of code points with the same simple case folding.
  std::vector<char32_t> orbitMinimum(kMaxCodePoint + 1, kMaxCodePoint + 1);
  for (UChar32 c = 0; c <= static_cast<UChar32>(kMaxCodePoint); ++c) {
    char32_t& minimum = orbitMinimum[u_foldCase(c, U_FOLD_CASE_DEFAULT)];
    if (static_cast<char32_t>(c) < minimum) minimum = c;
  }
  for (UChar32 c = 0; c <= static_cast<UChar32>(kMaxCodePoint); ++c) {
    if (foldOrbitMinimum(c) != orbitMinimum[u_foldCase(c, U_FOLD_CASE_DEFAULT)]) {
      ADD_FAILURE() << "fold orbit minimum differs at U+" << std::hex << c;
    }
  }
}

TEST(UnicodeTables, FoldOrbitMinimumJoinsKelvinAndLongS) {
  EXPECT_EQ(foldOrbitMinimum(0x212A), U'K');
  EXPECT_EQ(foldOrbitMinimum(U'k'), U'K');
  EXPECT_EQ(foldOrbitMinimum(0x017F), U'S');
}

}  // namespace
}  // namespace quillrank::unicode
