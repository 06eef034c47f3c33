/* Quillrank: in-memory full-text search ranked by Okapi BM25.
 *
 * Conventions shared by every function:
 * - Handles name indexes and tokenizers; they start at 1, are never 0 or
 *   negative, and stay valid until the process ends. An unknown handle makes
 *   a function return its fixed failure value.
 * - Text arguments are NUL-terminated byte strings owned by the caller and
 *   copied before use; NULL reads as the empty text.
 * - Every returned char* is a new buffer from malloc; release it with free().
 *   Only GetTokenizedDocuments returns NULL (for an unknown handle).
 * - Structured results are compact JSON texts. A result that holds a NaN or
 *   infinite number cannot be written as JSON and comes back as "".
 * - AddDocument and SetBM25Parameters return 1 for success and 0 for failure;
 *   SaveIndex and LoadIndex return 0 for success and 1 for failure.
 * - Calls on one index must not overlap; calls on different indexes may.
 * - BatchSearch runs on the calling thread and on at most 12 threads that the
 *   library keeps for all batches; a child of fork() may call every function.
 */
#ifndef QUILLRANK_H
#define QUILLRANK_H

#ifdef __cplusplus
extern "C" {
#endif

/* "Hello from Quillrank!" */
char* HelloBM25(void);

/* A new empty index with K1 1.2, B 0.75 and Epsilon 0.25. It accepts
 * documents while it holds fewer than docCapacity; termCapacity only sizes
 * its term table in advance. Returns its handle. */
long long NewBM25Index(int docCapacity, int termCapacity);
/* Indexes one document with the default tokenizer (lower-case, split at
 * white space, trim non-alphanumeric ends, drop one-byte tokens). 1 on
 * success; 0 for an unknown handle or a full index. Ids need not be unique. */
int AddDocument(long long handle, char* docID, char* content);
/* The documents that match the query, best first, as a JSON array of
 * {"DocID","Score"}: at most limit of them when limit > 0, else all. "[]" for
 * an unknown handle. */
char* Search(long long handle, char* query, int limit);
/* Replaces the ranking parameters; every value is accepted. 1, or 0 for an
 * unknown handle. */
int SetBM25Parameters(long long handle, double k1, double b, double epsilon);

/* A smart tokenizer: also splits at punctuation, keeps contractions and
 * decimals whole and drops 67 English stop words. The language tag is
 * stored only. Returns its handle. */
long long CreateEnglishSmartTokenizer(void);
long long CreateSmartTokenizer(char* language);
/* The smart tokenizer's tokens of a text as a JSON array of strings; "[]"
 * for an unknown handle. */
char* TokenizeText(long long handle, char* text);
/* Runs a JSON array of query texts against an index, tokenized by the named
 * smart tokenizer, at most four at a time. Returns a JSON array of
 * {"Query","Results"} in query order. With limit > 0 each query keeps its
 * best limit hits from the terms whose IDF is at least Epsilon; with limit
 * 0 or less, all hits. "[]" for an unknown handle or unreadable queries. */
char* BatchSearch(long long handle, char* queries, long long tokenizerHandle, int limit);

/* Which of a JSON array of tokens occur in the latest document with this id:
 * a JSON array of {"Term","Frequency","Position"}; "null" when none does;
 * "[]" for an unknown handle, document or unreadable tokens. */
char* GetMatches(long long handle, char* tokens, char* docID);
/* One term's IDF (terms are looked up exactly as given); 0.0 when unknown. */
double GetTermIDF(long long handle, char* term);
/* Every term as a JSON array of {"Term","IDF","DocCount"} in the order terms
 * joined the index, or ordered by sortBy: "term", "idf", "doccount" or
 * "rarity". "[]" for an unknown handle. */
char* GetAllTermIDFs(long long handle);
char* GetTermIDFsSorted(long long handle, char* sortBy);
/* {"docCount":D,"totalFreq":T} of one term; zeros when unknown. */
char* GetTermStats(long long handle, char* term);

/* Saves the index: to one JSON file when path ends in ".json", else to a
 * folder holding "index.json" (and "documents.json" with includeDocuments).
 * A file is replaced atomically. 0 on success, 1 on failure. */
int SaveIndex(long long handle, char* path, int includeDocuments);
/* Replaces the index's contents with a saved index; loadCorpus also restores
 * the recorded token lists. A failed load changes nothing. 0 on success, 1
 * on failure. */
int LoadIndex(long long handle, char* path, int loadCorpus);
/* The token list recorded for each document, as a JSON array of arrays of
 * strings ("null" entries where none was recorded, "null" when the index
 * never recorded any); NULL for an unknown handle. */
char* GetTokenizedDocuments(long long handle);

#ifdef __cplusplus
}
#endif

#endif /* QUILLRANK_H */
