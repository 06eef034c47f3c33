/* A small host program: indexes the verses of genesis.tsv, prints ranked
 * results for a few queries, runs the same queries as one batch, then saves
 * the index, loads it into a new one and searches that. Run it from
 * anywhere: the corpus path is the first argument, by default the
 * genesis.tsv of the source tree this program was built from. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "quillrank.h"

#ifdef GENESIS_TSV
static const char* const kDefaultCorpus = GENESIS_TSV;
#else
static const char* const kDefaultCorpus = NULL;
#endif

static const char* const kQueries[] = {"ark of gopher wood", "tower", "rainbow covenant"};
static const char kBatch[] = "[\"ark of gopher wood\",\"tower\",\"rainbow covenant\"]";
enum { kQueryCount = sizeof kQueries / sizeof kQueries[0], kBest = 3 };

static long long indexCorpus(const char* path) {
  FILE* file = fopen(path, "r");
  if (file == NULL) {
    perror(path);
    exit(1);
  }
  long long index = NewBM25Index(100000, 10000);
  char line[4096];
  int documents = 0;
  while (fgets(line, sizeof line, file) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    char* tab = strchr(line, '\t');
    if (tab == NULL) continue;
    *tab = '\0';
    documents += AddDocument(index, line, tab + 1);
  }
  fclose(file);
  printf("indexed %d verses\n", documents);
  return index;
}

/* Prints a result text and releases it: every returned text is the caller's
 * to free. */
static void printResult(char* text) {
  printf("%s\n", text);
  free(text);
}

/* Saves the index to a file in a new temporary folder and loads that file
 * into a new index, whose handle it returns; removes both afterwards. */
static long long saveAndLoad(long long index) {
  char folder[] = "/tmp/quillrank-demo-XXXXXX";
  if (mkdtemp(folder) == NULL) {
    perror("mkdtemp");
    exit(1);
  }
  char file[sizeof folder + 16];
  snprintf(file, sizeof file, "%s/genesis.json", folder);
  long long loaded = NewBM25Index(100000, 10000);
  /* SaveIndex and LoadIndex return 0 on success. */
  int failed = SaveIndex(index, file, 1) != 0 || LoadIndex(loaded, file, 1) != 0;
  remove(file);
  rmdir(folder);
  if (failed) {
    fprintf(stderr, "saving or loading %s failed\n", file);
    exit(1);
  }
  return loaded;
}

int main(int argc, char** argv) {
  const char* corpus = argc > 1 ? argv[1] : kDefaultCorpus;
  if (corpus == NULL) {
    fprintf(stderr, "usage: %s path/to/genesis.tsv\n", argv[0]);
    return 2;
  }
  printResult(HelloBM25());

  long long index = indexCorpus(corpus);
  for (int i = 0; i < kQueryCount; i++) {
    printf("\nSearch \"%s\", best %d:\n", kQueries[i], kBest);
    printResult(Search(index, (char*)kQueries[i], kBest));
  }

  /* A batch tokenizes with a smart tokenizer (which drops stop words such as
   * "of") and, with a positive limit, leaves out terms whose IDF is below
   * Epsilon, so its hits can differ from those of Search. */
  long long tokenizer = CreateEnglishSmartTokenizer();
  printf("\nBatchSearch %s, best %d each:\n", kBatch, kBest);
  printResult(BatchSearch(index, (char*)kBatch, tokenizer, kBest));

  long long loaded = saveAndLoad(index);
  printf("\nSaved, loaded into a new index; Search \"%s\" there, best %d:\n", kQueries[1], kBest);
  printResult(Search(loaded, (char*)kQueries[1], kBest));
  return 0;
}
