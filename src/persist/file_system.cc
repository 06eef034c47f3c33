#include "persist/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/large_pages.h"
#include "index/batch_workers.h"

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

void FileText::releasePages(std::size_t begin, std::size_t end) {
  if (begin >= end) return;
  // Whole large pages, which the buffer prefers: releasing part of one would
  // first split it into small pages, which costs more than the rest of it.
  constexpr std::uintptr_t page = std::uintptr_t{2} << 20;
  std::uintptr_t first =
      (reinterpret_cast<std::uintptr_t>(bytes_.get() + begin) + page - 1) & ~(page - 1);
  std::uintptr_t last = reinterpret_cast<std::uintptr_t>(bytes_.get() + end) & ~(page - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

namespace {

// A file of this size or more is read in pieces of it at the same time.
constexpr size_t kPieceBytes = size_t{8} << 20;

// Reads up to `size` bytes into `bytes` in pieces on every core; `filled`
// becomes the length of what was read without a gap (less than `size` where
// the file has become shorter meanwhile). An error number, or 0.
int readInPieces(int descriptor, char* bytes, size_t size, size_t& filled) {
  const size_t pieces = (size + kPieceBytes - 1) / kPieceBytes;
  std::unique_ptr<size_t[]> got(new size_t[pieces]);
  std::unique_ptr<int[]> errors(new int[pieces]);
  runInParallel(pieces, everyCore(), [&](size_t piece) {
    size_t begin = piece * kPieceBytes;
    size_t length = std::min(kPieceBytes, size - begin);
    got[piece] = 0;
    errors[piece] = 0;
    while (got[piece] < length) {
      ssize_t read = ::pread(descriptor, bytes + begin + got[piece], length - got[piece],
                             static_cast<off_t>(begin + got[piece]));
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) errors[piece] = errno;
      if (read <= 0) break;
      got[piece] += static_cast<size_t>(read);
    }
  });
  filled = 0;
  for (size_t piece = 0; piece < pieces; ++piece) {
    if (errors[piece] != 0) return errors[piece];
    filled += got[piece];
    if (got[piece] < std::min(kPieceBytes, size - piece * kPieceBytes)) break;
  }
  return 0;
}

}  // namespace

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
  // to see the end without growing), which nothing fills before the read; a
  // large file in pieces on every core, since copying it and the first touch
  // of its pages cost as much as reading what it holds.
  size_t expected = static_cast<size_t>(status.st_size);
  FileText content;
  size_t capacity = std::max<size_t>(expected + 1, 1 << 16);
  content.grow(capacity);
  size_t filled = 0;
  int error = expected >= kPieceBytes ? readInPieces(descriptor, content.bytes_.get(), expected, filled)
                                      : 0;
  // Then on to the end, wherever the file now ends.
  while (error == 0) {
    if (filled == capacity) {
      capacity = 2 * capacity;
      content.grow(capacity);
    }
    ssize_t got = ::pread(descriptor, content.bytes_.get() + filled, capacity - filled,
                          static_cast<off_t>(filled));
    if (got < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (error != 0) {
    ::close(descriptor);
    return systemFailure("read", path, error);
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
