// A new, empty folder for the files of one test, removed with all it holds
// when the test ends; and a change of the current folder that is undone
// before that.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace quillrank::tests {

class ScratchFolder {
 public:
  // On the disk; in memory where the machine has /dev/shm and `inMemory` is
  // asked for (a test that syncs many files runs faster there).
  explicit ScratchFolder(bool inMemory = false) {
    std::string pattern = inMemory && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/quillrank-test-XXXXXX";
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes `folder` the process's current folder for the life of this object,
// then the one before again, so that no later test runs in a folder that
// has been removed. Declare it after the ScratchFolder it enters.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(before_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace quillrank::tests
