/* A small host program: loads the library and prints its greeting. */
#include <stdio.h>
#include <stdlib.h>

#include "quillrank.h"

int main(void) {
  char* greeting = HelloBM25();
  printf("%s\n", greeting);
  free(greeting); /* every returned text is the caller's to free */
  return 0;
}
