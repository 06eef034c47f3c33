/*
 * Tests the static helpers of SmartTokenizer that cut a field at punctuation. splitOnPunctuation
 * fills a PieceList, and texts copies its pieces out as strings. Separate tests pin
 * isLikelyContraction, isLikelyDecimal, mergeAdjacentLetters and the 28-mark structuralPunctuation
 * string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenize/smart_tokenizer.h"

namespace quillrank {
namespace {

using Pieces = std::vector<std::string>;

Pieces texts(const PieceList& pieces) {
  Pieces result;
  for (size_t i = 0; i < pieces.size(); ++i) result.emplace_back(pieces[i]);
  return result;
}

Pieces split(std::string_view field) {
  std::string text;
  // Each call builds a fresh PieceList, so no case sees the pieces of another.
  PieceList pieces{text, {}};
  SmartTokenizer::splitOnPunctuation(field, pieces);
  return texts(pieces);
}

TEST(PunctuationSplit, CutsFieldsIntoPieces) {
  struct Case {
    std::string field;
    Pieces pieces;
  };
  // The results combine cutting with merging. "10.2.3" is not a decimal, so it is cut into "10",
  // "2" and "3". The one-byte "2" then joins the longer "10", giving "102" and "3". In "1.2.3"
  // every piece is one byte long, so none merge.
  const Case cases[] = {
      {"end.", {"end"}},
      {"3.14,", {"3.14"}},
      {"$3.50", {"3.50"}},
      {"50%", {"50"}},
      {"hello,world", {"hello,world"}},
      {"foo--bar", {"foo--bar"}},
      {"node.js", {"node", "js"}},
      {"v1.2", {"v12"}},
      {"10.2.3", {"102", "3"}},
      {"1.2.3", {"1", "2", "3"}},
      {"3.14.15", {"314", "15"}},
      {"1,000.50", {"1,000", "50"}},
      {"5.", {"5."}},
      {".5", {".5"}},
      {"a(3.14)", {"a3.14"}},
      {"o'neil", {"oneil"}},
      {"it's", {"its"}},
      {"rock'n'roll", {"rockn", "roll"}},
      {"e/mail", {"email"}},
      {"tcp/ip", {"tcp", "ip"}},
      {"a/b/c", {"a", "b", "c"}},
      {"x/yz/w", {"xyz", "w"}},
      {"x.y.zz", {"x", "yzz"}},
      {"u.s.a.", {"u", "s", "a"}},
      {"(don't),", {"(don't),"}},
      {"'default'", {"'default'"}},
      {"x++", {"x"}},
      {"(...)", {}},
      {"\u00BFqu\u00E9?", {"qu\u00E9"}},  // ¿qué?
      {"a-b/c", {"a-bc"}},
      {"don\u2019t", {"don\u2019t"}},  // U+2019 neither cuts nor contracts
      {"'", {}},
      {"ab,/c", {"abc"}},  // the trimmed comma lies between
      {"x/5.", {"x5."}},
      {"{}[]()\"':;!?@#$%^&*+=|\\/<>~`", {}},
      {"a.b,c_d\u00ABe", {"ab,c_d\u00ABe"}},  // only dots and the 28 cut
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.field), c.pieces) << c.field;
}

TEST(PunctuationSplit, ReplacesThePiecesOfTheFieldBefore) {
  std::string text;
  PieceList pieces{text, {}};
  SmartTokenizer::splitOnPunctuation("first/second", pieces);
  SmartTokenizer::splitOnPunctuation("third", pieces);
  // A second call replaces the pieces of the first instead of adding to them.
  EXPECT_EQ(texts(pieces), (Pieces{"third"}));
}

TEST(PunctuationSplit, StructuralPunctuationIsTwentyEightAsciiMarks) {
  // Both the count and the exact order of the marks are pinned.
  EXPECT_EQ(structuralPunctuation.size(), 28u);
  EXPECT_EQ(structuralPunctuation, "{}[]()\"':;!?@#$%^&*+=|\\/<>~`");
}

// A pattern counts wherever it falls: alone ("'re"), inside a word ("o'mara") or inside
// punctuation. A possessive "'s", the U+2019 apostrophe and a bare apostrophe do not count.
TEST(PunctuationSplit, ContractionIsAnyPatternAnywhere) {
  for (std::string_view field : {"don't", "we're", "i've", "we'll", "i'd", "i'm", "'default'",
                                 "o'mara", "'re", "(don't),", "x'mx"}) {
    EXPECT_TRUE(SmartTokenizer::isLikelyContraction(field)) << field;
  }
  for (std::string_view field : {"it's", "o'neil", "don\u2019t", "dont", "n'", "'", "nt"}) {
    EXPECT_FALSE(SmartTokenizer::isLikelyContraction(field)) << field;
  }
}

// A digit on one side of the single dot is enough, and Arabic-Indic digits qualify. Superscript
// two and U+2160 are numbers but not decimal digits.
TEST(PunctuationSplit, DecimalIsOneDotAmongDecimalDigits) {
  for (std::string_view token : {"3.14", ".5", "5.", "\u0663.\u0665", "0.0"}) {
    EXPECT_TRUE(SmartTokenizer::isLikelyDecimal(token)) << token;
  }
  for (std::string_view token : {".", "1.2.3", "v1.2", "1,000.50", "\u00B2.", "314", "", "1.a",
                                 "\u2160.1"}) {  // U+2160 is a number, no digit
    EXPECT_FALSE(SmartTokenizer::isLikelyDecimal(token)) << token;
  }
}

TEST(PunctuationSplit, MergesOneBytePiecesWithLongerNeighboursInPairs) {
  struct Case {
    Pieces pieces;
    Pieces merged;
  };
  // Lengths are in bytes. In {"a","b","cd","ef"} only "b" joins "cd", and "a" stays alone although
  // "bcd" is longer. In {"yz","w","x"} the "w" joins "yz" and "x" is left over.
  const Case cases[] = {
      {{}, {}},
      {{"x"}, {"x"}},
      {{"x", "yz", "w"}, {"xyz", "w"}},
      {{"yz", "w", "x"}, {"yzw", "x"}},
      {{"a", "b", "cd", "ef"}, {"a", "bcd", "ef"}},
      {{"ab", "cd"}, {"ab", "cd"}},
      {{"a", "b"}, {"a", "b"}},
      {{"\u00E9", "x"}, {"\u00E9x"}},  // é is two bytes: a longer piece
  };
  for (const Case& c : cases) {
    std::string text;
    PieceList pieces{text, {}};
    for (const std::string& piece : c.pieces) pieces.append(piece);
    SmartTokenizer::mergeAdjacentLetters(pieces);
    EXPECT_EQ(texts(pieces), c.merged);
  }
}

}  // namespace
}  // namespace quillrank
