/* A host that forks. The child of a fork has only the thread that forked, so
 * it must not depend on any other: not on the start-up thread (a fork right
 * after loading, before start-up has finished), not on the batch workers (a
 * fork after batches, or while another host thread runs one). In each child
 * every export must work; a child that hangs is stopped by an alarm, and the
 * parent gives up on it at a deadline, so a hang fails the test. */
#define _GNU_SOURCE
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdatomic.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "c_host.h"

/* A child of a multi-threaded process starts threads of its own here, which
 * the thread sanitizer refuses unless told otherwise. */
__attribute__((visibility("default"))) const char* __tsan_default_options(void) {
  return "die_after_fork=0";
}

/* The sanitizers' own allocators are not guarded across fork(): a child
 * forked while another thread allocates may hang inside them. Under a
 * sanitizer, only the fork after batches is made, when the library's threads
 * are idle; the forks at load (beside the start-up thread) and during another
 * host thread's batches are left out. */
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define FORK_WHILE_OTHERS_ALLOCATE 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define FORK_WHILE_OTHERS_ALLOCATE 0
#endif
#endif
#ifndef FORK_WHILE_OTHERS_ALLOCATE
#define FORK_WHILE_OTHERS_ALLOCATE 1
#endif

enum { kChildSeconds = 60 };

static char scratch[64];

/* Whether a result text holds `part`; releases the text. */
static int containsText(char* actual, const char* part) {
  int found = actual != NULL && strstr(actual, part) != NULL;
  if (!found)
    fprintf(stderr, "  got: %s\n  expected within: %s\n", actual ? actual : "(NULL)", part);
  free(actual);
  return found;
}

static const char* const kQueries[] = {
    "gamma", "beta", "alpha beta", "", "delta", "gamma beta alpha", "alpha", "gamma gamma"};
enum { kQueryCount = sizeof kQueries / sizeof kQueries[0] };

/* The batch text of kQueries, and what it must give with limit 0: each
 * query's hits are those of a single search for it. */
static void batchOfQueries(long long index, char* queries, char* expected, size_t size) {
  size_t q = 0, e = 0;
  q += snprintf(queries + q, size - q, "[");
  e += snprintf(expected + e, size - e, "[");
  for (int i = 0; i < kQueryCount; i++) {
    char* hits = EXPORT(Search)(index, (char*)kQueries[i], 0);
    q += snprintf(queries + q, size - q, "%s\"%s\"", i ? "," : "", kQueries[i]);
    e += snprintf(expected + e, size - e, "%s{\"Query\":\"%s\",\"Results\":%s}", i ? "," : "",
                  kQueries[i], hits);
    free(hits);
  }
  snprintf(queries + q, size - q, "]");
  snprintf(expected + e, size - e, "]");
}

/* Every one of the 17 exports, with batches of several queries. */
static void useEveryExport(const char* name) {
  CHECK(sameText(EXPORT(HelloBM25)(), "Hello from Quillrank!"));
  long long index = exampleIndex();
  CHECK(sameText(EXPORT(Search)(index, "beta", 0),
                 "[{\"DocID\":\"d2\",\"Score\":0.11474907645901881},"
                 "{\"DocID\":\"d1\",\"Score\":0.09739207329715042}]"));
  CHECK(EXPORT(GetTermIDF)(index, "alpha") == 0.6931471805599453);
  CHECK(sameText(EXPORT(GetTermStats)(index, "alpha"), "{\"docCount\":1,\"totalFreq\":2}"));
  const char* beta = "{\"Term\":\"beta\",\"IDF\":0.10536051565782635,\"DocCount\":2}";
  CHECK(containsText(EXPORT(GetAllTermIDFs)(index), beta));
  CHECK(containsText(EXPORT(GetTermIDFsSorted)(index, "idf"), beta));
  CHECK(containsText(EXPORT(GetMatches)(index, "[\"alpha\"]", "d1"),
                     "[{\"Term\":\"alpha\",\"Frequency\":2,"));

  long long english = EXPORT(CreateEnglishSmartTokenizer)();
  long long german = EXPORT(CreateSmartTokenizer)("de");
  CHECK(sameText(EXPORT(TokenizeText)(german, "Hello, World!"), "[\"hello\",\"world\"]"));
  char queries[512], expected[4096];
  batchOfQueries(index, queries, expected, sizeof expected);
  for (int round = 0; round < 50; round++) {
    CHECK(sameText(EXPORT(BatchSearch)(index, queries, round % 2 ? english : german, 0), expected));
  }

  char path[128];
  snprintf(path, sizeof path, "%s/%s.json", scratch, name);
  CHECK(EXPORT(SaveIndex)(index, path, 1) == 0);
  long long loaded = EXPORT(NewBM25Index)(0, 0);
  CHECK(EXPORT(LoadIndex)(loaded, path, 1) == 0);
  CHECK(unlink(path) == 0);
  CHECK(sameText(EXPORT(GetTokenizedDocuments)(loaded),
                 "[[\"alpha\",\"beta\",\"alpha\"],[\"beta\",\"gamma\"]]"));
  CHECK(EXPORT(SetBM25Parameters)(loaded, 1.2, 0.75, 0.25) == 1);
  CHECK(sameText(EXPORT(BatchSearch)(loaded, queries, english, 0), expected));
}

static double secondsSince(const struct timespec* start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)(now.tv_sec - start->tv_sec) + (now.tv_nsec - start->tv_nsec) / 1e9;
}

/* Forks; the child uses every export and exits with its verdict, the parent
 * waits for it until a deadline. */
static void forkAndUseEveryExport(const char* name) {
  fflush(NULL);
  pid_t child = fork();
  if (child < 0) {
    perror("fork");
    failures++;
    return;
  }
  if (child == 0) {
    alarm(kChildSeconds);
    failures = 0;
    useEveryExport(name);
    _exit(failures == 0 ? 0 : 1);
  }
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
         secondsSince(&start) < kChildSeconds + 5) {
    usleep(10 * 1000);
  }
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "child forked %s: %s %d\n", name,
            WIFSIGNALED(status) ? "stopped by signal" : "exited with",
            WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    failures++;
  }
}

static atomic_int stopBatches;

/* Runs batches on an index of its own until told to stop; returns non-NULL
 * when every result was right. */
static void* batchesUntilStopped(void* index) {
  long long tokenizer = EXPORT(CreateEnglishSmartTokenizer)();
  char queries[512], expected[4096];
  batchOfQueries(*(long long*)index, queries, expected, sizeof expected);
  int right = 1;
  while (!atomic_load(&stopBatches)) {
    right &= sameText(EXPORT(BatchSearch)(*(long long*)index, queries, tokenizer, 0), expected);
  }
  return right ? index : NULL;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s path/to/libquillrank.so\n", argv[0]);
    return 2;
  }
  strcpy(scratch, "/tmp/quillrank-fork-XXXXXX");
  if (mkdtemp(scratch) == NULL) {
    perror("mkdtemp");
    return 1;
  }

  /* On one core the start-up thread rarely runs before the fork. */
  cpu_set_t all, one;
  CHECK(sched_getaffinity(0, sizeof all, &all) == 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  CHECK(sched_setaffinity(0, sizeof one, &one) == 0);
  library = dlopen(argv[1], RTLD_NOW);
  if (library == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  if (FORK_WHILE_OTHERS_ALLOCATE) forkAndUseEveryExport("at-load");
  CHECK(sched_setaffinity(0, sizeof all, &all) == 0);

  useEveryExport("parent");
  forkAndUseEveryExport("after-batches");

  if (FORK_WHILE_OTHERS_ALLOCATE) {
    /* The other thread's batch, and the workers it holds, are not in the child. */
    long long othersIndex = exampleIndex();
    pthread_t other;
    CHECK(pthread_create(&other, NULL, batchesUntilStopped, &othersIndex) == 0);
    for (int i = 0; i < 5; i++) {
      usleep(2000);
      forkAndUseEveryExport("during-batches");
    }
    atomic_store(&stopBatches, 1);
    void* right = NULL;
    pthread_join(other, &right);
    CHECK(right != NULL);
  }

  CHECK(rmdir(scratch) == 0);
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("fork test passed\n");
  return 0;
}
