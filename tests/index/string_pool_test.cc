/*
 * Exercises the string interner, which gives each distinct byte string a dense id in order of
 * first interning, returns its bytes by id and finds ids without adding.
 */
#include "index/string_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace quillrank {
namespace {

TEST(StringPool, GivesEachDistinctTextOneIdAndKeepsItsBytes) {
  StringPool pool;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5000; ++i) {
      std::string text = "t" + std::to_string(i);
      // The second round must get back the ids of the first, not new ones.
      ASSERT_EQ(pool.intern(text), static_cast<uint32_t>(i));
    }
  }
  EXPECT_EQ(pool.size(), 5000u);
  EXPECT_EQ(pool.text(1234), "t1234");
  EXPECT_EQ(pool.find("t4999"), 4999u);
  EXPECT_EQ(pool.find("t5000"), StringPool::kNone);
  // Any bytes, the empty text and NUL included, are texts of their own.
  uint32_t empty = pool.intern("");
  uint32_t nul = pool.intern(std::string_view("\0", 1));
  EXPECT_NE(empty, nul);
  EXPECT_EQ(pool.text(nul), std::string_view("\0", 1));
  pool.clear();
  EXPECT_EQ(pool.find("t1"), StringPool::kNone);
  // Clear also resets the numbering, so ids start again at 0.
  EXPECT_EQ(pool.intern("again"), 0u);
}

}  // namespace
}  // namespace quillrank
