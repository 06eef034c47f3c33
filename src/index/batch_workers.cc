#include "index/batch_workers.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "base/fatal.h"

namespace quillrank {
namespace {

// The most workers the process ever holds. A batch uses at most three beside
// its caller, so twelve let four batches run at full width at once, sixteen
// searches, more than the cores of the machines the library serves; further
// batches at the same time run on their callers alone, each still in
// parallel with the others.
constexpr size_t kMaxWorkers = 12;

// One call of runInParallel, on the caller's stack. Task numbers are claimed
// from `next`, by the caller and by the workers it enlisted.
struct Run {
  size_t count = 0;
  const std::function<void(size_t)>* task = nullptr;
  std::atomic<size_t> next{0};
  // Guarded by the pool's mutex: workers enlisted and not yet gone, whether
  // they have taken the run or are still queued for it.
  size_t helpers = 0;
  std::condition_variable helpersGone;  // waited on with the pool's mutex
};

// Claims and runs tasks until none is left.
void workOn(Run& run) {
  for (size_t i = run.next.fetch_add(1); i < run.count; i = run.next.fetch_add(1)) {
    (*run.task)(i);
  }
}

class WorkerThreads {
 public:
  // Queues the run for up to `wanted` workers that are free or can still be
  // started; fewer, or none, when no more are (the caller then does the rest
  // itself). Returns how many were enlisted.
  size_t enlist(Run& run, size_t wanted) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t enlisted = 0;
    for (; enlisted < wanted; ++enlisted) {
      if (idle_ == queued_ && !startWorker()) break;
      queue_[queued_++] = &run;
      available_.notify_one();
    }
    run.helpers = enlisted;
    return enlisted;
  }

  // Called once the caller finds no task left to claim: takes the run's
  // places in the queue back (no worker is to start on a run that is over)
  // and waits until the workers that took it have finished with it.
  void release(Run& run) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t kept = 0;
    for (size_t i = 0; i < queued_; ++i) {
      if (queue_[i] != &run) queue_[kept++] = queue_[i];
    }
    run.helpers -= queued_ - kept;
    queued_ = kept;
    run.helpersGone.wait(lock, [&run] { return run.helpers == 0; });
  }

 private:
  bool startWorker() {  // mutex_ held
    if (workers_ == kMaxWorkers) return false;
    try {
      std::thread([this] { serve(); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    ++workers_;
    ++idle_;
    return true;
  }

  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      available_.wait(lock, [this] { return queued_ > 0; });
      Run* run = queue_[0];
      std::copy(queue_.begin() + 1, queue_.begin() + queued_, queue_.begin());
      --queued_;
      --idle_;
      lock.unlock();
      stopOnException([run] { workOn(*run); });
      lock.lock();
      // Free again before the caller learns it is done, so that the
      // caller's next batch finds this worker free.
      ++idle_;
      if (--run->helpers == 0) run->helpersGone.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable available_;
  std::array<Run*, kMaxWorkers> queue_{};  // guarded by mutex_; oldest first
  size_t queued_ = 0;                      // guarded by mutex_; never above idle_
  size_t workers_ = 0;                     // guarded by mutex_
  size_t idle_ = 0;                        // guarded by mutex_; workers on no run
};

// Static storage, never destroyed: detached workers use the pool until the
// process ends, and a forked child builds a fresh pool in the same place.
alignas(WorkerThreads) std::byte poolStorage[sizeof(WorkerThreads)];

WorkerThreads& workerThreads() {
  return *std::launder(reinterpret_cast<WorkerThreads*>(poolStorage));
}

// A forked child has none of the parent's workers, and the pool's mutex and
// condition variable may be held or waited on by threads the child lacks:
// the child starts afresh, on a new pool that touches nothing of the old.
void startFreshPool() { new (poolStorage) WorkerThreads(); }

[[maybe_unused]] const bool poolReady = [] {
  startFreshPool();
  if (pthread_atfork(nullptr, nullptr, startFreshPool) != 0) die("runtime: out of memory");
  return true;
}();

}  // namespace

size_t everyCore() {
  // The cores this process may run on, where the host has narrowed them.
  size_t cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  return std::clamp<size_t>(cores, 1, kMaxWorkers);
}

void runInParallel(size_t count, size_t parallelism, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  Run run;
  run.count = count;
  run.task = &task;
  size_t wanted = std::min(count, std::max<size_t>(parallelism, 1)) - 1;
  size_t enlisted = wanted > 0 ? workerThreads().enlist(run, wanted) : 0;
  workOn(run);
  if (enlisted > 0) workerThreads().release(run);
}

}  // namespace quillrank
