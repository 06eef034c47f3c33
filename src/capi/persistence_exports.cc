// The exports that save an index, load a saved index into an existing one,
// and read the token lists an index has recorded. Saving and loading return
// 0 for success and 1 for failure.
#include <string>

#include "capi/boundary.h"
#include "capi/registry.h"
#include "capi/startup.h"
#include "index/index.h"
#include "persist/json_writer.h"

using namespace quillrank;

QR_EXPORT int SaveIndex(long long handle, char* path, int includeDocuments) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return 1;
    return index->Save(copyText(path), includeDocuments != 0).ok() ? 0 : 1;
  });
}

QR_EXPORT int LoadIndex(long long handle, char* path, int loadCorpus) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return 1;
    return index->Load(copyText(path), loadCorpus != 0).ok() ? 0 : 1;
  });
}

QR_EXPORT char* GetTokenizedDocuments(long long handle) {
  return stopOnException([&]() -> char* {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return nullptr;
    // Texts only: this write cannot fail.
    const TokenListTable& table = index->GetTokenizedDocuments();
    JsonWriter writer = JsonWriter::compact();
    if (!table.present()) {
      writer.null();
    } else {
      writer.beginArray();
      for (size_t i = 0; i < table.size(); ++i) {
        if (!table.entryPresent(i)) {
          writer.null();
          continue;
        }
        writer.beginArray();
        for (uint32_t token : table.entry(i)) writer.string(index->text(token));
        writer.endArray();
      }
      writer.endArray();
    }
    return jsonResult(std::move(writer));
  });
}
