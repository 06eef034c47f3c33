#include "persist/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/large_pages.h"

namespace quillrank {

FileSystemCalls fileSystemCalls = {
    // open() takes its mode as a variadic argument.
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .write = ::write,
    .fchmod = ::fchmod,
    .fsync = ::fsync,
    .close = ::close,
    .rename = ::rename,
    .mkdir = ::mkdir,
};

namespace {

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

// The folder part of a path, for the temporary file beside it.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is written through, as writing the file in place would.
std::string resolvedTarget(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

Status writeAll(int descriptor, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    ssize_t written = fileSystemCalls.write(descriptor, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return systemFailure("write", path, errno);
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return Status::success();
}

// Writes the pieces of a file in order, and every few megabytes asks the
// system to start putting what was written on the disk, so that the sync
// before the rename waits for the last stretch rather than the whole file.
// Only a hint: the sync still makes the file durable.
class FileAppender {
 public:
  FileAppender(int descriptor, std::string path)
      : descriptor_(descriptor), path_(std::move(path)) {}

  Status operator()(std::string_view bytes) {
    Status status = writeAll(descriptor_, bytes, path_);
    written_ += static_cast<int64_t>(bytes.size());
    if (written_ - started_ >= kWritebackStretch) startWriteback();
    return status;
  }

 private:
  static constexpr int64_t kWritebackStretch = int64_t{16} << 20;

  void startWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(descriptor_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
#endif
    started_ = written_;
  }

  int descriptor_;
  std::string path_;
  // 64-bit offsets, as the call takes them, on 32-bit machines too.
  int64_t written_ = 0;
  int64_t started_ = 0;  // where the writeback not yet asked for begins
};

// Opens a new file beside `target` that no one else uses.
int createTemporary(const std::string& target, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(getpid()) + "." +
                std::to_string(counter.fetch_add(1)) + ".tmp";
    int descriptor =
        fileSystemCalls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EEXIST;
  return -1;
}

// The regular file of `bytes` bytes that a rename is about to replace, held
// open so that its last name goes without freeing it: for a file of hundreds
// of megabytes, freeing all its pages and blocks would make the rename wait.
// A small file is not held, as freeing it costs less than a thread. -1 when
// not held; never waits, should a pipe have taken its place.
int holdReplacedFile(const std::string& target, off_t bytes) {
  constexpr off_t kHeldBytes = off_t{16} << 20;
  if (bytes < kHeldBytes) return -1;
  return ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Lets go of a file held by holdReplacedFile on a thread of its own, which
// then frees it while the caller goes on; in place where no thread can be
// started.
void releaseOnItsOwnThread(int descriptor) {
  if (descriptor < 0) return;
  try {
    std::thread([descriptor] { ::close(descriptor); }).detach();
  } catch (const std::system_error&) {
    ::close(descriptor);
  }
}

Status syncFolder(const std::string& folder) {
  int descriptor = fileSystemCalls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (descriptor < 0) return systemFailure("open", folder, errno);
  // Some file systems cannot sync a folder at all; that is no failure.
  int result = fileSystemCalls.fsync(descriptor);
  int error = errno;
  fileSystemCalls.close(descriptor);
  if (result != 0 && error != EINVAL && error != ENOTSUP) {
    return systemFailure("sync", folder, error);
  }
  return Status::success();
}

}  // namespace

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

Result<AtomicFile> AtomicFile::create(const std::string& path) {
  std::string target = resolvedTarget(path);
  std::string temporary;
  int descriptor = createTemporary(target, temporary);
  if (descriptor < 0) return systemFailure("open", path, errno);
  return AtomicFile(path, std::move(target), std::move(temporary), descriptor);
}

AtomicFile::AtomicFile(std::string path, std::string target, std::string temporary, int descriptor)
    : path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      descriptor_(descriptor),
      writer_(std::make_unique<BackgroundWriter>(FileAppender(descriptor, path_))) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      writer_(std::move(other.writer_)) {}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
  if (descriptor_ < 0) return;
  // The writing thread ends before the file it writes is closed.
  (void)writer_->finish();
  fileSystemCalls.close(std::exchange(descriptor_, -1));
  ::unlink(temporary_.c_str());
}

void AtomicFile::append(std::string_view bytes) { writer_->append(bytes); }

Status AtomicFile::commit() && {
  Status status = writer_->finish();
  struct stat existing;
  bool keepMode = stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (status.ok() && keepMode &&
      fileSystemCalls.fchmod(descriptor_, existing.st_mode & 07777) != 0) {
    status = systemFailure("chmod", path_, errno);
  }
  if (status.ok() && fileSystemCalls.fsync(descriptor_) != 0) {
    status = systemFailure("sync", path_, errno);
  }
  if (fileSystemCalls.close(std::exchange(descriptor_, -1)) != 0 && status.ok()) {
    status = systemFailure("close", path_, errno);
  }
  int replaced = status.ok() && keepMode ? holdReplacedFile(target_, existing.st_size) : -1;
  if (status.ok() && fileSystemCalls.rename(temporary_.c_str(), target_.c_str()) != 0) {
    status = systemFailure("rename", path_, errno);
  }
  releaseOnItsOwnThread(replaced);
  if (!status.ok()) {
    ::unlink(temporary_.c_str());
    return status;
  }
  return syncFolder(folderOf(target_));
}

Status writeFileAtomically(const std::string& path, std::string_view content) {
  Result<AtomicFile> file = AtomicFile::create(path);
  if (!file.ok()) return file.status();
  file.value().append(content);
  return std::move(file.value()).commit();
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
