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
#include "persist/background_writer.h"

namespace quillrank {

// The system calls through which saving changes files. They are the real
// ones; a test may point one elsewhere to make a chosen call fail, while no
// save runs.
struct FileSystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int descriptor, const void* bytes, size_t size);
  int (*fchmod)(int descriptor, mode_t mode);
  int (*fsync)(int descriptor);
  int (*close)(int descriptor);
  int (*rename)(const char* from, const char* to);
  int (*mkdir)(const char* path, mode_t mode);
};

extern FileSystemCalls fileSystemCalls;

// Creates `path` and its missing parents, each with mode 0755 reduced by the
// umask. An existing directory is fine; an existing non-directory or the
// empty path fails.
Status createDirectories(const std::string& path);

// A new text for the file at `path`, written a piece at a time and put in
// place atomically: the text goes to a temporary file in the same folder;
// commit() flushes it to disk, renames it over the target and syncs the
// folder. Until then, and whenever a step fails or the process dies, the
// earlier file stays whole; a file dropped without a commit leaves no
// temporary file behind. A new file gets mode 0644 reduced by the umask; a
// replaced file keeps its mode. The folder is not created.
class AtomicFile {
 public:
  static Result<AtomicFile> create(const std::string& path);
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();

  // Queues `bytes` for the file, which takes them on a thread of its own
  // while the caller goes on. After a failed write, writes nothing more:
  // commit() then gives that failure.
  void append(std::string_view bytes);
  Status commit() &&;

 private:
  AtomicFile(std::string path, std::string target, std::string temporary, int descriptor);
  // Closes and removes the temporary file, once.
  void discard();

  std::string path_;  // as the caller named it, for error texts
  std::string target_;
  std::string temporary_;
  int descriptor_;
  std::unique_ptr<BackgroundWriter> writer_;
};

// Replaces the file at `path` with `content` through an AtomicFile.
Status writeFileAtomically(const std::string& path, std::string_view content);

// The bytes of a file as read, in a buffer of their own.
class FileText {
 public:
  std::string_view text() const { return {bytes_.get(), size_}; }

 private:
  friend Result<FileText> readFile(const std::string& path);
  void grow(std::size_t capacity);
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
};

Result<FileText> readFile(const std::string& path);

// Whether `path` names anything, following symbolic links; any failure of the
// question counts as no.
bool pathExists(const std::string& path);

// `directory` and `name` joined with "/" and cleaned lexically (no "." parts,
// no repeated "/", ".." removed where it can be); an empty directory gives
// the cleaned name alone.
std::string joinPath(std::string_view directory, std::string_view name);

}  // namespace quillrank
