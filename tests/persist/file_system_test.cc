#include "persist/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../scratch_folder.h"

namespace quillrank {
namespace {

TEST(FileSystem, JoinsAndCleansPathsLexically) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  };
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
  EXPECT_FALSE(createDirectories("").ok());
  EXPECT_FALSE(pathExists("/nonexistent-folder/file"));
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pieces appended become the file only at the commit; a file dropped
// before it leaves the earlier one and nothing beside it.
TEST(FileSystem, ReplacesAFileWithItsAppendedPiecesOnlyAtTheCommit) {
  tests::ScratchFolder folder;
  std::string target = folder / "file.json";
  ASSERT_TRUE(writeFileAtomically(target, "earlier").ok());
  {
    Result<AtomicFile> dropped = AtomicFile::create(target);
    ASSERT_TRUE(dropped.ok());
    dropped.value().append("never");
  }
  EXPECT_EQ(contents(target), "earlier");
  Result<AtomicFile> file = AtomicFile::create(target);
  ASSERT_TRUE(file.ok());
  file.value().append("new ");
  file.value().append("");
  file.value().append("text");
  EXPECT_EQ(contents(target), "earlier");
  ASSERT_TRUE(std::move(file.value()).commit().ok());
  EXPECT_EQ(contents(target), "new text");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
  Result<FileText> read = readFile(target);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().text(), "new text");
}

// A pipe in the file's place is replaced like a file, without a wait for a
// writer to it.
TEST(FileSystem, ReplacesAPipeWithoutWaiting) {
  tests::ScratchFolder folder;
  std::string target = folder / "pipe.json";
  ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
  ASSERT_TRUE(writeFileAtomically(target, "text").ok());
  EXPECT_EQ(contents(target), "text");
  ASSERT_TRUE(writeFileAtomically(target, "again").ok());
  EXPECT_EQ(contents(target), "again");
}

}  // namespace
}  // namespace quillrank
