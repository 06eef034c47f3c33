#include "index/batch_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/fatal.h"

namespace quillrank {
namespace {

// One call of runInParallel. Workers claim task numbers from `next`; a worker
// that joins late finds nothing left to claim and touches nothing else, which
// is why the run is shared and may outlive the call.
struct Run {
  size_t count = 0;
  const std::function<void(size_t)>* task = nullptr;  // valid until all have finished
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable allFinished;
  size_t finished = 0;  // guarded by mutex
};

void workOn(Run& run) {
  for (size_t i = run.next.fetch_add(1); i < run.count; i = run.next.fetch_add(1)) {
    (*run.task)(i);
    std::lock_guard<std::mutex> lock(run.mutex);
    if (++run.finished == run.count) run.allFinished.notify_all();
  }
}

class WorkerThreads {
 public:
  // Hands the run to up to `helpers` idle or new threads; fewer when no more
  // threads can be started (the caller then does more of the work itself).
  void enlist(const std::shared_ptr<Run>& run, size_t helpers) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < helpers; ++i) {
      if (idle_ == pending_.size() && !startThread()) break;
      pending_.push_back(run);
    }
    waiting_.notify_all();
  }

 private:
  bool startThread() {  // mutex_ held
    try {
      std::thread([this] { serve(); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    ++idle_;
    return true;
  }

  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      waiting_.wait(lock, [this] { return !pending_.empty(); });
      std::shared_ptr<Run> run = std::move(pending_.front());
      pending_.pop_front();
      --idle_;
      lock.unlock();
      stopOnException([&run] { workOn(*run); });
      run.reset();
      lock.lock();
      ++idle_;
    }
  }

  std::mutex mutex_;
  std::condition_variable waiting_;
  std::deque<std::shared_ptr<Run>> pending_;  // guarded by mutex_
  size_t idle_ = 0;                            // guarded by mutex_
};

WorkerThreads& workerThreads() {
  // Never destroyed: detached threads use it until the process ends.
  static WorkerThreads* threads = new WorkerThreads();
  return *threads;
}

}  // namespace

void runInParallel(size_t count, size_t parallelism, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  auto run = std::make_shared<Run>();
  run->count = count;
  run->task = &task;
  size_t helpers = std::min(count, std::max<size_t>(parallelism, 1)) - 1;
  if (helpers > 0) workerThreads().enlist(run, helpers);
  workOn(*run);
  std::unique_lock<std::mutex> lock(run->mutex);
  run->allFinished.wait(lock, [&run] { return run->finished == run->count; });
}

}  // namespace quillrank
