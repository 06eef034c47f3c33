/*
 * Tests the two per-document tables of the index. DocumentTable rows are added either from tokens,
 * when they keep no term lists of their own, or with explicit term and frequency lists plus two
 * absence flags, and are read back by position. TokenListTable holds one token list per document
 * and a presence flag for each list and for the table itself.
 */
#include "index/document_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "index/token_list_table.h"

namespace quillrank {
namespace {

TEST(DocumentTable, StoresListsOnlyForDocumentsThatBringThem) {
  DocumentTable table;
  // A row added from tokens stores no term list; termsFromTokens reports it and its terms read
  // back empty.
  table.appendFromTokens(7, 3, 2);
  const std::vector<uint32_t> terms = {5, 300000, UINT32_MAX};
  // Extreme values of both element types must come back unchanged.
  const std::vector<int32_t> freqs = {-1, INT_MAX, INT_MIN};
  table.append(8, 9, 3, terms, freqs, false, false);
  table.appendFromTokens(9, 1, 1);
  // Row 3 marks its terms absent while its frequencies stay present, so the two flags are kept
  // apart.
  table.append(10, 0, 0, {}, {}, true, false);
  table.append(11, 1, 1, std::vector<uint32_t>{4}, std::vector<int32_t>{1}, false, false);

  ASSERT_EQ(table.size(), 5u);
  EXPECT_TRUE(table.termsFromTokens(0));
  EXPECT_TRUE(table.termsFromTokens(2));
  EXPECT_FALSE(table.termsFromTokens(1));
  DocumentRow stored = table[1];
  EXPECT_EQ(stored.docID, 8u);
  EXPECT_EQ(stored.totalTerms, 9);
  EXPECT_EQ(stored.terms, terms);
  EXPECT_EQ(stored.termFreqs, freqs);
  EXPECT_TRUE(table[0].terms.empty());
  EXPECT_TRUE(table[2].terms.empty());
  EXPECT_TRUE(table[3].termsAbsent);
  EXPECT_FALSE(table[3].termFreqsAbsent);
  EXPECT_EQ(table[4].terms, std::vector<uint32_t>{4});
  EXPECT_EQ(table.docID(4), 11u);
}

// A fresh table is not present; appendAbsent adds a row that reads as empty but not present,
// unlike an appended empty list.
TEST(TokenListTable, GivesBackEveryListAndItsPresence) {
  TokenListTable table;
  EXPECT_FALSE(table.present());
  // The values, a repeated 3 among them, must come back in the same order.
  const std::vector<uint32_t> tokens = {0, 127, 128, 16384, UINT32_MAX, 3, 3};
  table.append(tokens);
  table.appendAbsent();
  table.append({});
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.entry(0), tokens);
  EXPECT_FALSE(table.entryPresent(1));
  EXPECT_TRUE(table.entry(1).empty());
  EXPECT_TRUE(table.entryPresent(2));
  EXPECT_TRUE(table.entry(2).empty());
}

}  // namespace
}  // namespace quillrank
