/* What the C host tests share: the library they loaded with dlopen, its
 * exports found by name, checks that count failures rather than stop, and the
 * example corpus. */
#pragma once

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quillrank.h"

static void* library;
static int failures;

#define CHECK(condition)                                                            \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      failures++;                                                                   \
    }                                                                               \
  } while (0)

static inline void* symbol(const char* name) {
  void* address = dlsym(library, name);
  if (address == NULL) {
    fprintf(stderr, "missing export %s\n", name);
    exit(1);
  }
  return address;
}

#define EXPORT(name) ((__typeof__(&name))symbol(#name))

/* Compares a result text with the expected one and releases it. */
static inline int sameText(char* actual, const char* expected) {
  int same = actual != NULL && strcmp(actual, expected) == 0;
  if (!same) fprintf(stderr, "  got: %s\n  expected: %s\n", actual ? actual : "(NULL)", expected);
  free(actual);
  return same;
}

/* The example corpus: d1 = "alpha beta alpha", d2 = "beta gamma". */
static inline long long exampleIndex(void) {
  long long index = EXPORT(NewBM25Index)(10, 10);
  CHECK(EXPORT(AddDocument)(index, "d1", "alpha beta alpha") == 1);
  CHECK(EXPORT(AddDocument)(index, "d2", "beta gamma") == 1);
  return index;
}
