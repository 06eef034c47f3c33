/* Quillrank: in-memory full-text search ranked by Okapi BM25.
 *
 * Conventions shared by every function:
 * - Handles name indexes and tokenizers. They come from one counter, start
 *   at 1, are never 0, negative or reused, and stay valid until the process
 *   ends: nothing is ever deleted. A handle is known only to the functions
 *   of its own kind; any other value is an unknown handle, for which a
 *   function returns its fixed failure value at once and reads none of its
 *   other arguments.
 * - An unknown handle and an empty result can look alike ("[]", 0, 0.0,
 *   zero counts). GetTokenizedDocuments tells an index handle apart (NULL
 *   only for an unknown one), TokenizeText(handle, "xy") a tokenizer handle
 *   ("[]" only for an unknown one).
 * - Text arguments are NUL-terminated byte strings (UTF-8 is meant; nothing
 *   is checked) owned by the caller: they are copied during the call and
 *   not kept. NULL reads as the empty text.
 * - Every returned char* is a new buffer from malloc, owned by the caller,
 *   who releases it with free(); fixed texts such as "[]" too, and no two
 *   results share a buffer. Only GetTokenizedDocuments returns NULL (for an
 *   unknown handle).
 * - Structured results are compact JSON texts. A result holding a NaN or
 *   infinite number cannot be written as JSON and comes back as the empty
 *   text "" (a buffer holding only the NUL). Only Search, BatchSearch,
 *   GetAllTermIDFs and GetTermIDFsSorted can do so, and only after
 *   SetBM25Parameters with values such as k1 = -1 and b = 0 (a NaN score)
 *   or a negative epsilon (a NaN or infinite IDF).
 * - AddDocument and SetBM25Parameters return 1 for success and 0 for
 *   failure; SaveIndex and LoadIndex return 0 for success and 1 for failure.
 *   No function tells why it failed, and errno is not part of the contract:
 *   its value after a call means nothing, whatever the call returned.
 * - When memory runs out, the process stops with a message on standard
 *   error; no function returns a failure for it.
 * - Threads: calls on one index must not overlap (an index has no lock of
 *   its own); calls on different indexes may run at the same time. A
 *   tokenizer never changes, so any number of threads may share one.
 *   BatchSearch runs up to four of its queries at once, on the calling
 *   thread and on threads that the library keeps for all batches (at most
 *   12 in the whole process), and SaveIndex may write, and let go of the
 *   file it replaced, on threads of its own; both return when their results
 *   are complete.
 * - A child of fork() may call every function, also when the parent forked
 *   while the library was starting or while batches were running.
 * - The library is never unloaded and needs nothing but the C library.
 */
#ifndef QUILLRANK_H
#define QUILLRANK_H

#ifdef __cplusplus
extern "C" {
#endif

/* "Hello from Quillrank!" (21 bytes). Never fails. */
char* HelloBM25(void);

/* A new empty index with K1 1.2, B 0.75 and Epsilon 0.25; returns its
 * handle. It accepts documents while it holds fewer than docCapacity, so
 * one made with 0 or a negative docCapacity accepts none. termCapacity only
 * sizes the term table in advance (0 or less reserves nothing); neither
 * capacity reserves more than a modest amount at once. Never fails. */
long long NewBM25Index(int docCapacity, int termCapacity);

/* Adds one document with the default tokenizer: the content is lower-cased,
 * split at white space, non-alphanumeric ends are trimmed and one-byte
 * tokens dropped. Any id is accepted, the empty one too, and ids need not
 * be unique: Search returns every document, the other functions that take
 * an id find the one added last. 1 on success; 0 for an unknown handle or a
 * full index, which is then unchanged. */
int AddDocument(long long handle, char* docID, char* content);

/* The documents that match the query (tokenized like a document), best
 * first, as a JSON array of {"DocID":...,"Score":...}: the best limit of
 * them when limit > 0, all of them when limit <= 0; documents of equal
 * score come in no fixed order. "[]" when nothing matches and for an
 * unknown handle; "" when a score is NaN or infinite. */
char* Search(long long handle, char* query, int limit);

/* Replaces the ranking parameters: every value is stored as given, NaN and
 * negative values too, and IDFs are recomputed with the new epsilon when
 * next needed. 1, or 0 for an unknown handle. */
int SetBM25Parameters(long long handle, double k1, double b, double epsilon);

/* A smart tokenizer: lower-cases, splits at white space and punctuation,
 * keeps contractions and decimal numbers whole, joins a one-byte piece to a
 * longer neighbour and drops 67 English stop words ("the", "of", ...).
 * Returns its handle. The language tag is stored and changes nothing:
 * every smart tokenizer tokenizes alike. Never fails. */
long long CreateEnglishSmartTokenizer(void);
long long CreateSmartTokenizer(char* language);

/* A smart tokenizer's tokens of a text, in order with repeats, as a JSON
 * array of strings; "[]" for a text without tokens and for an unknown
 * handle. */
char* TokenizeText(long long handle, char* text);

/* Runs queries against an index, up to four at a time; returns when all are
 * done. queries is a JSON array of strings (a null element is the empty
 * query). The queries are tokenized by the named smart tokenizer, not the
 * default one that documents were added with; and with limit > 0 each
 * query's terms whose IDF is below Epsilon are skipped (with the default
 * parameters, terms found in more than about 78% of the documents) and its
 * search may stop before its last term. So a batch can find other documents,
 * or score them otherwise, than Search does for the same query. Returns a
 * JSON array of {"Query":...,"Results":[{"DocID":...,"Score":...},...]} in
 * query order: each query's best limit hits when limit > 0, all of them
 * otherwise. "[]" for an unknown index or tokenizer handle, for queries
 * that are no JSON array of strings, and for "null" or "[]"; "" when a
 * score is NaN or infinite. */
char* BatchSearch(long long handle, char* queries, long long tokenizerHandle, int limit);

/* Which of some tokens occur in the document with this id (the one added
 * last when ids repeat). tokens is a JSON array of strings, compared
 * exactly as given (neither tokenized nor lower-cased). Returns a JSON array
 * with one {"Term":...,"Frequency":...,"Position":...} per token found, in
 * the order of the tokens, repeats kept: Frequency counts the term in the
 * document, Position is the term's place in the document's list of
 * distinct terms (an order of the index's own, not a word offset). "null"
 * when the document holds none of the tokens (or tokens is "null" or "[]");
 * "[]" for an unknown document, for tokens that are no JSON array of
 * strings, and for an unknown handle. */
char* GetMatches(long long handle, char* tokens, char* docID);

/* One term's IDF, the term compared exactly as given. 0.0 for an unknown
 * term (and for a known one whose IDF is 0, found in every document with
 * epsilon 0) and for an unknown handle; a NaN or infinite IDF is returned
 * as it is. */
double GetTermIDF(long long handle, char* term);

/* Every term as a JSON array of {"Term":...,"IDF":...,"DocCount":...} in
 * the order the terms joined the index (document by document; within one
 * document in no fixed order). "[]" for an index without terms and for an
 * unknown handle; "" when an IDF is NaN or infinite. */
char* GetAllTermIDFs(long long handle);

/* The same array ordered by sortBy: "term" (ascending, byte by byte),
 * "idf" (descending), "doccount" (descending DocCount) or "rarity"
 * (ascending DocCount). Terms that tie come in no fixed order; any other
 * sortBy, other letter case included, keeps the order of GetAllTermIDFs. */
char* GetTermIDFsSorted(long long handle, char* sortBy);

/* {"docCount":D,"totalFreq":T}: how many documents hold the term and how
 * often it occurs in all of them, the term compared exactly as given.
 * {"docCount":0,"totalFreq":0} for an unknown term and for an unknown
 * handle. */
char* GetTermStats(long long handle, char* term);

/* Saves the index. A path ending in ".json" is one JSON file, whose folder
 * must exist; any other path is a folder, made with its missing parents,
 * holding "index.json" and, when includeDocuments is nonzero and there is
 * a document, "documents.json" (one written earlier is left as it was when
 * this save writes none). includeDocuments also saves each document's
 * token list and its text, rebuilt from its distinct terms (each repeated
 * as often as it occurs, in no fixed order), not the text that was added.
 * A file is replaced by a new file that has no name until it is complete,
 * so a failed or killed save leaves the old file whole; the new file keeps
 * the mode, owner and group of the file it replaces (new files get 0644
 * less the umask). A killed save leaves nothing else behind where the file
 * system has unnamed temporary files and /proc is mounted; elsewhere, and
 * in the instant between completing the file and renaming it over an
 * existing one, it may leave a hidden ".qr" + 6 hex digits + ".tmp" file in
 * the target's folder. A symbolic link, even a dangling one, is written
 * through to its target. Where the folder refuses new files but the target
 * file is writable, the target is emptied and written in place (a failed or
 * killed save then leaves it partly written). A pipe, device, socket or
 * folder in the file's place fails the save at once and is left as it was.
 * 0 on success; 1 for an unknown handle, a NULL or empty path, a file or
 * folder that cannot be written, and an index holding a NaN or infinite
 * number. */
int SaveIndex(long long handle, char* path, int includeDocuments);

/* Replaces the index's contents with a saved index, read from a file or a
 * folder as SaveIndex tells them apart; a NULL or empty path is the current
 * folder, so "./index.json" is read. loadCorpus (nonzero) also restores the
 * saved token lists, and from a folder reads "documents.json" too: a
 * document saved as a text without a token list gets a null list. The index
 * keeps its handle and its capacity: a saved index with more documents than
 * the capacity loads, and the next AddDocument is refused. What a saved
 * index lacks loads as empty or zero, so a record without tables empties the
 * index ("{}" also sets K1, B and Epsilon to 0). 0 on success; 1, with the
 * index unchanged, for an unknown handle, a file that is missing or not a
 * regular file (a FIFO, device or socket fails at once, without blocking), a
 * file that is not a valid saved index, and a saved index whose lists
 * disagree (positions outside the document table, lists of different
 * lengths, counts beyond a document's length). */
int LoadIndex(long long handle, char* path, int loadCorpus);

/* The token list recorded for each document, in document order, as a JSON
 * array of arrays of strings: "null" while the index has never recorded
 * any, a null entry for a document loaded from its text alone. NULL for an
 * unknown handle. */
char* GetTokenizedDocuments(long long handle);

#ifdef __cplusplus
}
#endif

#endif /* QUILLRANK_H */
