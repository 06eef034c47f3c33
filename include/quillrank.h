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
 */
#ifndef QUILLRANK_H
#define QUILLRANK_H

#ifdef __cplusplus
extern "C" {
#endif

char* HelloBM25(void);

long long NewBM25Index(int docCapacity, int termCapacity);
int AddDocument(long long handle, char* docID, char* content);
char* Search(long long handle, char* query, int limit);
int SetBM25Parameters(long long handle, double k1, double b, double epsilon);

long long CreateEnglishSmartTokenizer(void);
long long CreateSmartTokenizer(char* language);
char* TokenizeText(long long handle, char* text);
char* BatchSearch(long long handle, char* queries, long long tokenizerHandle, int limit);

char* GetMatches(long long handle, char* tokens, char* docID);
double GetTermIDF(long long handle, char* term);
char* GetAllTermIDFs(long long handle);
char* GetTermIDFsSorted(long long handle, char* sortBy);
char* GetTermStats(long long handle, char* term);

int SaveIndex(long long handle, char* path, int includeDocuments);
int LoadIndex(long long handle, char* path, int loadCorpus);
char* GetTokenizedDocuments(long long handle);

#ifdef __cplusplus
}
#endif

#endif /* QUILLRANK_H */
