#include "capi/batch_result_text.h"

#include <utility>

#include "capi/boundary.h"
#include "persist/json_records.h"

namespace quillrank {

void BatchResultText::add(size_t resultIdx, const BatchSearchResult& result) {
  Result<std::string> text = writeCompact(result);
  if (text.ok()) pieces_[resultIdx] = std::move(text).value();
}

char* BatchResultText::finish() const {
  // A compact array is its elements joined by commas.
  size_t size = pieces_.size() + 1;
  for (const std::optional<std::string>& piece : pieces_) size += piece ? piece->size() : 0;
  std::string joined;
  joined.reserve(size);
  joined += '[';
  for (const std::optional<std::string>& piece : pieces_) {
    if (!piece) return resultText("");
    if (joined.size() > 1) joined += ',';
    joined += *piece;
  }
  joined += ']';
  return resultText(joined);
}

}  // namespace quillrank
