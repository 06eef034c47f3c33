/* Drives the built library through dlopen, as a host program does. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quillrank.h"

static const char* libraryPath;
static void* library;
static int failures;

#define CHECK(condition)                                                   \
  do {                                                                     \
    if (!(condition)) {                                                    \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,     \
              #condition);                                                 \
      failures++;                                                          \
    }                                                                      \
  } while (0)

static void* symbol(const char* name) {
  void* address = dlsym(library, name);
  if (address == NULL) {
    fprintf(stderr, "missing export %s\n", name);
    exit(1);
  }
  return address;
}

#define EXPORT(name) ((__typeof__(&name))symbol(#name))

static const char kGreeting[] = "Hello from Quillrank!";

static void* callHelloRightAfterLoad(void* unused) {
  (void)unused;
  char* text = EXPORT(HelloBM25)();
  int ok = text != NULL && strcmp(text, kGreeting) == 0;
  free(text);
  return ok ? (void*)1 : NULL;
}

/* Calls made while start-up may still run wait for it and then succeed. */
static void testCallsRightAfterLoadingWaitForStartUp(void) {
  enum { kThreads = 8 };
  pthread_t threads[kThreads];
  for (int i = 0; i < kThreads; i++) {
    CHECK(pthread_create(&threads[i], NULL, callHelloRightAfterLoad, NULL) == 0);
  }
  for (int i = 0; i < kThreads; i++) {
    void* ok = NULL;
    pthread_join(threads[i], &ok);
    CHECK(ok != NULL);
  }
}

static void testGreetingIsAFreshBufferEachTime(void) {
  char* first = EXPORT(HelloBM25)();
  char* second = EXPORT(HelloBM25)();
  CHECK(first != NULL && second != NULL && first != second);
  CHECK(strlen(first) == 21 && strcmp(first, kGreeting) == 0);
  free(first);
  CHECK(strcmp(second, kGreeting) == 0);
  free(second);
}

/* The library is never unmapped: closing and opening it again gives the same
 * instance, with its state. */
static void testReopeningKeepsTheSameInstance(void) {
  void* before = symbol("HelloBM25");
  CHECK(dlclose(library) == 0);
  CHECK(dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD) != NULL);
  library = dlopen(libraryPath, RTLD_NOW);
  CHECK(library != NULL);
  CHECK(symbol("HelloBM25") == before);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s path/to/libquillrank.so\n", argv[0]);
    return 2;
  }
  libraryPath = argv[1];
  library = dlopen(libraryPath, RTLD_NOW);
  if (library == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  testCallsRightAfterLoadingWaitForStartUp();
  testGreetingIsAFreshBufferEachTime();
  testReopeningKeepsTheSameInstance();
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("host test passed\n");
  return 0;
}
