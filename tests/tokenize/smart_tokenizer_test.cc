/*
 * Checks the English smart tokenizer against fixed texts. It lowercases, splits at punctuation,
 * keeps contractions and decimals, drops stop words, and matches configured compound phrases
 * longest first. The stop word tables are built once before the suite runs, because every expected
 * list assumes stop words are removed. Each check turns the token list into plain strings with
 * tokenTexts, compares them, and prints the input text on failure.
 */
#include "tokenize/smart_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token_texts.h"
#include "tokenize/default_tokenizer.h"
#include "tokenize/stopwords.h"

namespace quillrank {
namespace {

using Tokens = std::vector<std::string>;
using tests::tokenTexts;

class SmartTokenizerTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. Cases such as "The" yielding no tokens only hold once
  // the stop words exist.
  static void SetUpTestSuite() { buildEssentialStopwords(); }
};

TEST_F(SmartTokenizerTest, SplitsPunctuationKeepsContractionsAndDecimalsAndDropsStopWords) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  // Worked example: "Price: $3.50, v1.2" gives "price", "3.50" and "v12". The decimal keeps its
  // dot, but the dot inside "v1.2" is dropped and its pieces join. "x++ and y#" gives nothing at
  // all.
  const Case cases[] = {
      {"", {}},
      {"The", {}},
      {"It's", {}},  // "it" and "s" join to the stop word "its"
      {"to be or not to be", {"not"}},
      {"Don't stop", {"don't", "stop"}},
      {"(don't),", {"(don't),"}},
      {"We're here", {"we're", "here"}},
      {"Hello, World!", {"hello", "world"}},
      {"The quick brown fox", {"quick", "brown", "fox"}},
      {"The cat's toy", {"cats", "toy"}},
      {"Price: $3.50, v1.2", {"price", "3.50", "v12"}},
      {"x++ and y#", {}},
      {"\u00C9T\u00C9", {"\u00E9t\u00E9"}},  // ÉTÉ
      {"node.js tcp/ip go go", {"node", "js", "tcp", "ip", "go", "go"}},
      {"a\xFF\x62 \u212A", {"a\uFFFDb"}},
  };
  // One tokenizer serves every case, so each text's tokens must not depend on earlier calls.
  SmartTokenizer tokenizer = NewEnglishSmartTokenizer();
  for (const Case& c : cases) EXPECT_EQ(tokenTexts(tokenizer.Tokenize(c.text)), c.tokens) << c.text;
}

// The same text through both tokenizers: the default one keeps "the" and the apostrophe, while the
// smart one drops the stop word and joins "cat" and "s".
TEST_F(SmartTokenizerTest, DiffersFromTheDefaultTokenizer) {
  EXPECT_EQ(tokenTexts(DefaultTokenizer().Tokenize("The cat's toy")),
            (Tokens{"the", "cat's", "toy"}));
  EXPECT_EQ(tokenTexts(NewEnglishSmartTokenizer().Tokenize("The cat's toy")),
            (Tokens{"cats", "toy"}));
}

// For "de" and the empty language, the factory stores the language as given and no compound words,
// and the tokens must equal the English ones.
TEST_F(SmartTokenizerTest, LanguageChangesNothing) {
  const std::string text = "Don't stop: the U.S.A. rock'n'roll, v1.2 and \u00C9T\u00C9 (42)!";
  Tokens english = tokenTexts(NewEnglishSmartTokenizer().Tokenize(text));
  EXPECT_EQ(NewEnglishSmartTokenizer().language, "en");
  for (std::string language : {"de", ""}) {
    SmartTokenizer tokenizer = NewSmartTokenizer(language);
    EXPECT_EQ(tokenizer.language, language);
    EXPECT_TRUE(tokenizer.compoundWords.empty());
    EXPECT_EQ(tokenTexts(tokenizer.Tokenize(text)), english) << language;
  }
}

// "x" is a one-word compound, so it survives as a compound even though it would otherwise be
// filtered.
TEST_F(SmartTokenizerTest, CompoundsMatchLongestFirstAndKeepTheirWords) {
  SmartTokenizer tokenizer("en", {"new york city", "new york", "the who", "x", "ice cream"});
  struct Case {
    std::string text;
    Tokens tokens;
  };
  const Case cases[] = {
      // Three fields before two: the compound, then its words as the filters allow.
      {"New York City", {"new york city", "new", "york", "city"}},
      {"in New York now", {"new york", "new", "york", "now"}},
      // The compound itself skips the filters; its stop words do not.
      {"The Who", {"the who"}},
      {"x", {"x"}},
      // Fields are edge-trimmed before they are joined.
      {"(ice cream)!", {"ice cream", "ice", "cream"}},
      // The next field starts after the compound; no match splits at punctuation.
      {"new york's ice-cream", {"new", "yorks", "ice-cream"}},
      {"York City", {"york", "city"}},
  };
  // Case "The Who" yields only the compound, since both of its words are stop words.
  for (const Case& c : cases) EXPECT_EQ(tokenTexts(tokenizer.Tokenize(c.text)), c.tokens) << c.text;
}

}  // namespace
}  // namespace quillrank
