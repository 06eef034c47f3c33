/*
 * Checks that joinPath joins a folder and a name and cleans the result by its text alone. Also
 * checks that a failed read reports the operation, the path and the system's reason.
 */
#include "persist/file_system.h"

#include <gtest/gtest.h>

namespace quillrank {
namespace {

TEST(FileSystem, JoinsAndCleansPathsLexically) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  };
  // Cleaning never climbs above the root: "/.." with "x" gives "/x", while a relative "a/../.."
  // keeps one "..". Two empty parts give ".".
  const Case cases[] = {
      {"", "index.json", "index.json"},
      {"dir", "index.json", "dir/index.json"},
      {"dir/", "index.json", "dir/index.json"},
      {"a//b/./c/..", "index.json", "a/b/index.json"},
      {"/", "index.json", "/index.json"},
      {"/..", "x", "/x"},
      {"..", "x", "../x"},
      {"a/../..", "x", "../x"},
      {".", "x", "x"},
      {"", "", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joinPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
  }
}

TEST(FileSystem, ReportsTheOperationPathAndReason) {
  Result<FileText> missing = readFile("/nonexistent-folder/file");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().text(), "open /nonexistent-folder/file: No such file or directory");
  // An empty path is refused rather than taken as the current folder.
  EXPECT_FALSE(createDirectories("").ok());
  EXPECT_FALSE(pathExists("/nonexistent-folder/file"));
}

}  // namespace
}  // namespace quillrank
