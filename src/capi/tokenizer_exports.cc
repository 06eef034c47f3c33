// The exports that create smart tokenizers, tokenize a text with one, and run
// a batch of queries against an index with one.
#include "capi/boundary.h"
#include "capi/result_texts.h"
#include "index/index.h"
#include "tokenize/smart_tokenizer.h"

using namespace quillrank;

QR_EXPORT long long CreateEnglishSmartTokenizer(void) {
  return exportCall(
      [] { return registerTokenizer(new SmartTokenizer(NewEnglishSmartTokenizer())); });
}

QR_EXPORT long long CreateSmartTokenizer(char* language) {
  return exportCall(
      [&] { return registerTokenizer(new SmartTokenizer(NewSmartTokenizer(copyText(language)))); });
}

QR_EXPORT char* TokenizeText(long long handle, char* text) {
  return withTokenizer(handle, kEmptyList, [&](SmartTokenizer& tokenizer) {
    std::string copy = copyText(text);  // the tokens are ranges of the copy
    return tokensText(tokenizer.Tokenize(copy));
  });
}

QR_EXPORT char* BatchSearch(long long handle, char* queries, long long tokenizerHandle, int limit) {
  return withIndexAndTokenizer(
      handle, tokenizerHandle, kEmptyList, [&](Index& index, SmartTokenizer& tokenizer) {
        std::optional<std::vector<std::string>> batch = readTextList(queries);
        if (!batch) return failureValue(kEmptyList);
        BatchResultText text(batch->size());
        index.BatchSearch(
            *batch, tokenizer, limit,
            [&text](size_t resultIdx, BatchSearchResult&& result) { text.add(resultIdx, result); });
        return text.finish();
      });
}
