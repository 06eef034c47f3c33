// The exports that create an index, add documents, run one ranked query and
// replace the ranking parameters. Documents and single queries are tokenized
// by the default tokenizer.
#include "capi/boundary.h"
#include "capi/result_texts.h"
#include "index/index.h"
#include "tokenize/default_tokenizer.h"

using namespace quillrank;

QR_EXPORT long long NewBM25Index(int docCapacity, int termCapacity) {
  return exportCall([&] { return registerIndex(NewIndex(docCapacity, termCapacity).release()); });
}

QR_EXPORT int AddDocument(long long handle, char* docID, char* content) {
  return withIndex(handle, 0, [&](Index& index) {
    return index.AddDocument(copyText(docID), copyText(content), DefaultTokenizer()).ok() ? 1 : 0;
  });
}

QR_EXPORT char* Search(long long handle, char* query, int limit) {
  return withIndex(handle, kEmptyList, [&](Index& index) {
    return rankedHitsText(index, index.rank(copyText(query), DefaultTokenizer(), limit));
  });
}

QR_EXPORT int SetBM25Parameters(long long handle, double k1, double b, double epsilon) {
  return withIndex(handle, 0, [&](Index& index) {
    index.SetParameters({k1, b, epsilon});
    return 1;
  });
}
