#include "index/posting_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>
#include <vector>

namespace quillrank {
namespace {

std::vector<int32_t> docIDsOf(const PostingList& list) {
  std::vector<int32_t> docIDs;
  for (size_t i = 0; i < list.size(); ++i) docIDs.push_back(list.docID(i));
  return docIDs;
}

std::vector<int32_t> countsOf(const PostingList& list) {
  std::vector<int32_t> counts;
  for (size_t i = 0; i < list.size(); ++i) counts.push_back(list.count(i));
  return counts;
}

TEST(PostingTable, KeepsEachListInOrderOfAddingAcrossSeals) {
  PostingTable table;
  table.addTerm();
  table.addTerm();
  table.add(1, 0, 1);
  table.add(0, 0, 2);
  table.add(1, 1, 3);
  table.seal();
  table.addTerm();  // a term without postings between the others
  table.addTerm();
  table.add(0, 2, 4);
  table.add(3, 2, 5);
  table.add(1, 3, 6);
  EXPECT_FALSE(table.sealed());
  table.seal();
  ASSERT_EQ(table.termCount(), 4u);
  EXPECT_EQ(docIDsOf(table.list(0)), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(countsOf(table.list(0)), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(docIDsOf(table.list(1)), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(countsOf(table.list(1)), (std::vector<int32_t>{1, 3, 6}));
  EXPECT_EQ(table.list(2).size(), 0u);
  EXPECT_EQ(countsOf(table.list(3)), (std::vector<int32_t>{5}));
}

TEST(PostingTable, KeepsCountsBeyondOneByteThroughLaterSeals) {
  const std::vector<int32_t> counts = {0, 254, 255, 256, -1, INT_MAX, INT_MIN, 1};
  const std::vector<int32_t> docIDs = {0, 0, 1, 2, 3, 3, 4, 5};
  PostingTable table;
  table.addTerm();
  table.addTerm(docIDs, counts, false, false);  // as a load gives them
  for (int32_t count : counts) table.add(0, 7, count);
  table.add(1, 6, 300);
  table.seal();  // moves the loaded list behind the first term's new postings
  EXPECT_EQ(countsOf(table.list(0)), counts);
  std::vector<int32_t> expected = counts;
  expected.push_back(300);
  EXPECT_EQ(countsOf(table.list(1)), expected);
  EXPECT_EQ(table.list(1).docID(8), 6);
}

TEST(PostingTable, AgreesWithPlainListsOverAnyMixOfAddsAndSeals) {
  // Rounds of every size: a few postings onto many go to the tails, which
  // grow and move as later rounds add to them; many onto few lay the arrays
  // out anew, with the tails.
  std::vector<size_t> rounds = {200, 3, 1, 50, 2, 400, 5, 7, 1, 30, 60};
  rounds.insert(rounds.end(), 30, 3);
  std::mt19937 random(7);
  PostingTable table;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> model;
  int32_t document = 0;
  for (size_t round : rounds) {
    for (size_t i = 0; i < round; ++i) {
      if (model.empty() || random() % 4 == 0) {
        table.addTerm();
        model.emplace_back();
      }
      uint32_t term = random() % model.size();
      int32_t count = random() % 8 == 0 ? 1000 + document : 1 + document % 3;
      table.add(term, document, count);
      model[term].emplace_back(document++, count);
    }
    table.seal();
    ASSERT_EQ(table.termCount(), model.size());
    for (uint32_t term = 0; term < model.size(); ++term) {
      PostingList list = table.list(term);
      ASSERT_EQ(list.size(), model[term].size()) << term;
      for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.docID(i), model[term][i].first);
        EXPECT_EQ(list.count(i), model[term][i].second);
      }
    }
  }
}

// A list that gains a posting is present, and so is the other one of its
// term: both are written out with the posting.
TEST(PostingTable, RemembersAbsentListsUntilAPostingOrAClear) {
  PostingTable table;
  table.addTerm({}, {}, true, false);
  table.addTerm({}, {}, false, true);
  table.addTerm({}, {}, true, true);
  table.addTerm();
  EXPECT_TRUE(table.docIDsAbsent(0));
  EXPECT_FALSE(table.countsAbsent(0));
  EXPECT_FALSE(table.docIDsAbsent(1));
  EXPECT_TRUE(table.countsAbsent(1));
  EXPECT_FALSE(table.docIDsAbsent(3) || table.countsAbsent(3));
  table.add(2, 0, 1);
  table.seal();
  EXPECT_FALSE(table.docIDsAbsent(2) || table.countsAbsent(2));
  EXPECT_EQ(table.list(2).size(), 1u);
  EXPECT_TRUE(table.docIDsAbsent(0));
  table.clear();
  table.addTerm();
  EXPECT_EQ(table.termCount(), 1u);
  EXPECT_FALSE(table.docIDsAbsent(0));
}

}  // namespace
}  // namespace quillrank
