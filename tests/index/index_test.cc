/*
 * Tests how adding documents fills the document table, term table, posting lists and token lists
 * of an Index, and how capacity, repeated ids, Clear and SetParameters act on them. The helpers
 * turn term ids, postings and term entries back into texts and numbers so the expectations can be
 * written plainly.
 */
#include "index/index.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "test_corpus.h"

namespace quillrank {
namespace {

// Looks up each id's text in the index, keeping order.
std::vector<std::string> textsOf(const Index& index, const std::vector<uint32_t>& ids) {
  std::vector<std::string> texts;
  for (uint32_t id : ids) texts.emplace_back(index.text(id));
  return texts;
}

// Used only for terms present in the index, since termPosition gives -1 for others.
std::vector<int32_t> docIDsOf(const Index& index, std::string_view term) {
  PostingList list = index.postingList(index.termPosition(term));
  std::vector<int32_t> docIDs;
  for (size_t i = 0; i < list.size(); ++i) docIDs.push_back(list.docID(i));
  return docIDs;
}

std::vector<int32_t> termCountsOf(const Index& index, std::string_view term) {
  PostingList list = index.postingList(index.termPosition(term));
  std::vector<int32_t> counts;
  for (size_t i = 0; i < list.size(); ++i) counts.push_back(list.count(i));
  return counts;
}

std::vector<std::string> termTable(const Index& index) {
  std::vector<std::string> terms;
  for (const TermEntry& entry : index.terms()) terms.emplace_back(index.text(entry.Term));
  return terms;
}

// A capacity of zero or below refuses even the first document, and the refused add leaves no token
// table behind.
TEST(Index, RefusesEveryDocumentBeyondItsCapacityAndChangesNothing) {
  for (int32_t capacity : {0, -1, INT_MIN}) {
    auto index = NewIndex(capacity, 0);
    EXPECT_EQ(index->AddDocument("a", "x", kTokens).text(), "index capacity exceeded");
    EXPECT_EQ(index->documentCount(), 0u);
    EXPECT_FALSE(index->GetTokenizedDocuments().present());
  }
  auto index = NewIndex(2, 0);
  ASSERT_TRUE(index->AddDocument("a", "x", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("b", "y", kTokens).ok());
  // Statistics computed before the refused add must still be current after it, so a refusal
  // changes no state.
  index->computeStatistics();
  EXPECT_FALSE(index->AddDocument("c", "z", kTokens).ok());
  EXPECT_EQ(index->documentCount(), 2u);
  EXPECT_EQ(index->GetTokenizedDocuments().size(), 2u);
  EXPECT_EQ(index->termPosition("z"), -1);
  EXPECT_TRUE(index->statisticsCurrent());
}

TEST(Index, TreatsCapacitiesAsHintsThatReserveLittle) {
  // Neither a huge capacity nor one below the vocabulary changes anything.
  auto index = NewIndex(INT_MAX, INT_MAX);
  auto small = NewIndex(10, 0);
  for (auto* target : {index.get(), small.get()}) {
    ASSERT_TRUE(target->AddDocument("a", "one two three four", kTokens).ok());
    EXPECT_EQ(target->terms().size(), 4u);
  }
}

// "x y x" gives 3 terms in all and 2 unique, x with frequency 2, while the token list keeps all
// three tokens in order.
TEST(Index, RecordsADocumentsCountsTermsAndPostings) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("doc", "x y x", kTokens).ok());
  DocumentRow document = index->document(0);
  EXPECT_EQ(index->docIdText(0), "doc");
  EXPECT_EQ(document.totalTerms, 3);
  EXPECT_EQ(document.uniqueTerms, 2);
  std::vector<std::string> terms = textsOf(*index, document.terms);
  ASSERT_EQ(terms.size(), 2u);
  for (size_t i = 0; i < terms.size(); ++i) {
    EXPECT_EQ(document.termFreqs[i], terms[i] == "x" ? 2 : 1);
  }
  // New terms join the term table in the order of the document's terms.
  EXPECT_EQ(termTable(*index), terms);
  const TermEntry& x = index->terms()[index->termPosition("x")];
  EXPECT_EQ(x.DocCount, 1);
  EXPECT_EQ(docIDsOf(*index, "x"), std::vector<int32_t>{0});
  EXPECT_EQ(termCountsOf(*index, "x"), std::vector<int32_t>{2});
  EXPECT_EQ(textsOf(*index, index->GetTokenizedDocuments().entry(0)),
            (std::vector<std::string>{"x", "y", "x"}));
}

// An empty text still gets a row and a present, empty token list, and counts as one document after
// computeStatistics.
TEST(Index, AddsADocumentWithoutTokens) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("", "", kTokens).ok());
  DocumentRow document = index->document(0);
  EXPECT_EQ(document.totalTerms, 0);
  EXPECT_EQ(document.uniqueTerms, 0);
  EXPECT_TRUE(document.terms.empty());
  EXPECT_FALSE(document.termsAbsent);
  EXPECT_TRUE(index->GetTokenizedDocuments().entryPresent(0));
  EXPECT_TRUE(index->GetTokenizedDocuments().entry(0).empty());
  index->computeStatistics();
  EXPECT_EQ(index->totalDocumentCount(), 1);
}

// The second "same" is added as a new row; documentPosition points at row 1, and x posts to both
// rows with DocCount 2.
TEST(Index, KeepsBothDocumentsOfARepeatedIdAndMapsTheLatest) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("same", "x", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("same", "x y", kTokens).ok());
  EXPECT_EQ(index->documentCount(), 2u);
  EXPECT_EQ(index->documentPosition("same"), 1);
  EXPECT_EQ(index->documentPosition("other"), -1);
  const TermEntry& x = index->terms()[index->termPosition("x")];
  EXPECT_EQ(x.DocCount, 2);
  EXPECT_EQ(docIDsOf(*index, "x"), (std::vector<int32_t>{0, 1}));
}

// An index cleared before any add still has no token table; a used one keeps a present, empty
// table.
TEST(Index, ClearEmptiesTheTablesAndKeepsSettings) {
  auto fresh = NewIndex(3, 3);
  fresh->Clear();
  EXPECT_FALSE(fresh->GetTokenizedDocuments().present());

  auto used = NewIndex(3, 3);
  ASSERT_TRUE(used->AddDocument("a", "x", kTokens).ok());
  used->SetParameters({2.0, 0.5, 0.1});
  used->computeStatistics();
  used->Clear();
  EXPECT_EQ(used->documentCount(), 0u);
  EXPECT_TRUE(used->terms().empty());
  EXPECT_EQ(used->termPosition("x"), -1);
  EXPECT_EQ(used->documentPosition("a"), -1);
  EXPECT_TRUE(used->GetTokenizedDocuments().present());
  EXPECT_EQ(used->GetTokenizedDocuments().size(), 0u);
  EXPECT_FALSE(used->statisticsCurrent());
  EXPECT_EQ(used->parameters().K1, 2.0);
  EXPECT_EQ(used->documentCapacity(), 3);
  // The index works as new afterwards.
  ASSERT_TRUE(used->AddDocument("b", "y", kTokens).ok());
  // y taking term position 0 shows the term table starts over.
  EXPECT_EQ(used->termPosition("y"), 0);
}

// Zero, negative and NaN values are all stored as given.
TEST(Index, AcceptsAnyParametersAndMarksStatisticsStale) {
  auto index = NewIndex(3, 3);
  index->computeStatistics();
  // The values are K1, B and epsilon, in that order.
  index->SetParameters({0.0, -1.0, std::nan("")});
  EXPECT_FALSE(index->statisticsCurrent());
  EXPECT_EQ(index->parameters().B, -1.0);
}

}  // namespace
}  // namespace quillrank
