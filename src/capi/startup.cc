#include "capi/startup.h"

#include <pthread.h>

#include <atomic>

#include "capi/boundary.h"
#include "capi/registry.h"
#include "tokenize/stopwords.h"

namespace quillrank {
namespace {

// Plain pthread objects: statically initialised, so they are usable before any
// C++ initialiser of the library has run.
pthread_mutex_t initMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t initCondition = PTHREAD_COND_INITIALIZER;
std::atomic<bool> initReady{false};

void openInitialisationWait() {
  pthread_mutex_lock(&initMutex);
  initReady.store(true, std::memory_order_release);
  pthread_cond_broadcast(&initCondition);
  pthread_mutex_unlock(&initMutex);
}

void* initialisationThread(void*) {
  initializeProcessState();
  return nullptr;
}

// The child's one thread is the one that forked. The wait's mutex and
// condition variable may be in the state that the parent's initialisation
// thread or its early callers left them in, none of which exist here, so the
// child makes them anew before it builds what the state still lacks.
void completeStartupInChild() {
  if (initReady.load(std::memory_order_acquire)) return;
  pthread_mutex_init(&initMutex, nullptr);
  pthread_cond_init(&initCondition, nullptr);
  initializeProcessState();
}

}  // namespace

void initializeProcessState() {
  buildEssentialStopwords();
  buildRegistryTables();
  openInitialisationWait();
}

void waitForInit() {
  if (initReady.load(std::memory_order_acquire)) return;
  pthread_mutex_lock(&initMutex);
  while (!initReady.load(std::memory_order_acquire)) {
    pthread_cond_wait(&initCondition, &initMutex);
  }
  pthread_mutex_unlock(&initMutex);
}

void prepareForFork() {
  // Child handlers run in the order of registration: the registry's lock is
  // free again before the child completes start-up, which takes it.
  guardRegistryAcrossFork();
  if (pthread_atfork(nullptr, nullptr, completeStartupInChild) != 0) die("runtime: out of memory");
}

void startInitialisationThread() {
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0 ||
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0 ||
      pthread_create(&thread, &attributes, initialisationThread, nullptr) != 0) {
    die("runtime: cannot start the initialisation thread");
  }
  pthread_attr_destroy(&attributes);
}

}  // namespace quillrank
