// The file operations that saving and loading an index need. Failures carry
// the operation word, the path and the system's reason ("open x: Permission
// denied").
#pragma once

#include <sys/types.h>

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

// Replaces the file at `path` with `content`, atomically: the text goes to a
// temporary file in the same folder, is flushed to disk and renamed over the
// target, and the folder is synced. A failed or interrupted write leaves the
// earlier file whole and no temporary file behind. A new file gets mode 0644
// reduced by the umask; a replaced file keeps its mode. The folder is not
// created.
Status writeFileAtomically(const std::string& path, std::string_view content);

Result<std::string> readFile(const std::string& path);

// Whether `path` names anything, following symbolic links; any failure of the
// question counts as no.
bool pathExists(const std::string& path);

// `directory` and `name` joined with "/" and cleaned lexically (no "." parts,
// no repeated "/", ".." removed where it can be); an empty directory gives
// the cleaned name alone.
std::string joinPath(std::string_view directory, std::string_view name);

}  // namespace quillrank
