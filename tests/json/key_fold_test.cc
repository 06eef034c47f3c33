#include "json/key_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace quillrank {
namespace {

TEST(JsonKeyFold, FoldsAsciiLettersAndCaseFoldingOrbits) {
  struct Case {
    std::string left;
    std::string right;
    bool alike;
  };
  const Case cases[] = {
      {"k1", "K1", true},
      {"docid", "DocID", true},
      {"VERSION", "version", true},
      {"\xE2\x84\xAA"
       "1",
       "K1", true},                    // U+212A KELVIN SIGN
      {"\xC5\xBF", "s", true},         // U+017F LATIN SMALL LETTER LONG S
      {"\xC3\xA9", "\xC3\x89", true},  // é and É
      {"\xCF\x82", "\xCE\xA3", true},  // final sigma and capital sigma
      {"\xC4\xB0", "I", false},        // U+0130 folds only to itself
      {"\xC4\xB1", "i", false},        // U+0131 folds only to itself
      {"\xC4\xB0", "\xC4\xB1", false},
      {"\xFF", "\xEF\xBF\xBD", true},  // an invalid byte counts as U+FFFD
      {"\xE2\x84", "\xEF\xBF\xBD\xEF\xBF\xBD", true},
      {"termindex", "term_index", false},
      {"K 1", "K1", false},
      {"K_1", "K1", false},
      {"K1", "K1 ", false},
      {"[", "{", false},  // other ASCII bytes stay as they are
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keysFoldAlike(c.left, c.right), c.alike) << c.left << " / " << c.right;
    EXPECT_EQ(keysFoldAlike(c.right, c.left), c.alike) << c.right << " / " << c.left;
  }
}

}  // namespace
}  // namespace quillrank
