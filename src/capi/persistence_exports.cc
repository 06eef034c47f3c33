// The exports that save an index, load a saved index into an existing one,
// and read the token lists an index has recorded. Saving and loading return
// 0 for success and 1 for failure.
#include "capi/boundary.h"
#include "capi/result_texts.h"
#include "index/index.h"
#include "persist/index_file.h"

using namespace quillrank;

QR_EXPORT int SaveIndex(long long handle, char* path, int includeDocuments) {
  return withIndex(handle, 1, [&](Index& index) {
    return Save(index, copyText(path), includeDocuments != 0).ok() ? 0 : 1;
  });
}

QR_EXPORT int LoadIndex(long long handle, char* path, int loadCorpus) {
  return withIndex(handle, 1, [&](Index& index) {
    return Load(index, copyText(path), loadCorpus != 0).ok() ? 0 : 1;
  });
}

QR_EXPORT char* GetTokenizedDocuments(long long handle) {
  return withIndex(handle, nullptr,
                   [&](Index& index) -> char* { return tokenizedDocumentsText(index); });
}
