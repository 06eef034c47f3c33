#include "persist/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "persist/file_system.h"

namespace quillrank {
namespace {

// Symbolic links followed one after the other at most, as the system
// follows them.
constexpr int kMaxLinks = 40;

// The part of `path` up to and including its last slash, where a file beside
// it goes; empty for a name alone, which lies in the current folder.
std::string folderPrefix(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder that holds `path`, to open.
std::string folderOf(const std::string& path) {
  std::string prefix = folderPrefix(path);
  return prefix.empty() ? "." : prefix;
}

// The file that writing to `path` reaches: its symbolic links followed one
// after the other, also to a target that does not exist yet, as opening the
// path for writing would follow them. A link is read relative to its own
// folder, and the system resolves the folders on the way.
Result<std::string> linkTarget(const std::string& path) {
  std::string target = path;
  std::string link(PATH_MAX, '\0');
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    ssize_t size = readlink(target.c_str(), link.data(), link.size());
    // Not a link, or nothing there: the file itself. Where the path cannot
    // be read, opening it gives the reason.
    if (size < 0) return target;
    if (static_cast<size_t>(size) == link.size()) {
      return systemFailure("readlink", path, ENAMETOOLONG);
    }
    std::string next(link.data(), static_cast<size_t>(size));
    target = next.starts_with('/') ? next : folderPrefix(target) + next;
  }
  return systemFailure("open", path, ELOOP);
}

// The path through which the system names the file open as `descriptor`.
std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// A new file in `folder` without a name, or -1 with errno set. It is named
// later through the system's view of the process's open files; where that
// view is missing, the file system counts as having no unnamed files.
int openUnnamed(const std::string& folder) {
  int descriptor = fileSystemCalls.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (descriptor < 0) return -1;
  struct stat opened;
  struct stat viewed;
  if (fstat(descriptor, &opened) == 0 && stat(descriptorPath(descriptor).c_str(), &viewed) == 0 &&
      opened.st_dev == viewed.st_dev && opened.st_ino == viewed.st_ino) {
    return descriptor;
  }
  fileSystemCalls.close(descriptor);
  errno = EOPNOTSUPP;
  return -1;
}

// Whether opening an unnamed file failed because the file system, or the
// system, has none.
bool hasNoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR; }

// Whether creating a file failed because the folder refuses new files.
bool refusesNewFiles(int error) { return error == EACCES || error == EPERM; }

// A short hidden name for a new file beside the target: ".qr", six
// hexadecimal digits and ".tmp". A folder that takes the target's name takes
// this one too, however long the target's name is.
std::string temporaryName() {
  static std::atomic<uint32_t> counter{0};
  uint64_t mixed = (static_cast<uint64_t>(getpid()) << 32) ^ counter.fetch_add(1);
  mixed ^= mixed >> 33;
  mixed *= 0xff51afd7ed558ccdULL;
  mixed ^= mixed >> 33;
  char name[16];
  std::snprintf(name, sizeof name, ".qr%06x.tmp", static_cast<unsigned>(mixed & 0xffffff));
  return name;
}

// Makes a file or link under a temporary name beside `target` with `make`,
// which reports success, trying other names while the name is taken. The
// name made, or empty with errno set.
template <class Make>
std::string underTemporaryName(const std::string& target, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = folderPrefix(target) + temporaryName();
    if (make(temporary)) return temporary;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

// The target itself, opened to be written in place where it is a regular
// file that the process may write; -1 otherwise. Never waits for a reader,
// should a pipe be there.
int openInPlace(const std::string& target) {
  int descriptor = fileSystemCalls.open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  struct stat status;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) return descriptor;
  fileSystemCalls.close(descriptor);
  return -1;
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

// Gives the new file the owner and group of the file it replaces where the
// process may set them (else the group alone, where it may set that; failing
// to is no failure of the save), then its mode: a change of owner clears the
// set-user-ID and set-group-ID bits, which the mode sets again.
Status keepOwnerAndMode(int descriptor, const struct stat& replaced, const std::string& path) {
  if (fileSystemCalls.fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
    (void)fileSystemCalls.fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
  }
  if (fileSystemCalls.fchmod(descriptor, replaced.st_mode & 07777) != 0) {
    return systemFailure("chmod", path, errno);
  }
  return Status::success();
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

Result<FileReplacement> FileReplacement::create(const std::string& path) {
  Result<std::string> target = linkTarget(path);
  if (!target.ok()) return target.status();
  const std::string& file = target.value();
  // A pipe, a device or a socket in the file's place is neither written
  // (which could wait without end, or write where no file is meant) nor
  // replaced (which would take the node away from whatever uses it).
  struct stat existing;
  if (lstat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    return fileFailure("open", path, "not a regular file");
  }
  Form form = Form::kUnnamed;
  std::string temporary;
  int descriptor = openUnnamed(folderOf(file));
  if (descriptor < 0 && hasNoUnnamedFiles(errno)) {
    form = Form::kNamed;
    temporary = underTemporaryName(file, [&descriptor](const std::string& name) {
      descriptor =
          fileSystemCalls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      return descriptor >= 0;
    });
  }
  if (descriptor < 0 && refusesNewFiles(errno)) {
    // The folder's refusal is the reason given, should the target not do.
    int refusal = errno;
    form = Form::kInPlace;
    descriptor = openInPlace(file);
    errno = refusal;
  }
  if (descriptor < 0) return systemFailure("open", path, errno);
  return FileReplacement(path, std::move(target).value(), std::move(temporary), descriptor, form);
}

FileReplacement::FileReplacement(std::string path, std::string target, std::string temporary,
                                 int descriptor, Form form)
    : path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      descriptor_(descriptor),
      form_(form),
      writer_(form == Form::kInPlace
                  ? nullptr
                  : std::make_unique<BackgroundWriter>(FileAppender(descriptor, path_))) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      form_(other.form_),
      writer_(std::move(other.writer_)),
      text_(std::move(other.text_)) {}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
  if (descriptor_ < 0) return;
  // The writing thread ends before the file it writes is closed.
  if (writer_ != nullptr) (void)writer_->finish();
  fileSystemCalls.close(std::exchange(descriptor_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::append(std::string_view bytes) {
  if (form_ == Form::kInPlace) {
    text_.append(bytes);
  } else {
    writer_->append(bytes);
  }
}

Status FileReplacement::commit() && {
  return form_ == Form::kInPlace ? std::move(*this).commitInPlace()
                                 : std::move(*this).commitBeside();
}

Status FileReplacement::commitBeside() && {
  Status status = writer_->finish();
  struct stat existing;
  bool replacing = stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (status.ok() && replacing) status = keepOwnerAndMode(descriptor_, existing, path_);
  if (status.ok() && fileSystemCalls.fsync(descriptor_) != 0) {
    status = systemFailure("sync", path_, errno);
  }
  int replaced = status.ok() && replacing ? holdReplacedFile(target_, existing.st_size) : -1;
  // Named while still open, as only its descriptor reaches an unnamed file;
  // a temporary name then goes at once, so that a process that dies leaves
  // it behind only in that moment.
  if (status.ok() && form_ == Form::kUnnamed) status = link(replacing);
  if (status.ok() && !temporary_.empty()) {
    if (fileSystemCalls.rename(temporary_.c_str(), target_.c_str()) == 0) {
      temporary_.clear();
    } else {
      status = systemFailure("rename", path_, errno);
    }
  }
  releaseOnItsOwnThread(replaced);
  if (fileSystemCalls.close(std::exchange(descriptor_, -1)) != 0 && status.ok()) {
    status = systemFailure("close", path_, errno);
  }
  if (!status.ok()) {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    return status;
  }
  return syncFolder(folderOf(target_));
}

Status FileReplacement::link(bool targetTaken) {
  std::string unnamed = descriptorPath(descriptor_);
  auto linkAs = [&unnamed](const std::string& name) {
    return fileSystemCalls.linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(),
                                  AT_SYMLINK_FOLLOW) == 0;
  };
  // Where nothing has the target's name, the file takes it in one step.
  if (!targetTaken) {
    if (linkAs(target_)) return Status::success();
    if (errno != EEXIST) return systemFailure("link", path_, errno);
  }
  temporary_ = underTemporaryName(target_, linkAs);
  if (temporary_.empty()) return systemFailure("link", path_, errno);
  return Status::success();
}

// Emptied, then written: the file's own mode, owner and group stay.
Status FileReplacement::commitInPlace() && {
  Status status = Status::success();
  if (fileSystemCalls.ftruncate(descriptor_, 0) != 0) {
    status = systemFailure("truncate", path_, errno);
  }
  if (status.ok()) status = writeAll(descriptor_, text_, path_);
  if (status.ok() && fileSystemCalls.fsync(descriptor_) != 0) {
    status = systemFailure("sync", path_, errno);
  }
  if (fileSystemCalls.close(std::exchange(descriptor_, -1)) != 0 && status.ok()) {
    status = systemFailure("close", path_, errno);
  }
  return status;
}

Status replaceFile(const std::string& path, std::string_view content) {
  Result<FileReplacement> file = FileReplacement::create(path);
  if (!file.ok()) return file.status();
  file.value().append(content);
  return std::move(file.value()).commit();
}

}  // namespace quillrank
