/* A small host program: indexes the verses of genesis.tsv and prints ranked
 * results for a few queries. Run it from anywhere; the corpus path is the
 * first argument (default: examples/genesis.tsv). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quillrank.h"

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

int main(int argc, char** argv) {
  char* greeting = HelloBM25();
  printf("%s\n", greeting);
  free(greeting); /* every returned text is the caller's to free */

  long long index = indexCorpus(argc > 1 ? argv[1] : "examples/genesis.tsv");
  const char* queries[] = {"ark of gopher wood", "tower", "rainbow covenant"};
  for (size_t i = 0; i < sizeof queries / sizeof queries[0]; i++) {
    char* results = Search(index, (char*)queries[i], 3);
    printf("\nSearch \"%s\", best 3:\n%s\n", queries[i], results);
    free(results);
  }
  return 0;
}
