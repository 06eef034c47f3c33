#include "persist/file_replacement.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../scratch_folder.h"
#include "file_contents.h"
#include "persist/file_system.h"
#include "temporary_file_forms.h"

namespace quillrank {
namespace {

namespace fs = std::filesystem;

using tests::contents;

// The names in `folder`.
std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    found.insert(entry.path().filename().string());
  }
  return found;
}

// The pieces appended become the file only at the commit; a file dropped
// before it leaves the earlier one and nothing beside it.
TEST(FileReplacement, ReplacesAFileWithItsAppendedPiecesOnlyAtTheCommit) {
  tests::forEachTemporaryFileForm([](const char* form) {
    SCOPED_TRACE(form);
    tests::ScratchFolder folder;
    std::string target = folder / "file.json";
    ASSERT_TRUE(replaceFile(target, "earlier").ok());
    {
      Result<FileReplacement> dropped = FileReplacement::create(target);
      ASSERT_TRUE(dropped.ok());
      dropped.value().append("never");
    }
    EXPECT_EQ(contents(target), "earlier");
    Result<FileReplacement> file = FileReplacement::create(target);
    ASSERT_TRUE(file.ok());
    file.value().append("new ");
    file.value().append("");
    file.value().append("text");
    EXPECT_EQ(contents(target), "earlier");
    ASSERT_TRUE(std::move(file.value()).commit().ok());
    EXPECT_EQ(contents(target), "new text");
    EXPECT_EQ(names(folder.path()), std::set<std::string>{"file.json"});
    Result<FileText> read = readFile(target);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().text(), "new text");
  });
}

// Anything but a regular file in the file's place, directly or behind a
// symbolic link, fails at once and stays: nothing waits for a reader of a
// pipe, and no device node is taken away from what uses it.
TEST(FileReplacement, RefusesAnythingButARegularFileWithoutWaiting) {
  tests::forEachTemporaryFileForm([](const char* form) {
    SCOPED_TRACE(form);
    tests::ScratchFolder folder;
    std::string pipe = folder / "pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string device = folder / "device.json";
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    std::string subfolder = folder / "folder.json";
    ASSERT_EQ(mkdir(subfolder.c_str(), 0755), 0);
    for (const std::string& target : {pipe, device, subfolder}) {
      SCOPED_TRACE(target);
      Status status = replaceFile(target, "text");
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.text(), "open " + target + ": not a regular file");
    }
    struct stat status;
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(names(folder.path()),
              (std::set<std::string>{"pipe.json", "device.json", "folder.json"}));
  });
}

// Any name that the folder takes can be written, new or replaced: the new
// file beside it has a short name or none.
TEST(FileReplacement, WritesUnderTheLongestNameTheFolderTakes) {
  tests::ScratchFolder folder;
  long longest = pathconf(folder.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 14);
  std::string name(static_cast<size_t>(longest), 'n');
  tests::forEachTemporaryFileForm([&](const char* form) {
    SCOPED_TRACE(form);
    fs::remove(folder / name);
    ASSERT_TRUE(replaceFile(folder / name, "new").ok());
    ASSERT_TRUE(replaceFile(folder / name, "replaced").ok());
    EXPECT_EQ(contents(folder / name), "replaced");
    EXPECT_EQ(names(folder.path()), std::set<std::string>{name});
  });
  EXPECT_FALSE(replaceFile(folder / (name + "n"), "too long").ok());
}

// A symbolic link is written through, whether what it names exists or not,
// and stays a link; a link is read relative to its own folder.
TEST(FileReplacement, WritesThroughSymbolicLinks) {
  struct Case {
    const char* description;
    // Each link and what it names; the first is the path written. A leading
    // "/" is the scratch folder.
    std::vector<std::pair<std::string, std::string>> links;
    const char* reached;
    bool reachedExists;
  };
  const Case cases[] = {
      {"to a file", {{"link.json", "real.json"}}, "real.json", true},
      {"dangling", {{"link.json", "real.json"}}, "real.json", false},
      {"dangling, absolute", {{"link.json", "/real.json"}}, "real.json", false},
      {"dangling, into a subfolder", {{"link.json", "sub/real.json"}}, "sub/real.json", false},
      {"from a subfolder", {{"sub/link.json", "../real.json"}}, "real.json", false},
      {"a chain, dangling",
       {{"a.json", "b.json"}, {"b.json", "sub/c.json"}, {"sub/c.json", "real.json"}},
       "sub/real.json",
       false},
  };
  for (const Case& c : cases) {
    tests::forEachTemporaryFileForm([&](const char* form) {
      SCOPED_TRACE(std::string(c.description) + ", " + form);
      tests::ScratchFolder folder;
      fs::create_directory(folder / "sub");
      for (const auto& [link, named] : c.links) {
        fs::create_symlink(named.starts_with('/') ? folder.path().string() + named : named,
                           folder / link);
      }
      if (c.reachedExists) std::ofstream(folder / c.reached) << "earlier";
      ASSERT_TRUE(replaceFile(folder / c.links.front().first, "text").ok());
      EXPECT_EQ(contents(folder / c.reached), "text");
      for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(folder / link.first));
    });
  }
  tests::ScratchFolder folder;
  fs::create_symlink("b.json", folder / "a.json");
  fs::create_symlink("a.json", folder / "b.json");
  Status status = replaceFile(folder / "a.json", "text");
  EXPECT_EQ(status.text(),
            "open " + (folder / "a.json").string() + ": Too many levels of symbolic links");
  EXPECT_EQ(names(folder.path()), (std::set<std::string>{"a.json", "b.json"}));
}

// A replaced file keeps its mode, the set-user-ID and set-group-ID bits
// included, and its owner and group, which only root may give it here; a new
// file gets 0644 less the umask.
TEST(FileReplacement, KeepsTheModeOwnerAndGroupOfAReplacedFile) {
  bool root = geteuid() == 0;
  tests::forEachTemporaryFileForm([&](const char* form) {
    SCOPED_TRACE(form);
    for (mode_t mode : {0640, 06750, 0604}) {
      tests::ScratchFolder folder;
      std::string target = folder / "kept.json";
      ASSERT_TRUE(replaceFile(target, "earlier").ok());
      mode_t mask = umask(0);
      umask(mask);
      struct stat before;
      ASSERT_EQ(stat(target.c_str(), &before), 0);
      EXPECT_EQ(before.st_mode & 07777, 0644 & ~mask);
      if (root) {
        ASSERT_EQ(chown(target.c_str(), 4321, 8765), 0);
      }
      ASSERT_EQ(chmod(target.c_str(), mode), 0);
      ASSERT_EQ(stat(target.c_str(), &before), 0);
      ASSERT_TRUE(replaceFile(target, "new").ok());
      struct stat after;
      ASSERT_EQ(stat(target.c_str(), &after), 0);
      EXPECT_NE(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
  });
  if (!root) GTEST_SKIP() << "the owner is kept only where the process may set it: run as root";
}

// Runs `body` in a child process for which the permissions of folders
// count: as the user "nobody" where the test runs as root. The text that
// `body` returns, or nothing where that user cannot be taken on.
std::optional<std::string> inUnprivilegedChild(const std::function<std::string()>& body) {
  constexpr int kNoUser = 3;
  const struct passwd* nobody = getpwnam("nobody");
  int channel[2];
  EXPECT_EQ(pipe(channel), 0);
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // A wait on a pipe ends the child, not the test.
    alarm(60);
    if (geteuid() == 0 && (nobody == nullptr || setgroups(0, nullptr) != 0 ||
                           setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
      _exit(kNoUser);
    }
    std::string text = body();
    (void)!write(channel[1], text.data(), text.size());
    _exit(0);
  }
  close(channel[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoUser) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return text;
}

// Where the folder refuses new files, a regular file that may be written is
// emptied and written in place, at the commit only; nothing else is
// written, nothing is made, and a pipe is not waited on. Where the folder
// takes new files, an unprivileged user replaces the file, though it cannot
// give the new one the old one's owner.
TEST(FileReplacement, WritesInPlaceOnlyWhereTheFolderRefusesNewFiles) {
  enum class Target { kNone, kFile, kPipe };
  struct Case {
    const char* description;
    mode_t folderMode;
    Target target;
    mode_t mode;
    bool committed;
    const char* failure;  // the reason, or empty for success
    const char* after;
    bool sameFile;
  };
  const Case cases[] = {
      {"a folder that takes new files", 0777, Target::kFile, 0666, true, "", "new text", false},
      {"a writable file", 0555, Target::kFile, 0666, true, "", "new text", true},
      {"a text dropped before the commit", 0555, Target::kFile, 0666, false, "", "earlier", true},
      {"a file that may not be written", 0555, Target::kFile, 0444, true, "Permission denied",
       "earlier", true},
      {"no file", 0555, Target::kNone, 0, true, "Permission denied", "(absent)", true},
      {"a pipe", 0555, Target::kPipe, 0666, true, "not a regular file", nullptr, true},
  };
  for (const Case& c : cases) {
    tests::forEachTemporaryFileForm([&](const char* form) {
      SCOPED_TRACE(std::string(c.description) + ", " + form);
      tests::ScratchFolder scratch;
      fs::permissions(scratch.path(), fs::perms(0755));
      fs::path folder = scratch / "folder";
      fs::create_directory(folder);
      std::string target = folder / "kept.json";
      if (c.target == Target::kFile) std::ofstream(target) << "earlier";
      if (c.target == Target::kPipe) {
        ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
      }
      if (c.target != Target::kNone) {
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
      }
      struct stat before = {};
      stat(target.c_str(), &before);
      fs::permissions(folder, fs::perms(c.folderMode));

      std::optional<std::string> outcome = inUnprivilegedChild([&] {
        Result<FileReplacement> file = FileReplacement::create(target);
        if (!file.ok()) return std::string(file.status().text());
        file.value().append("new ");
        file.value().append("text");
        if (!c.committed) return std::string();
        return std::string(std::move(file.value()).commit().text());
      });
      fs::permissions(folder, fs::perms(0755));
      if (!outcome) GTEST_SKIP() << "no unprivileged user to refuse new files to";
      EXPECT_EQ(*outcome, *c.failure == '\0' ? "" : "open " + target + ": " + c.failure);
      if (c.after != nullptr) {
        EXPECT_EQ(contents(target), c.after);
      }
      struct stat after = {};
      stat(target.c_str(), &after);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
      if (c.sameFile) {
        EXPECT_EQ(after.st_uid, before.st_uid);
      }
      EXPECT_EQ(names(folder).size(), c.target == Target::kNone ? 0u : 1u);
    });
  }
}

}  // namespace
}  // namespace quillrank
