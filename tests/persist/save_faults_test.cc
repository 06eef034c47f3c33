// Saves under faults. Every system call through which a save changes files
// is made to fail in turn (the first, then the second, and so on until a
// save runs through), and a child process saving a large index is killed at
// random moments. Whatever happens, each file of the save holds the complete
// earlier text or the complete new one, and a save that returns leaves no
// temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../index/test_corpus.h"
#include "../scratch_folder.h"
#include "index/index.h"
#include "persist/file_system.h"

namespace quillrank {
namespace {

namespace fs = std::filesystem;

// The fault: the call with this number (from 1) fails with `faultError`;
// every call is counted, and no write writes more than `kWriteLimit` bytes,
// so that a file takes many writes and a fault can cut it anywhere. Plain
// globals, since the calls are plain functions.
int failAt = 0;
int callCount = 0;
int faultError = EIO;
constexpr size_t kWriteLimit = 4096;
FileSystemCalls realCalls;

bool failsNow() { return ++callCount == failAt; }

int fail() {
  errno = faultError;
  return -1;
}

int failingOpen(const char* path, int flags, mode_t mode) {
  return failsNow() ? fail() : realCalls.open(path, flags, mode);
}
ssize_t failingWrite(int descriptor, const void* bytes, size_t size) {
  return failsNow() ? fail() : realCalls.write(descriptor, bytes, std::min(size, kWriteLimit));
}
int failingFchmod(int descriptor, mode_t mode) {
  return failsNow() ? fail() : realCalls.fchmod(descriptor, mode);
}
int failingFsync(int descriptor) { return failsNow() ? fail() : realCalls.fsync(descriptor); }
// A failed close has released the descriptor all the same.
int failingClose(int descriptor) {
  int result = realCalls.close(descriptor);
  return failsNow() ? fail() : result;
}
int failingRename(const char* from, const char* to) {
  return failsNow() ? fail() : realCalls.rename(from, to);
}
int failingMkdir(const char* path, mode_t mode) {
  return failsNow() ? fail() : realCalls.mkdir(path, mode);
}

const FileSystemCalls kFailingCalls = {
    .open = failingOpen,
    .write = failingWrite,
    .fchmod = failingFchmod,
    .fsync = failingFsync,
    .close = failingClose,
    .rename = failingRename,
    .mkdir = failingMkdir,
};

// Makes call number `failingCall` of the saves in its scope fail.
class FaultInjection {
 public:
  FaultInjection(int failingCall, int error) {
    failAt = failingCall;
    callCount = 0;
    faultError = error;
    realCalls = fileSystemCalls;
    fileSystemCalls = kFailingCalls;
  }
  ~FaultInjection() { fileSystemCalls = realCalls; }
  FaultInjection(const FaultInjection&) = delete;
  FaultInjection& operator=(const FaultInjection&) = delete;

  // Whether the failing call was reached.
  static bool injected() { return callCount >= failAt; }
};

std::string contents(const fs::path& file) {
  if (!fs::exists(file)) return "(absent)";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An index of `documents` documents of generated words.
std::unique_ptr<Index> generatedIndex(int documents, int wordsEach, unsigned seed) {
  std::mt19937 random(seed);
  auto index = NewIndex(documents, 0);
  for (int d = 0; d < documents; ++d) {
    std::string content;
    for (int w = 0; w < wordsEach; ++w) {
      content += "word" + std::to_string(random() % 5000) + " ";
    }
    EXPECT_TRUE(index->AddDocument("doc" + std::to_string(d), content, kTokens).ok());
  }
  return index;
}

class SaveFaultsTest : public ::testing::Test {
 protected:
  // What a save leaves in the folder: each file's text.
  std::map<std::string, std::string> saved(const std::vector<std::string>& files) const {
    std::map<std::string, std::string> texts;
    for (const std::string& file : files) texts[file] = contents(folder_ / file);
    return texts;
  }
  // Every path under the folder, relative to it.
  std::set<std::string> entries() const {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
      found.insert(fs::relative(entry.path(), folder_.path()).string());
    }
    return found;
  }

  // Saves `next` to `target` with the first call failing with `error`, then
  // the second, and so on, each time over the earlier save of `earlier`
  // (none when null); returns the number of faults injected.
  int failEveryCall(Index* earlier, Index& next, const std::string& target,
                    const std::vector<std::string>& files, int error) {
    auto restoreEarlier = [&] {
      for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove_all(entry.path());
      if (earlier != nullptr) {
        EXPECT_TRUE(earlier->Save(folder_ / target, true).ok());
      }
    };
    restoreEarlier();
    std::map<std::string, std::string> before = saved(files);
    std::set<std::string> allowed = entries();
    EXPECT_TRUE(next.Save(folder_ / target, true).ok());
    std::map<std::string, std::string> after = saved(files);
    allowed.merge(entries());

    for (int call = 1;; ++call) {
      restoreEarlier();
      Status status = Status::success();
      bool injected;
      {
        FaultInjection fault(call, error);
        status = next.Save(folder_ / target, true);
        injected = FaultInjection::injected();
      }
      if (!injected) {
        EXPECT_TRUE(status.ok()) << status.text();
        EXPECT_EQ(saved(files), after);
        std::cout << "[   INFO   ] " << target << ": survived " << call - 1 << " faults ("
                  << std::strerror(error) << ")\n";
        return call - 1;
      }
      for (const std::string& file : files) {
        std::string text = contents(folder_ / file);
        EXPECT_TRUE(text == before[file] || text == after[file])
            << file << " is torn after a fault at call " << call;
      }
      if (status.ok()) {
        EXPECT_EQ(saved(files), after) << "fault at call " << call;
      }
      // Only what the earlier and the new save leave: no temporary file.
      for (const std::string& entry : entries()) {
        EXPECT_TRUE(allowed.contains(entry)) << entry << " left after a fault at call " << call;
      }
    }
  }

  // In memory where the machine allows: every save syncs its files, and a
  // rename is as atomic there as on a disk.
  tests::ScratchFolder folder_{true};
};

// Each file is written in pieces, so a fault can cut it anywhere; an
// interrupted call (EINTR) is one more fault, which a write survives.
TEST_F(SaveFaultsTest, KeepsAnIndexFileWholeWhateverCallFails) {
  auto earlier = generatedIndex(30, 10, 1);
  auto next = generatedIndex(40, 10, 2);
  for (int error : {EIO, EINTR}) {
    // At least: create, a few writes, sync, close, rename, sync the folder.
    EXPECT_GT(failEveryCall(earlier.get(), *next, "saved.json", {"saved.json"}, error), 10);
    EXPECT_GT(failEveryCall(nullptr, *next, "new.json", {"new.json"}, error), 10);
  }
}

TEST_F(SaveFaultsTest, KeepsEachFileOfAnIndexDirectoryWholeWhateverCallFails) {
  auto earlier = generatedIndex(30, 10, 3);
  auto next = generatedIndex(40, 10, 4);
  for (int error : {EIO, EINTR}) {
    EXPECT_GT(
        failEveryCall(earlier.get(), *next, "dir", {"dir/index.json", "dir/documents.json"}, error),
        20);
    // A new directory two levels deep: its folders are made first.
    EXPECT_GT(failEveryCall(nullptr, *next, "new/sub",
                            {"new/sub/index.json", "new/sub/documents.json"}, error),
              20);
  }
}

// Where a child process reports that a save has created its temporary file.
int createdPipe[2];

int reportingOpen(const char* path, int flags, mode_t mode) {
  int descriptor = realCalls.open(path, flags, mode);
  if ((flags & O_CREAT) != 0) (void)!write(createdPipe[1], "c", 1);
  return descriptor;
}

// A child process saves two large indexes in turn, over and over, and is
// killed at a random moment, half of the time while the save writes, syncs
// and renames its file: the file then holds one of the two whole texts. A
// killed save never returns, so its temporary file may stay; it is never the
// target. On a disk, where syncing a file takes a while.
TEST_F(SaveFaultsTest, KeepsAnIndexFileWholeWhenTheSavingProcessIsKilled) {
  auto first = generatedIndex(300, 30, 5);
  auto second = generatedIndex(300, 30, 6);
  tests::ScratchFolder folder;
  fs::path target = folder / "killed.json";
  ASSERT_TRUE(second->Save(target, true).ok());
  std::string secondText = contents(target);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(first->Save(target, true).ok());
  auto save = std::chrono::steady_clock::now() - start;
  std::string firstText = contents(target);
  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(writeFileAtomically(target, firstText).ok());
  auto write = std::chrono::steady_clock::now() - start;

  unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> anyMoment(0, 2 * save.count());
  std::uniform_int_distribution<int64_t> writeMoment(0, write.count());
  constexpr int kKills = 30;
  int cutMidWrite = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    ASSERT_EQ(pipe(createdPipe), 0);
    pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      realCalls = fileSystemCalls;
      fileSystemCalls.open = reportingOpen;
      while (true) {
        (void)first->Save(target, true);
        (void)second->Save(target, true);
      }
    }
    if (kill % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::steady_clock::duration(anyMoment(random)));
    } else {
      char created;
      EXPECT_EQ(read(createdPipe[0], &created, 1), 1);
      std::this_thread::sleep_for(std::chrono::steady_clock::duration(writeMoment(random)));
    }
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(createdPipe[0]);
    close(createdPipe[1]);
    std::string text = contents(target);
    EXPECT_TRUE(text == firstText || text == secondText)
        << "torn after kill " << kill << ", seed " << seed;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (entry.path() == target) continue;
      ++cutMidWrite;
      fs::remove(entry.path());
    }
  }
  std::cout << "[   INFO   ] " << firstText.size() << " bytes; " << kKills << " kills, "
            << cutMidWrite << " of them while a temporary file was being written\n";
}

}  // namespace
}  // namespace quillrank
