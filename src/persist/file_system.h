// The file operations that saving and loading an index need. Failures carry
// the operation word, the path and the system's reason ("open x: Permission
// denied").
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"

namespace quillrank {

// The system calls through which saving changes files. They are the real
// ones; a test may point one elsewhere to make a chosen call fail, while no
// save runs.
struct FileSystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int descriptor, const void* bytes, size_t size);
  int (*ftruncate)(int descriptor, off_t size);
  int (*fchown)(int descriptor, uid_t owner, gid_t group);
  int (*fchmod)(int descriptor, mode_t mode);
  int (*fsync)(int descriptor);
  int (*close)(int descriptor);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*rename)(const char* from, const char* to);
  int (*mkdir)(const char* path, mode_t mode);
};

extern FileSystemCalls fileSystemCalls;

// The failure of a file operation: "open x: Permission denied", from the
// operation word, the path and the system's reason for `error`.
Status systemFailure(std::string_view operation, const std::string& path, int error);
// The same with a reason of the library's own ("read x: not a regular file").
Status fileFailure(std::string_view operation, const std::string& path, std::string_view reason);

// Creates `path` and its missing parents, each with mode 0755 reduced by the
// umask. An existing directory is fine; an existing non-directory or the
// empty path fails.
Status createDirectories(const std::string& path);

// The bytes of a file as read, in a buffer of their own.
class FileText {
 public:
  std::string_view text() const { return {bytes_.get(), size_}; }
  // Gives the memory of the whole large pages among the bytes [begin, end)
  // back to the system, for a text read piece by piece that needs no piece
  // again once it is read. Those bytes then read as zeros.
  void releasePages(std::size_t begin, std::size_t end);

 private:
  friend Result<FileText> readFile(const std::string& path);
  void grow(std::size_t capacity);
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
};

// Reads the regular file at `path` whole. Anything else there (a pipe, a
// device, a socket, a folder) fails at once: nothing waits for a writer, and
// nothing reads without end.
Result<FileText> readFile(const std::string& path);

// Whether `path` names anything, following symbolic links; any failure of the
// question counts as no.
bool pathExists(const std::string& path);

// `directory` and `name` joined with "/" and cleaned lexically (no "." parts,
// no repeated "/", ".." removed where it can be); an empty directory gives
// the cleaned name alone.
std::string joinPath(std::string_view directory, std::string_view name);

}  // namespace quillrank
