// The threads that batch searches run their queries on. They are kept for the
// life of the process (started when first needed, never stopped, a small fixed
// number at most), so a batch does not pay for starting threads, and the
// calling thread always works on its own batch too: a one-query batch runs on
// the caller alone, and so does a batch that finds no worker free. A child of
// fork() starts with no workers and a pool of its own.
#pragma once

#include <cstddef>
#include <functional>

namespace quillrank {

// Runs task(i) for every i < count, at most `parallelism` of them at the same
// time (the calling thread included), and returns once all have finished.
// Each i runs exactly once, on one thread. A task must not throw.
void runInParallel(size_t count, size_t parallelism, const std::function<void(size_t)>& task);

// The parallelism for work that may use every core, such as a load: the
// cores the process may run on, within what the workers can serve.
size_t everyCore();

}  // namespace quillrank
