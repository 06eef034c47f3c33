#include "capi/batch_result_text.h"

#include <algorithm>
#include <utility>

#include "capi/boundary.h"
#include "persist/json_records.h"

namespace quillrank {

void BatchResultText::add(size_t resultIdx, const BatchSearchResult& result) {
  Result<std::string> text = writeCompact(result);
  if (text.ok()) pieces_[resultIdx] = std::move(text).value();
}

char* BatchResultText::finish() const {
  // A compact array is its elements joined by commas, written straight into
  // the buffer handed to the host.
  size_t size = 2 + (pieces_.empty() ? 0 : pieces_.size() - 1);
  for (const std::optional<std::string>& piece : pieces_) {
    if (!piece) return resultText("");
    size += piece->size();
  }
  char* buffer = resultBuffer(size);
  char* out = buffer;
  *out++ = '[';
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = std::copy(pieces_[i]->begin(), pieces_[i]->end(), out);
  }
  *out = ']';
  return buffer;
}

}  // namespace quillrank
