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
