// The exports that create smart tokenizers, tokenize a text with one, and run
// a batch of queries against an index with one.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capi/batch_result_text.h"
#include "capi/boundary.h"
#include "capi/registry.h"
#include "capi/startup.h"
#include "index/index.h"
#include "persist/json_reader.h"
#include "persist/json_records.h"
#include "persist/json_write.h"
#include "tokenize/smart_tokenizer.h"

using namespace quillrank;

QR_EXPORT long long CreateEnglishSmartTokenizer(void) {
  return stopOnException([] {
    waitForInit();
    return registerTokenizer(new SmartTokenizer(NewEnglishSmartTokenizer()));
  });
}

QR_EXPORT long long CreateSmartTokenizer(char* language) {
  return stopOnException([&] {
    waitForInit();
    return registerTokenizer(new SmartTokenizer(NewSmartTokenizer(copyText(language))));
  });
}

QR_EXPORT char* TokenizeText(long long handle, char* text) {
  return stopOnException([&] {
    waitForInit();
    SmartTokenizer* tokenizer = lookupTokenizer(handle);
    if (tokenizer == nullptr) return resultText("[]");
    std::string copy = copyText(text);
    JsonWriter writer = JsonWriter::compact();
    writer.beginArray();
    for (std::string_view token : tokenizer->Tokenize(copy)) writer.string(token);
    writer.endArray();
    return jsonResult(std::move(writer));
  });
}

QR_EXPORT char* BatchSearch(long long handle, char* queries, long long tokenizerHandle, int limit) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return resultText("[]");
    // A second lookup of its own: the registry lock is never held across both.
    SmartTokenizer* tokenizer = lookupTokenizer(tokenizerHandle);
    if (tokenizer == nullptr) return resultText("[]");
    std::optional<std::vector<std::string>> queryList;
    if (!readJson(copyText(queries), queryList).ok()) return resultText("[]");
    // null reads as no queries.
    std::span<const std::string> batch;
    if (queryList) batch = *queryList;
    BatchResultText text(batch.size());
    index->BatchSearch(batch, *tokenizer, limit,
                       [&text](size_t resultIdx, BatchSearchResult&& result) {
                         text.add(resultIdx, result);
                       });
    return text.finish();
  });
}
