// The exports that create smart tokenizers, tokenize a text with one, and run
// a batch of queries against an index with one.
#include <string>

#include "capi/boundary.h"
#include "capi/registry.h"
#include "capi/startup.h"
#include "persist/json_writer.h"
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
    return jsonResult(std::move(writer).finish());
  });
}
