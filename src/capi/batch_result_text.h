// The result text of a batch search, by far the longest text the library
// writes for the host. Each query's object is written on the thread that
// searched the query, as soon as its search ends, while other queries are
// still searched; the calling thread only joins the pieces in query order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "index/records.h"

namespace quillrank {

class BatchResultText {
 public:
  explicit BatchResultText(size_t queries) : pieces_(queries) {}

  // Writes the object of the query at `resultIdx`. Called once per query,
  // from any thread; calls for different queries may run at the same time.
  void add(size_t resultIdx, const BatchSearchResult& result);

  // The compact JSON text of the whole list as a new malloc buffer, byte for
  // byte the text one writer would write; the empty text when a score
  // anywhere in the batch is NaN or infinite.
  char* finish() const;

 private:
  std::vector<std::optional<std::string>> pieces_;  // absent: no JSON form
};

}  // namespace quillrank
