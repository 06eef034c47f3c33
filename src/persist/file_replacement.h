// Replacing the text of a file: the one way in which saving an index changes
// a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "persist/background_writer.h"

namespace quillrank {

// A new text for the file at `path`, written a piece at a time and put in
// place at the commit.
//
// Where the folder takes new files, the text goes to a new file beside the
// target, which has no name while it is written (or, where the file system
// has no unnamed files, a short hidden one); commit() flushes it to disk,
// puts it in place of the target in one step and syncs the folder. Until
// then, and whenever a step fails, the earlier file stays whole, and a file
// dropped without a commit leaves nothing behind. A process that dies while
// the text is written leaves nothing either where the file is unnamed; where
// it is named, and in the moment between naming an unnamed file and putting
// it in place, it may leave that short hidden name (".qr", six hexadecimal
// digits, ".tmp") beside the target.
//
// Where the folder refuses new files but the target is a regular file that
// may be written, the target itself is emptied and written at the commit;
// the text waits in memory until then, so a text dropped without a commit
// leaves the file as it was. A failure or death during that write leaves
// the file partly written.
//
// A replaced file keeps its mode and, where the process may set them, its
// owner and group; a new file gets mode 0644 reduced by the umask. A
// symbolic link is written through, also where its target does not exist
// yet. The folder is not created. Anything but a regular file in the file's
// place (a pipe, a device, a socket, a folder) fails the creation at once and
// stays as it was: nothing waits on it, writes into it or takes its place.
class FileReplacement {
 public:
  static Result<FileReplacement> create(const std::string& path);
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  ~FileReplacement();

  // Takes `bytes` for the file. Beside the target they are written on a
  // thread of their own while the caller goes on; after a failed write,
  // nothing more is written and commit() gives that failure.
  void append(std::string_view bytes);
  Status commit() &&;

 private:
  // How the new text reaches the target.
  enum class Form : unsigned char { kUnnamed, kNamed, kInPlace };

  FileReplacement(std::string path, std::string target, std::string temporary, int descriptor,
                  Form form);
  Status commitBeside() &&;
  Status commitInPlace() &&;
  // Gives the unnamed file a name: the target's, where nothing is there,
  // else a temporary one.
  Status link(bool targetTaken);
  // Closes the new file and removes its temporary name, once.
  void discard();

  std::string path_;       // as the caller named it, for error texts
  std::string target_;     // the file written: `path_` with its links followed
  std::string temporary_;  // the new file's name beside the target, while it has one
  int descriptor_;
  Form form_;
  std::unique_ptr<BackgroundWriter> writer_;  // beside the target
  std::string text_;                          // in place
};

// Replaces the file at `path` with `content` through a FileReplacement.
Status replaceFile(const std::string& path, std::string_view content);

}  // namespace quillrank
