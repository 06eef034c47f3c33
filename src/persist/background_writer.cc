#include "persist/background_writer.h"

#include <system_error>
#include <utility>

#include "base/fatal.h"

namespace quillrank {
namespace {

// Pieces waiting at most: with the one being written, the making runs
// ahead of the file by a few pieces and no further.
constexpr std::size_t kMaxQueued = 3;

}  // namespace

BackgroundWriter::BackgroundWriter(Write write) : write_(std::move(write)) {}

void BackgroundWriter::start() {
  startTried_ = true;
  try {
    thread_ = std::thread([this] { stopOnException([this] { run(); }); });
  } catch (const std::system_error&) {
    // No thread to be had: each piece is written in place.
  }
}

BackgroundWriter::~BackgroundWriter() { (void)finish(); }

void BackgroundWriter::append(std::string_view bytes) {
  if (wroteInPlace_ && !startTried_) start();
  if (!thread_.joinable()) {
    if (status_.ok()) status_ = write_(bytes);
    wroteInPlace_ = true;
    return;
  }
  std::string piece;
  {
    std::unique_lock lock(mutex_);
    pieceTaken_.wait(lock, [this] { return queued_.size() < kMaxQueued; });
    if (!spare_.empty()) {
      piece = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  piece.assign(bytes);
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(piece));
  }
  pieceQueued_.notify_one();
}

Status BackgroundWriter::finish() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  pieceQueued_.notify_one();
  if (thread_.joinable()) thread_.join();
  return status_;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    pieceQueued_.wait(lock, [this] { return !queued_.empty() || finishing_; });
    if (queued_.empty()) return;
    std::string piece = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    if (status_.ok()) status_ = write_(piece);
    lock.lock();
    spare_.push_back(std::move(piece));
    pieceTaken_.notify_one();
  }
}

}  // namespace quillrank
