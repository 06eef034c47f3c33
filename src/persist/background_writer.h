// Writes a text a piece at a time on a thread of its own, so that whoever
// makes the text goes on with the next piece while the system copies the
// last one into the file: a saved index is hundreds of megabytes, and the
// copying costs nearly as much as the making.
//
// Each piece is copied into one of a few buffers that are used over and
// over, so a text of any size takes a small, fixed amount of memory. The
// pieces are written in order; after the first failed write, later pieces
// are dropped and finish() returns that failure. The first piece is written
// in place, before append() returns, and the thread is started with the
// second: most texts are one piece, and starting a thread would cost them
// more than the overlap gains. Where no thread can be started, each piece
// is written in place.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/status.h"

namespace quillrank {

class BackgroundWriter {
 public:
  using Write = std::function<Status(std::string_view bytes)>;

  explicit BackgroundWriter(Write write);
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  // Finishes first.
  ~BackgroundWriter();

  // Queues a copy of `bytes`; waits while the queue is full.
  void append(std::string_view bytes);
  // Waits until every queued piece is written (or dropped), then ends the
  // thread: success, or the first failed write. Appends after it are not
  // allowed.
  Status finish();

 private:
  void start();
  void run();

  Write write_;
  std::mutex mutex_;
  std::condition_variable pieceQueued_;
  std::condition_variable pieceTaken_;
  std::deque<std::string> queued_;  // guarded by mutex_
  std::vector<std::string> spare_;  // guarded by mutex_
  bool finishing_ = false;          // guarded by mutex_
  // Written by the caller until the thread starts, then by the thread only,
  // and read after it has ended.
  Status status_ = Status::success();
  bool wroteInPlace_ = false;
  bool startTried_ = false;
  std::thread thread_;
};

}  // namespace quillrank
