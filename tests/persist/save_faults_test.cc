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
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../index/test_corpus.h"
#include "../scratch_folder.h"
#include "file_contents.h"
#include "index/index.h"
#include "persist/index_file.h"
#include "persist/file_replacement.h"
#include "persist/file_system.h"
#include "temporary_file_forms.h"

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
int failingFtruncate(int descriptor, off_t size) {
  return failsNow() ? fail() : realCalls.ftruncate(descriptor, size);
}
int failingFchown(int descriptor, uid_t owner, gid_t group) {
  return failsNow() ? fail() : realCalls.fchown(descriptor, owner, group);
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
int failingLinkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  return failsNow() ? fail() : realCalls.linkat(fromFolder, from, toFolder, to, flags);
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
    .ftruncate = failingFtruncate,
    .fchown = failingFchown,
    .fchmod = failingFchmod,
    .fsync = failingFsync,
    .close = failingClose,
    .linkat = failingLinkat,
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

using tests::contents;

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
  // (none when null), with new files as `newFiles` says; returns the number
  // of faults injected. Where no new file can be made, each file is written
  // in place, and a fault while it is written may leave it cut short.
  int failEveryCall(Index* earlier, Index& next, const std::string& target,
                    const std::vector<std::string>& files, int error, tests::NewFiles newFiles) {
    auto restoreEarlier = [&] {
      for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove_all(entry.path());
      if (earlier != nullptr) {
        EXPECT_TRUE(Save(*earlier, folder_ / target, true).ok());
      }
    };
    restoreEarlier();
    std::map<std::string, std::string> before = saved(files);
    std::set<std::string> allowed = entries();
    {
      tests::NewFilesAs restriction(newFiles);
      EXPECT_TRUE(Save(next, folder_ / target, true).ok());
    }
    std::map<std::string, std::string> after = saved(files);
    allowed.merge(entries());
    std::string form = newFiles == tests::NewFiles::kUnnamed ? "unnamed temporary files"
                       : newFiles == tests::NewFiles::kNamed ? "named temporary files"
                                                             : "written in place";

    for (int call = 1;; ++call) {
      restoreEarlier();
      Status status = Status::success();
      bool injected;
      {
        tests::NewFilesAs restriction(newFiles);
        FaultInjection fault(call, error);
        status = Save(next, folder_ / target, true);
        injected = FaultInjection::injected();
      }
      if (!injected) {
        EXPECT_TRUE(status.ok()) << status.text();
        EXPECT_EQ(saved(files), after);
        std::cout << "[   INFO   ] " << target << ", " << form << ": survived " << call - 1
                  << " faults (" << std::strerror(error) << ")\n";
        return call - 1;
      }
      for (const std::string& file : files) {
        std::string text = contents(folder_ / file);
        bool cutShort = newFiles == tests::NewFiles::kRefused && after[file].starts_with(text);
        EXPECT_TRUE(text == before[file] || text == after[file] || cutShort)
            << file << " is torn after a fault at call " << call << ", " << form;
      }
      if (status.ok()) {
        EXPECT_EQ(saved(files), after) << "fault at call " << call << ", " << form;
      }
      // Only what the earlier and the new save leave: no temporary file.
      for (const std::string& entry : entries()) {
        EXPECT_TRUE(allowed.contains(entry))
            << entry << " left after a fault at call " << call << ", " << form;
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
    for (tests::NewFiles newFiles : {tests::NewFiles::kUnnamed, tests::NewFiles::kNamed}) {
      // At least: create, a few writes, sync, close, rename, sync the folder.
      EXPECT_GT(failEveryCall(earlier.get(), *next, "saved.json", {"saved.json"}, error, newFiles),
                10);
      EXPECT_GT(failEveryCall(nullptr, *next, "new.json", {"new.json"}, error, newFiles), 10);
    }
    // Only a file that is there can be written in place.
    EXPECT_GT(failEveryCall(earlier.get(), *next, "saved.json", {"saved.json"}, error,
                            tests::NewFiles::kRefused),
              10);
  }
}

TEST_F(SaveFaultsTest, KeepsEachFileOfAnIndexDirectoryWholeWhateverCallFails) {
  auto earlier = generatedIndex(30, 10, 3);
  auto next = generatedIndex(40, 10, 4);
  const std::vector<std::string> files = {"dir/index.json", "dir/documents.json"};
  for (int error : {EIO, EINTR}) {
    for (tests::NewFiles newFiles : {tests::NewFiles::kUnnamed, tests::NewFiles::kNamed}) {
      EXPECT_GT(failEveryCall(earlier.get(), *next, "dir", files, error, newFiles), 20);
      // A new directory two levels deep: its folders are made first.
      EXPECT_GT(failEveryCall(nullptr, *next, "new/sub",
                              {"new/sub/index.json", "new/sub/documents.json"}, error, newFiles),
                20);
    }
    EXPECT_GT(failEveryCall(earlier.get(), *next, "dir", files, error, tests::NewFiles::kRefused),
              20);
  }
}

// Where a child process reports how far a save has come.
int createdPipe[2];

int reportingOpen(const char* path, int flags, mode_t mode) {
  int descriptor = realCalls.open(path, flags, mode);
  bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  if (creates) (void)!write(createdPipe[1], "c", 1);
  return descriptor;
}

// Starts a child process that points its file system calls elsewhere with
// `redirect`, then runs `save`; it reports to the parent through
// `createdPipe` and dies with it.
template <class Redirect, class Save>
pid_t startSavingChild(Redirect redirect, Save save) {
  EXPECT_EQ(pipe(createdPipe), 0);
  pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    realCalls = fileSystemCalls;
    redirect();
    save();
    _exit(0);
  }
  return child;
}

void killSavingChild(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(createdPipe[0]);
  close(createdPipe[1]);
}

// Reports the sixteenth write of a save, then stops the process for good.
ssize_t stoppingWrite(int descriptor, const void* bytes, size_t size) {
  static int writes = 0;
  ssize_t written = realCalls.write(descriptor, bytes, std::min(size, kWriteLimit));
  if (++writes == 16) {
    (void)!write(createdPipe[1], "w", 1);
    for (;;) pause();
  }
  return written;
}

// A save killed while it writes its file leaves nothing behind but the
// earlier file, if there was one, where the file system has unnamed files:
// the new file has no name before it is complete.
TEST_F(SaveFaultsTest, LeavesNothingWhenASaveIsKilledWhileWriting) {
  if (!tests::hasUnnamedFiles(folder_.path().c_str())) {
    GTEST_SKIP() << "the file system of " << folder_.path() << " has no unnamed files";
  }
  auto index = generatedIndex(300, 30, 7);
  fs::path target = folder_ / "killed.json";
  for (bool replacing : {false, true}) {
    fs::remove(target);
    if (replacing) {
      ASSERT_TRUE(replaceFile(target, "earlier").ok());
    }
    pid_t child = startSavingChild([] { fileSystemCalls.write = stoppingWrite; },
                                   [&] { (void)Save(*index, target, true); });
    char written;
    EXPECT_EQ(read(createdPipe[0], &written, 1), 1);
    killSavingChild(child);
    EXPECT_EQ(entries(),
              replacing ? std::set<std::string>{"killed.json"} : std::set<std::string>{});
    if (replacing) {
      EXPECT_EQ(contents(target), "earlier");
    }
  }
}

// A child process saves two large indexes in turn, over and over, and is
// killed at a random moment, half of the time while the save writes, syncs
// and renames its file: the file then holds one of the two whole texts. A
// killed save never returns, so a temporary file that has a name may stay
// (where the file system has no unnamed files, or when the kill comes
// between naming the new file and its rename); it is never the target. On
// a disk, where syncing a file takes a while.
TEST_F(SaveFaultsTest, KeepsAnIndexFileWholeWhenTheSavingProcessIsKilled) {
  auto first = generatedIndex(300, 30, 5);
  auto second = generatedIndex(300, 30, 6);
  tests::ScratchFolder folder;
  fs::path target = folder / "killed.json";
  ASSERT_TRUE(Save(*second, target, true).ok());
  std::string secondText = contents(target);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Save(*first, target, true).ok());
  auto save = std::chrono::steady_clock::now() - start;
  std::string firstText = contents(target);
  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(replaceFile(target, firstText).ok());
  auto write = std::chrono::steady_clock::now() - start;

  unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> anyMoment(0, 2 * save.count());
  std::uniform_int_distribution<int64_t> writeMoment(0, write.count());
  constexpr int kKills = 30;
  int leftBehind = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    pid_t child = startSavingChild([] { fileSystemCalls.open = reportingOpen; },
                                   [&] {
                                     while (true) {
                                       (void)Save(*first, target, true);
                                       (void)Save(*second, target, true);
                                     }
                                   });
    if (kill % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::steady_clock::duration(anyMoment(random)));
    } else {
      char created;
      EXPECT_EQ(read(createdPipe[0], &created, 1), 1);
      std::this_thread::sleep_for(std::chrono::steady_clock::duration(writeMoment(random)));
    }
    killSavingChild(child);
    std::string text = contents(target);
    EXPECT_TRUE(text == firstText || text == secondText)
        << "torn after kill " << kill << ", seed " << seed;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (entry.path() == target) continue;
      ++leftBehind;
      fs::remove(entry.path());
    }
  }
  std::cout << "[   INFO   ] " << firstText.size() << " bytes; " << kKills << " kills, "
            << leftBehind << " of them left a temporary file\n";
}

}  // namespace
}  // namespace quillrank
