// The exports that create an index, add documents, run one ranked query and
// replace the ranking parameters. Documents and single queries are tokenized
// by the default tokenizer.
#include <string>

#include "capi/boundary.h"
#include "capi/registry.h"
#include "capi/startup.h"
#include "index/index.h"
#include "persist/ranked_hits_writer.h"
#include "tokenize/default_tokenizer.h"

using namespace quillrank;

QR_EXPORT long long NewBM25Index(int docCapacity, int termCapacity) {
  return stopOnException([&] {
    waitForInit();
    return registerIndex(NewIndex(docCapacity, termCapacity).release());
  });
}

QR_EXPORT int AddDocument(long long handle, char* docID, char* content) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return 0;
    std::string id = copyText(docID);
    std::string text = copyText(content);
    return index->AddDocument(id, text, DefaultTokenizer()).ok() ? 1 : 0;
  });
}

QR_EXPORT char* Search(long long handle, char* query, int limit) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return resultText("[]");
    std::string text = copyText(query);
    JsonWriter writer = JsonWriter::compact();
    writeRankedHits(writer, *index, index->rank(text, DefaultTokenizer(), limit));
    return jsonResult(std::move(writer));
  });
}

QR_EXPORT int SetBM25Parameters(long long handle, double k1, double b, double epsilon) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return 0;
    index->SetParameters({k1, b, epsilon});
    return 1;
  });
}
