// Saves as they go where the file system has no unnamed files, or where the
// folder refuses new files: the other ways in which a file is replaced.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "persist/file_system.h"

namespace quillrank::tests {

enum class NewFiles {
  kUnnamed,  // unnamed where the file system has them: nothing changes
  kNamed,    // named only, as where the file system has no unnamed files
  kRefused,  // none at all, as in a folder that refuses new files
};

// Saves in its scope find new files as `newFiles` says.
class NewFilesAs {
 public:
  explicit NewFilesAs(NewFiles newFiles) : saved_(fileSystemCalls) {
    if (newFiles == NewFiles::kNamed) fileSystemCalls.open = openNamedOnly;
    if (newFiles == NewFiles::kRefused) fileSystemCalls.open = openExistingOnly;
  }
  ~NewFilesAs() { fileSystemCalls = saved_; }
  NewFilesAs(const NewFilesAs&) = delete;
  NewFilesAs& operator=(const NewFilesAs&) = delete;

 private:
  static bool unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }
  static int openNamedOnly(const char* path, int flags, mode_t mode) {
    if (unnamed(flags)) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return ::open(path, flags, mode);
  }
  static int openExistingOnly(const char* path, int flags, mode_t mode) {
    if (unnamed(flags) || (flags & O_CREAT) != 0) {
      errno = EACCES;
      return -1;
    }
    return ::open(path, flags, mode);
  }

  FileSystemCalls saved_;
};

// Calls `test` with the name of each form of the new file beside the
// target: unnamed (where the file system has such files) and named.
template <class Test>
void forEachTemporaryFileForm(Test test) {
  test("unnamed temporary file");
  NewFilesAs named(NewFiles::kNamed);
  test("named temporary file");
}

// Whether the file system of `folder` has unnamed files.
inline bool hasUnnamedFiles(const char* folder) {
  int descriptor = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

}  // namespace quillrank::tests
