/* Drives the built library through dlopen, as a host program does. */
#include <pthread.h>

#include "c_host.h"

/* Set from argv[1] in main before any test runs; the reopening test passes it to dlopen again to
   reach the same file. */
static const char* libraryPath;

static const char kGreeting[] = "Hello from Quillrank!";

/* Thread body for the start-up test. It returns (void*)1 only when the greeting came back non-null
   and equal to kGreeting, and it frees the text with free in either case. */
static void* callHelloRightAfterLoad(void* unused) {
  (void)unused;
  char* text = EXPORT(HelloBM25)();
  int ok = text != NULL && strcmp(text, kGreeting) == 0;
  free(text);
  return ok ? (void*)1 : NULL;
}

/* Calls made while start-up may still run wait for it and then succeed. */
static void testCallsRightAfterLoadingWaitForStartUp(void) {
  /* main calls this first, straight after dlopen, so these eight calls can arrive while the
     library's start-up is still running. */
  enum { kThreads = 8 };
  pthread_t threads[kThreads];
  for (int i = 0; i < kThreads; i++) {
    CHECK(pthread_create(&threads[i], NULL, callHelloRightAfterLoad, NULL) == 0);
  }
  for (int i = 0; i < kThreads; i++) {
    void* ok = NULL;
    pthread_join(threads[i], &ok);
    /* Each thread's verdict comes back through pthread_join, so a wrong or missing greeting on any
       one thread fails this check. */
    CHECK(ok != NULL);
  }
}

static void testGreetingIsAFreshBufferEachTime(void) {
  char* first = EXPORT(HelloBM25)();
  char* second = EXPORT(HelloBM25)();
  /* The two calls must return two distinct pointers. Freeing first before reading second also
     shows that the second text does not share storage with the first. */
  CHECK(first != NULL && second != NULL && first != second);
  /* 21 is the length of kGreeting: "Hello " is 6, "from " is 5, "Quillrank!" is 10. */
  CHECK(strlen(first) == 21 && strcmp(first, kGreeting) == 0);
  free(first);
  CHECK(strcmp(second, kGreeting) == 0);
  free(second);
}

/* The library is never unmapped: closing and opening it again gives the same
 * instance, with its state. */
static void testReopeningKeepsTheSameInstance(void) {
  void* before = symbol("HelloBM25");
  /* After this dlclose, the RTLD_NOLOAD open succeeds only if the library is still resident,
     because RTLD_NOLOAD never loads anything. */
  CHECK(dlclose(library) == 0);
  CHECK(dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD) != NULL);
  /* The global handle is replaced with the reopened one. The symbol must then sit at the address
     it had before closing, which means the same mapping. */
  library = dlopen(libraryPath, RTLD_NOW);
  CHECK(library != NULL);
  CHECK(symbol("HelloBM25") == before);
  /* The registry survived: handle 1 still names its index. */
  CHECK(EXPORT(AddDocument)(1, "kept", "state") == 1);
  /* main issued handles 1 to 3, so the shared counter now gives 4; a freshly loaded instance would
     start again at 1. */
  CHECK(EXPORT(NewBM25Index)(1, 1) == 4);
}

static void testSearchWritesRankedResults(void) {
  long long index = exampleIndex();
  CHECK(sameText(EXPORT(Search)(index, "beta", 0),
                 "[{\"DocID\":\"d2\",\"Score\":0.11474907645901881},"
                 "{\"DocID\":\"d1\",\"Score\":0.09739207329715042}]"));
  /* "Beta!" still matches beta, so the query is tokenized before searching. A limit of 1 keeps
     only the higher-scoring d2, while 0 returned both results. */
  CHECK(sameText(EXPORT(Search)(index, "Beta!", 1),
                 "[{\"DocID\":\"d2\",\"Score\":0.11474907645901881}]"));
  CHECK(sameText(EXPORT(Search)(index, "delta", 0), "[]"));
  /* A NULL query, and a whitespace-only query even with a negative limit, both give an empty array
     rather than a failure. */
  CHECK(sameText(EXPORT(Search)(index, NULL, 0), "[]"));
  CHECK(sameText(EXPORT(Search)(index, " \t\n", -1), "[]"));
  /* The default parameters set again change nothing. */
  CHECK(EXPORT(SetBM25Parameters)(index, 1.2, 0.75, 0.25) == 1);
  CHECK(sameText(EXPORT(Search)(index, "gamma", 0),
                 "[{\"DocID\":\"d2\",\"Score\":0.7549127709068711}]"));
  /* K1 = -1, B = 0: a term found once scores NaN, which JSON cannot carry. */
  CHECK(EXPORT(SetBM25Parameters)(index, -1, 0, 0.25) == 1);
  /* The empty text marks a result that could not be written. It is distinct from "[]", which means
     no hits. */
  CHECK(sameText(EXPORT(Search)(index, "gamma", 0), ""));
}

static void testAddingFollowsTheDocumentCapacity(void) {
  /* With a capacity of 0, AddDocument returns 0 and the document never becomes searchable. */
  long long none = EXPORT(NewBM25Index)(0, 0);
  CHECK(EXPORT(AddDocument)(none, "a", "words here") == 0);
  CHECK(sameText(EXPORT(Search)(none, "words", 0), "[]"));

  long long two = EXPORT(NewBM25Index)(2, 0);
  /* NULL id and NULL text are still accepted as a document and use up one of the two slots. */
  CHECK(EXPORT(AddDocument)(two, NULL, NULL) == 1);
  CHECK(EXPORT(AddDocument)(two, "same", "cat") == 1);
  char* before = EXPORT(Search)(two, "cat", 0);
  /* The third add is refused even though it repeats an existing id. The byte-identical search
     result shows that nothing changed. */
  CHECK(EXPORT(AddDocument)(two, "same", "cat cat") == 0);
  CHECK(sameText(EXPORT(Search)(two, "cat", 0), before));
  free(before);

  long long repeated = EXPORT(NewBM25Index)(5, 5);
  /* Here the same id is accepted twice, so ids are not checked for uniqueness while there is room. */
  CHECK(EXPORT(AddDocument)(repeated, "same", "one") == 1);
  CHECK(EXPORT(AddDocument)(repeated, "same", "two") == 1);
}

static void testStatisticsExports(void) {
  long long index = exampleIndex();
  /* An exact comparison, so the IDF must match to the last bit. */
  CHECK(EXPORT(GetTermIDF)(index, "alpha") == 0.6931471805599453);
  /* GetTermIDF does not tokenize its argument: "Alpha" here and " alpha" below find no term. */
  CHECK(EXPORT(GetTermIDF)(index, "Alpha") == 0.0);
  CHECK(sameText(EXPORT(GetTermStats)(index, "alpha"), "{\"docCount\":1,\"totalFreq\":2}"));
  CHECK(sameText(EXPORT(GetTermStats)(index, " alpha"), "{\"docCount\":0,\"totalFreq\":0}"));
  /* alpha and gamma tie on their count; beta, in both documents, ends the list. */
  const char* beta = "{\"Term\":\"beta\",\"IDF\":0.10536051565782635,\"DocCount\":2}";
  char* byRarity = EXPORT(GetTermIDFsSorted)(index, "rarity");
  /* The offset leaves exactly one character, the closing bracket, after the beta entry, so beta
     must be the last element. */
  CHECK(byRarity != NULL && strlen(byRarity) > strlen(beta) &&
        strncmp(byRarity + strlen(byRarity) - strlen(beta) - 1, beta, strlen(beta)) == 0);
  free(byRarity);
  /* A negative epsilon makes an IDF NaN: the listings fail, the scalar shows it. */
  CHECK(EXPORT(SetBM25Parameters)(index, 1.2, 0.75, -1) == 1);
  CHECK(sameText(EXPORT(GetAllTermIDFs)(index), ""));
  CHECK(sameText(EXPORT(GetTermIDFsSorted)(index, "idf"), ""));
  double idf = EXPORT(GetTermIDF)(index, "alpha");
  /* idf != idf holds only for NaN, and the two bounds catch either infinity. */
  CHECK(idf != idf || idf > 1e300 || idf < -1e300);
}

static void testSmartTokenizers(void) {
  /* Four ways to build a smart tokenizer: English, "de", an empty language and a NULL one. Each
     must tokenize every text below the same way. */
  long long tokenizers[] = {EXPORT(CreateEnglishSmartTokenizer)(), EXPORT(CreateSmartTokenizer)("de"),
                            EXPORT(CreateSmartTokenizer)(""), EXPORT(CreateSmartTokenizer)(NULL)};
  for (size_t i = 0; i < sizeof tokenizers / sizeof tokenizers[0]; i++) {
    CHECK(sameText(EXPORT(TokenizeText)(tokenizers[i], "Hello, World!"), "[\"hello\",\"world\"]"));
    /* Lower-casing, "3.50" kept whole, "v1.2" joined into "v12", and both "$" and "<&>" dropped. */
    CHECK(sameText(EXPORT(TokenizeText)(tokenizers[i], "Price: $3.50, v1.2 <&>"),
                   "[\"price\",\"3.50\",\"v12\"]"));
    CHECK(sameText(EXPORT(TokenizeText)(tokenizers[i], "The"), "[]"));
    CHECK(sameText(EXPORT(TokenizeText)(tokenizers[i], NULL), "[]"));
  }
  /* Each kind's handles are unknown to the other kind's exports. */
  long long index = exampleIndex();
  /* An index handle given to a tokenizer export, and a tokenizer handle given to index exports,
     get each export's failure value. */
  CHECK(sameText(EXPORT(TokenizeText)(index, "Hello"), "[]"));
  CHECK(sameText(EXPORT(Search)(tokenizers[0], "beta", 0), "[]"));
  CHECK(EXPORT(AddDocument)(tokenizers[0], "a", "b") == 0);
  CHECK(EXPORT(SetBM25Parameters)(tokenizers[0], 1, 1, 1) == 0);
}

static void testBatchSearch(void) {
  long long index = exampleIndex();
  long long tokenizer = EXPORT(CreateEnglishSmartTokenizer)();
  const char* gamma =
      "[{\"Query\":\"gamma\",\"Results\":[{\"DocID\":\"d2\",\"Score\":0.7549127709068711}]},"
      "{\"Query\":\"\",\"Results\":[]}]";
  CHECK(sameText(EXPORT(BatchSearch)(index, "[\"gamma\",\"\"]", tokenizer, 0), gamma));
  /* Whitespace around the array is accepted, and a null element runs as the empty query. */
  CHECK(sameText(EXPORT(BatchSearch)(index, " [\"gamma\", null] ", tokenizer, 0), gamma));
  CHECK(sameText(EXPORT(BatchSearch)(index, "[null]", tokenizer, 5),
                 "[{\"Query\":\"\",\"Results\":[]}]"));
  /* An empty array, non-arrays, NULL, non-string elements and trailing text all give "[]", the
     same text as an empty batch. */
  const char* unreadable[] = {"[]", "null", NULL, "", "{}", "\"gamma\"", "[\"q\", 1]", "[1]", "[\"a\"] x"};
  for (size_t i = 0; i < sizeof unreadable / sizeof unreadable[0]; i++) {
    CHECK(sameText(EXPORT(BatchSearch)(index, (char*)unreadable[i], tokenizer, 0), "[]"));
  }
  /* Swapped handles fail. The -5 call passes the pointer (char*)1, so it passes only if the handle
     is rejected before the queries are read. */
  CHECK(sameText(EXPORT(BatchSearch)(tokenizer, "[\"gamma\"]", index, 0), "[]"));
  CHECK(sameText(EXPORT(BatchSearch)(index, "[\"gamma\"]", index, 0), "[]"));
  CHECK(sameText(EXPORT(BatchSearch)(-5, (char*)1, tokenizer, 0), "[]"));

  /* The default tokenizer keeps "the"; the smart tokenizer drops it. */
  long long stopWords = EXPORT(NewBM25Index)(5, 5);
  CHECK(EXPORT(AddDocument)(stopWords, "doc", "the") == 1);
  /* Search uses the index's own tokenizer, which keeps "the". BatchSearch tokenizes with the smart
     tokenizer, which leaves this query without terms. */
  CHECK(sameText(EXPORT(Search)(stopWords, "the", 0),
                 "[{\"DocID\":\"doc\",\"Score\":0.1823215567939546}]"));
  CHECK(sameText(EXPORT(BatchSearch)(stopWords, "[\"the\"]", tokenizer, 0),
                 "[{\"Query\":\"the\",\"Results\":[]}]"));
  /* A NaN score anywhere empties the whole text. */
  CHECK(EXPORT(SetBM25Parameters)(index, -1, 0, 0.25) == 1);
  CHECK(sameText(EXPORT(BatchSearch)(index, "[\"beta\",\"gamma\"]", tokenizer, 0), ""));
}

static void testMatches(void) {
  long long index = EXPORT(NewBM25Index)(5, 5);
  CHECK(EXPORT(AddDocument)(index, "doc", "a a a x<y & b-c") == 1);
  CHECK(EXPORT(AddDocument)(index, "none", "") == 1);
  /* No listed term occurs in "doc", and the result is JSON null rather than an empty array. */
  char* matches = EXPORT(GetMatches)(index, "[\"aa\", \"b\", \"aa\"]", "doc");
  CHECK(sameText(matches, "null"));
  char* found = EXPORT(GetMatches)(index, "[\"x<y\", \"A\", \"b-c\"]", "doc");
  CHECK(found != NULL && strstr(found, "{\"Term\":\"x\\u003cy\",\"Frequency\":1,") != NULL);
  CHECK(found != NULL && strstr(found, "{\"Term\":\"b-c\",\"Frequency\":1,") != NULL);
  free(found);
  CHECK(sameText(EXPORT(GetMatches)(index, "[]", "doc"), "null"));
  CHECK(sameText(EXPORT(GetMatches)(index, "null", "doc"), "null"));
  CHECK(sameText(EXPORT(GetMatches)(index, "[\"a\"]", "none"), "null"));
  /* An unknown document id gives "[]", unlike "null" for a known document with no matches. */
  CHECK(sameText(EXPORT(GetMatches)(index, "[\"a\"]", "nobody"), "[]"));
  const char* unreadable[] = {"", NULL, "a", "{}", "\"a\"", "[1]"};
  for (size_t i = 0; i < sizeof unreadable / sizeof unreadable[0]; i++) {
    /* The document pointer (char*)1 is never read, so the term list is rejected before the
       document is looked up. */
    CHECK(sameText(EXPORT(GetMatches)(index, (char*)unreadable[i], (char*)1), "[]"));
  }
}

/* A scratch folder of its own; the process leaves it behind on purpose (it
 * is in /tmp) to keep this test free of recursive deletion. */
static char scratch[64];

static void pathIn(char* buffer, size_t size, const char* name) {
  /* snprintf truncates a path that does not fit the buffer. */
  snprintf(buffer, size, "%s/%s", scratch, name);
}

static void testPersistence(void) {
  /* mkdtemp rewrites the XXXXXX in place, so scratch must be a writable array; the template fits
     in its 64 bytes. */
  strcpy(scratch, "/tmp/quillrank-host-XXXXXX");
  CHECK(mkdtemp(scratch) != NULL);
  char file[128], directory[128];
  pathIn(file, sizeof file, "saved.json");
  pathIn(directory, sizeof directory, "saved");

  long long fresh = EXPORT(NewBM25Index)(5, 5);
  /* An index with no documents lists "null", and one holding a document with no tokens lists
     "[[]]". */
  CHECK(sameText(EXPORT(GetTokenizedDocuments)(fresh), "null"));
  CHECK(EXPORT(AddDocument)(fresh, "empty", "...") == 1);
  CHECK(sameText(EXPORT(GetTokenizedDocuments)(fresh), "[[]]"));

  long long index = EXPORT(NewBM25Index)(10, 10);
  CHECK(EXPORT(AddDocument)(index, "d1", "Alpha beta alpha r&d") == 1);
  CHECK(EXPORT(AddDocument)(index, "d2", "beta gamma") == 1);
  const char* lists = "[[\"alpha\",\"beta\",\"alpha\",\"r\\u0026d\"],[\"beta\",\"gamma\"]]";
  CHECK(sameText(EXPORT(GetTokenizedDocuments)(index), lists));
  const char* targets[] = {file, directory};
  for (int t = 0; t < 2; t++) {
    /* SaveIndex and LoadIndex return 0 on success, the reverse of AddDocument's convention. Both a
       file path and a directory path must round-trip lists, scores and IDFs. */
    CHECK(EXPORT(SaveIndex)(index, (char*)targets[t], 2) == 0);
    long long loaded = EXPORT(NewBM25Index)(10, 10);
    CHECK(EXPORT(LoadIndex)(loaded, (char*)targets[t], -1) == 0);
    CHECK(sameText(EXPORT(GetTokenizedDocuments)(loaded), lists));
    char* expected = EXPORT(Search)(index, "alpha gamma", 0);
    CHECK(sameText(EXPORT(Search)(loaded, "alpha gamma", 0), expected));
    free(expected);
    expected = EXPORT(GetAllTermIDFs)(index);
    CHECK(sameText(EXPORT(GetAllTermIDFs)(loaded), expected));
    free(expected);
  }
  /* Without the corpus, an index that had token lists keeps an empty table. */
  CHECK(EXPORT(LoadIndex)(fresh, file, 0) == 0);
  CHECK(sameText(EXPORT(GetTokenizedDocuments)(fresh), "[]"));

  /* A failed load changes nothing. */
  char* before = EXPORT(Search)(index, "beta", 0);
  /* LoadIndex returns 1 on failure, and the unchanged search result shows the index kept its
     state. */
  CHECK(EXPORT(LoadIndex)(index, "/nonexistent/x.json", 1) == 1);
  CHECK(sameText(EXPORT(Search)(index, "beta", 0), before));
  free(before);

  CHECK(EXPORT(SaveIndex)(index, NULL, 0) == 1);
  CHECK(EXPORT(SaveIndex)(index, "", 0) == 1);
  long long tokenizer = EXPORT(CreateEnglishSmartTokenizer)();
  CHECK(EXPORT(SaveIndex)(tokenizer, file, 0) == 1);
  CHECK(EXPORT(LoadIndex)(tokenizer, file, 0) == 1);
  /* Rejected handles get a NULL pointer here, not a JSON text. */
  CHECK(EXPORT(GetTokenizedDocuments)(tokenizer) == NULL);
  CHECK(EXPORT(GetTokenizedDocuments)(0) == NULL);
}

/* Unknown handles return the fixed failure values and read nothing else;
 * each fixed text is a fresh buffer. */
static void testUnknownHandlesGiveFixedFailureValues(void) {
  /* The low 32 bits of 4294967297 equal 1, a registered index handle, so every call with it must
     still fail. 1000000 lies far beyond any handle issued. */
  long long unknown[] = {0, -1, 4294967297LL, 1000000};
  for (size_t i = 0; i < sizeof unknown / sizeof unknown[0]; i++) {
    long long handle = unknown[i];
    CHECK(EXPORT(AddDocument)(handle, NULL, NULL) == 0);
    CHECK(EXPORT(SetBM25Parameters)(handle, 1, 1, 1) == 0);
    /* The pointer (char*)1 is never dereferenced, so the handle must be checked before any
       argument is read. The two failure texts must still be separate buffers. */
    char* first = EXPORT(Search)(handle, (char*)1, 5);
    char* second = EXPORT(Search)(handle, NULL, 5);
    CHECK(first != second);
    CHECK(sameText(first, "[]") && sameText(second, "[]"));
    CHECK(EXPORT(GetTermIDF)(handle, (char*)1) == 0.0);
    CHECK(sameText(EXPORT(GetAllTermIDFs)(handle), "[]"));
    CHECK(sameText(EXPORT(GetTermIDFsSorted)(handle, (char*)1), "[]"));
    CHECK(sameText(EXPORT(GetTermStats)(handle, (char*)1), "{\"docCount\":0,\"totalFreq\":0}"));
    CHECK(sameText(EXPORT(TokenizeText)(handle, (char*)1), "[]"));
    CHECK(sameText(EXPORT(GetMatches)(handle, (char*)1, (char*)1), "[]"));
    CHECK(EXPORT(SaveIndex)(handle, (char*)1, 1) == 1);
    CHECK(EXPORT(LoadIndex)(handle, (char*)1, 1) == 1);
    CHECK(EXPORT(GetTokenizedDocuments)(handle) == NULL);
  }
}

/* Exits with 2 for wrong usage, and with 1 when dlopen fails or any check failed. */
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
  /* The order matters. Start-up calls must come first, and the handle numbering below must run
     before any other object is registered. */
  testCallsRightAfterLoadingWaitForStartUp();
  testGreetingIsAFreshBufferEachTime();
  /* First, while nothing is registered: both kinds share one counter from 1. */
  CHECK(EXPORT(NewBM25Index)(1, 1) == 1);
  CHECK(EXPORT(CreateEnglishSmartTokenizer)() == 2);
  CHECK(EXPORT(NewBM25Index)(1, 1) == 3);
  testReopeningKeepsTheSameInstance();
  testSearchWritesRankedResults();
  testAddingFollowsTheDocumentCapacity();
  testStatisticsExports();
  testSmartTokenizers();
  testBatchSearch();
  testMatches();
  testPersistence();
  testUnknownHandlesGiveFixedFailureValues();
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("host test passed\n");
  return 0;
}
