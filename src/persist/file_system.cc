#include "persist/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/large_pages.h"

namespace quillrank {

FileSystemCalls fileSystemCalls = {
    // open() takes its mode as a variadic argument.
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .write = ::write,
    .ftruncate = ::ftruncate,
    .fchown = ::fchown,
    .fchmod = ::fchmod,
    .fsync = ::fsync,
    .close = ::close,
    .linkat = ::linkat,
    .rename = ::rename,
    .mkdir = ::mkdir,
};

Status fileFailure(std::string_view operation, const std::string& path, std::string_view reason) {
  std::string text(operation);
  text += ' ';
  text += path;
  text += ": ";
  text += reason;
  return Status::failure(std::move(text));
}

Status systemFailure(std::string_view operation, const std::string& path, int error) {
  return fileFailure(operation, path, std::strerror(error));
}

Status createDirectories(const std::string& path) {
  if (path.empty()) return systemFailure("mkdir", path, ENOENT);
  struct stat status;
  if (stat(path.c_str(), &status) == 0) {
    return S_ISDIR(status.st_mode) ? Status::success() : systemFailure("mkdir", path, ENOTDIR);
  }
  // Parents first, then this one.
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  size_t slash = path.rfind('/', end - 1);
  if (slash != std::string::npos && slash > 0) {
    Status parent = createDirectories(path.substr(0, slash));
    if (!parent.ok()) return parent;
  }
  if (fileSystemCalls.mkdir(path.c_str(), 0755) != 0) {
    int error = errno;
    // Made meanwhile by someone else: fine when it is a directory.
    if (error == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return Status::success();
    }
    return systemFailure("mkdir", path, error);
  }
  return Status::success();
}

void FileText::grow(std::size_t capacity) {
  char* bytes = static_cast<char*>(std::realloc(bytes_.get(), capacity));
  if (bytes == nullptr) throw std::bad_alloc();
  bytes_.release();
  bytes_.reset(bytes);
  // A saved index is hundreds of megabytes read once: its first touch by
  // the read is otherwise a fault per small page.
  preferLargePages(bytes, capacity);
}

Result<FileText> readFile(const std::string& path) {
  // Without waiting for a writer, should a pipe be there; what was opened is
  // then asked what it is, so nothing can take the file's place meanwhile.
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return systemFailure("open", path, errno);
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    int error = errno;
    ::close(descriptor);
    return systemFailure("stat", path, error);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return fileFailure("read", path, "not a regular file");
  }
  // Read straight into a buffer sized for the whole file (and one byte more,
  // to see the end without growing), which nothing fills before the read.
  size_t expected = static_cast<size_t>(status.st_size);
  FileText content;
  size_t capacity = 0;
  size_t filled = 0;
  while (true) {
    if (filled == capacity) {
      capacity = std::max<size_t>({expected + 1, 2 * capacity, 1 << 16});
      content.grow(capacity);
    }
    ssize_t got = ::read(descriptor, content.bytes_.get() + filled, capacity - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(descriptor);
      return systemFailure("read", path, error);
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  ::close(descriptor);
  content.size_ = filled;
  return content;
}

bool pathExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

std::string joinPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (!joined.empty()) joined += '/';
  joined += name;

  bool rooted = !joined.empty() && joined.front() == '/';
  std::vector<std::string_view> parts;
  std::string_view rest(joined);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (rooted) continue;  // nothing lies above the root
    }
    parts.push_back(part);
  }
  std::string cleaned = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) cleaned += '/';
    cleaned += parts[i];
  }
  return cleaned.empty() ? "." : cleaned;
}

}  // namespace quillrank
