/*
 * Tests BackgroundWriter, which passes each appended piece to a sink callback and reports from
 * finish the failure the sink returns. The tests check that pieces arrive in order with one call
 * each, that nothing appended after a failed write reaches the sink, and that destruction still
 * writes what is queued.
 */
#include "persist/background_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillrank {
namespace {

TEST(BackgroundWriter, WritesEveryPieceInOrder) {
  std::string written;
  int writes = 0;
  BackgroundWriter writer([&](std::string_view bytes) {
    written.append(bytes);
    ++writes;
    return Status::success();
  });
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    // Lengths cycle from 0 to 36, so some pieces are empty and still count as writes: 1000 appends
    // give exactly 1000 calls.
    std::string piece(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
    expected += piece;
    writer.append(piece);
  }
  ASSERT_TRUE(writer.finish().ok());
  EXPECT_EQ(writes, 1000);
  EXPECT_EQ(written, expected);
}

TEST(BackgroundWriter, DropsEveryPieceAfterAFailedWrite) {
  std::vector<std::string> written;
  BackgroundWriter writer([&](std::string_view bytes) {
    if (bytes == "fails") return Status::failure("write x: No space left on device");
    written.emplace_back(bytes);
    return Status::success();
  });
  for (const char* piece : {"one", "two", "fails", "three", "four"}) writer.append(piece);
  Status status = writer.finish();
  // finish returns the sink's failure text unchanged, and "three" and "four" never reach the sink.
  EXPECT_EQ(status.text(), "write x: No space left on device");
  EXPECT_EQ(written, (std::vector<std::string>{"one", "two"}));
}

TEST(BackgroundWriter, WritesWhatIsQueuedWhenDestroyed) {
  std::string written;
  {
    BackgroundWriter writer([&](std::string_view bytes) {
      written.append(bytes);
      return Status::success();
    });
    writer.append("all ");
    writer.append("of it");
  }
  EXPECT_EQ(written, "all of it");
}

}  // namespace
}  // namespace quillrank
