#include "json/packed_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persist/index_data.h"

namespace quillrank {
namespace {

uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

// Fields at their default are left out of a packed record: what comes back
// must still tell absent from empty and -0 from 0.
TEST(PackedList, GivesBackEveryElementAsItWasPacked) {
  using Ints = PackedList<int32_t>;
  const std::optional<TermEntryRecord> records[] = {
      TermEntryRecord{},
      TermEntryRecord{"", 0, Ints(std::in_place), Ints(std::in_place), -0.0},
      TermEntryRecord{std::string("a\0b", 3),
                      INT32_MIN,
                      {0, -1, 127, 128, INT32_MAX},
                      std::nullopt,
                      std::nan("7")},
      std::nullopt,
  };
  PackedList<std::optional<TermEntryRecord>> list(std::in_place);
  for (const auto& record : records) list.push_back(record);
  ASSERT_EQ(list.size(), 4u);
  size_t i = 0;
  for (const std::optional<TermEntryRecord>& read : list) {
    const std::optional<TermEntryRecord>& written = records[i++];
    ASSERT_EQ(read.has_value(), written.has_value()) << i;
    if (!read) continue;
    EXPECT_EQ(read->Term, written->Term) << i;
    EXPECT_EQ(read->DocCount, written->DocCount) << i;
    EXPECT_EQ(read->DocIDs, written->DocIDs) << i;
    EXPECT_EQ(read->TermCounts, written->TermCounts) << i;
    EXPECT_EQ(bitsOf(read->IDF), bitsOf(written->IDF)) << i;
  }
  EXPECT_EQ(i, 4u);
}

// A list read out of an element is a view of the element's bytes; a copy
// of it has bytes of its own, which outlive the list it came from.
TEST(PackedList, CopiesOfNestedListsOwnTheirBytes) {
  auto outer = std::make_unique<PackedList<PackedList<std::string>>>(
      PackedList<PackedList<std::string>>{{"alpha", "beta"}, std::nullopt});
  std::vector<PackedList<std::string>> copies(outer->begin(), outer->end());
  PackedList<std::string> assigned;
  assigned = *outer->begin();
  outer.reset();
  using Texts = PackedList<std::string>;
  EXPECT_EQ(copies, (std::vector<Texts>{{"alpha", "beta"}, std::nullopt}));
  EXPECT_EQ(assigned, (Texts{"alpha", "beta"}));
  assigned.push_back("gamma");
  EXPECT_EQ(std::vector<std::string>(assigned.begin(), assigned.end()),
            (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

}  // namespace
}  // namespace quillrank
