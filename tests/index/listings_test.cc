/*
 * Tests the term listings and match lookups of Index. GetAllTermIDFs follows term table order with
 * current IDFs, and GetTermIDFsSorted sorts by one of four exact keys or else keeps table order.
 * GetMatches reports, for the latest document of an id, each given token found there with its
 * count and first position. It returns an empty list for an unknown id and no value for a known
 * document without matches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bits.h"
#include "index/index.h"
#include "test_corpus.h"

namespace quillrank {
namespace {

// Keeps only the term texts of a listing, in order.
std::vector<std::string> termsOf(const std::vector<TermIDFPair>& listing) {
  std::vector<std::string> terms;
  for (const TermIDFPair& row : listing) terms.push_back(row.Term);
  return terms;
}

TEST(Listings, OfAnIndexWithoutTermsAreEmptyForEveryKey) {
  auto index = NewIndex(5, 5);
  for (const char* sortBy : {"", "term", "idf", "doccount", "rarity", "other"}) {
    EXPECT_TRUE(index->GetTermIDFsSorted(sortBy).empty());
  }
  EXPECT_TRUE(index->GetAllTermIDFs().empty());
}

// Row p of the listing is entry p of the term table, and building the listing leaves the
// statistics current.
TEST(Listings, FollowTermTableOrderWithCurrentIdfs) {
  auto index = NewIndex(5, 5);
  ASSERT_TRUE(index->AddDocument("a", "x y", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("b", "y z", kTokens).ok());
  auto listing = index->GetAllTermIDFs();
  ASSERT_EQ(listing.size(), 3u);
  for (size_t p = 0; p < listing.size(); ++p) {
    EXPECT_EQ(listing[p].Term, index->text(index->terms()[p].Term));
    EXPECT_SAME_DOUBLE(listing[p].IDF, index->GetTermIDF(listing[p].Term));
  }
  EXPECT_EQ(listing[index->termPosition("y")].DocCount, 2);
  EXPECT_TRUE(index->statisticsCurrent());
}

TEST(Listings, SortByTheFourKeysAndKeepTableOrderForAnyOtherText) {
  auto index = NewIndex(10, 10);
  // The last term's bytes are above 0x7F, so it sorts after every ASCII term.
  ASSERT_TRUE(index->AddDocument("1", "b abc ab Zeta alpha z \xC3\xA9", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("2", "b abc z", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("3", "b", kTokens).ok());
  EXPECT_EQ(termsOf(index->GetTermIDFsSorted("term")),
            (std::vector<std::string>{"Zeta", "ab", "abc", "alpha", "b", "z", "\xC3\xA9"}));

  auto byIdf = index->GetTermIDFsSorted("idf");
  EXPECT_TRUE(std::is_sorted(byIdf.begin(), byIdf.end(),
                             [](const auto& a, const auto& b) { return a.IDF > b.IDF; }));
  auto byCount = index->GetTermIDFsSorted("doccount");
  auto byRarity = index->GetTermIDFsSorted("rarity");
  std::vector<int32_t> counts, rarities;
  for (const auto& row : byCount) counts.push_back(row.DocCount);
  for (const auto& row : byRarity) rarities.push_back(row.DocCount);
  // b is in 3 documents, abc and z in 2, the rest in 1: doccount sorts descending, rarity
  // ascending.
  EXPECT_EQ(counts, (std::vector<int32_t>{3, 2, 2, 1, 1, 1, 1}));
  EXPECT_EQ(rarities, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 3}));

  auto tableOrder = termsOf(index->GetAllTermIDFs());
  // Keys match exactly; other case, added spaces or an empty key fall back to table order.
  for (const char* other : {"TERM", "IDF", " idf", "term ", ""}) {
    EXPECT_EQ(termsOf(index->GetTermIDFsSorted(other)), tableOrder) << other;
  }
}

TEST(Listings, SortNaNIdfsWithoutFault) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("1", "a b c", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("2", "a b", kTokens).ok());
  index->SetParameters({1.2, 0.75, -1.0});  // df + epsilon = 0 for c
  // Only the row count is checked: sorting must neither drop nor add rows.
  EXPECT_EQ(index->GetTermIDFsSorted("idf").size(), 3u);
}

TEST(Matches, ReportCountsAndFirstPositionsOfTheGivenTokens) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("doc", "a c a a", kTokens).ok());
  // The repeated "a" gets a second entry, while "b" (absent) and "A" (other case) are left out,
  // giving 3 entries in the order of the given tokens.
  auto matches = index->GetMatches(std::vector<std::string>{"a", "b", "a", "A", "c"}, "doc");
  ASSERT_TRUE(matches.has_value());
  ASSERT_EQ(matches->size(), 3u);
  DocumentRow document = index->document(0);
  // Position indexes the document's term list, so the term there must be the match's term.
  for (const TermMatch& match : *matches) {
    EXPECT_EQ(index->text(document.terms[match.Position]), match.Term);
  }
  EXPECT_EQ((*matches)[0].Term, "a");
  EXPECT_EQ((*matches)[0].Frequency, 3);
  EXPECT_EQ((*matches)[1].Position, (*matches)[0].Position);
  EXPECT_EQ((*matches)[2].Term, "c");
  EXPECT_EQ((*matches)[2].Frequency, 1);
}

// An unknown id gives an empty list; a known document with no matching token, no tokens asked for,
// or no terms of its own gives no value.
TEST(Matches, TellAnUnknownDocumentFromOneWithoutMatches) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("doc", "a", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("empty", "", kTokens).ok());
  auto unknown = index->GetMatches(std::vector<std::string>{"a"}, "nobody");
  ASSERT_TRUE(unknown.has_value());
  EXPECT_TRUE(unknown->empty());
  EXPECT_FALSE(index->GetMatches(std::vector<std::string>{"b"}, "doc").has_value());
  EXPECT_FALSE(index->GetMatches({}, "doc").has_value());
  EXPECT_FALSE(index->GetMatches(std::vector<std::string>{"a"}, "empty").has_value());
}

// "old" is not found under "same", since the id now maps to the second row.
TEST(Matches, SeeOnlyTheLatestDocumentOfARepeatedId) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("same", "old", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("same", "new", kTokens).ok());
  EXPECT_FALSE(index->GetMatches(std::vector<std::string>{"old"}, "same").has_value());
  EXPECT_TRUE(index->GetMatches(std::vector<std::string>{"new"}, "same").has_value());
}

}  // namespace
}  // namespace quillrank
