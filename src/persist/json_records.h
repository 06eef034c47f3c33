// The JSON form of the ranking parameters in a saved index: keys are the
// field names, in declaration order.
#pragma once

#include "index/records.h"
#include "json/record.h"

namespace quillrank {

template <>
struct JsonRecord<BM25Params> {
  static constexpr auto fields =
      std::make_tuple(jsonField("K1", &BM25Params::K1), jsonField("B", &BM25Params::B),
                      jsonField("Epsilon", &BM25Params::Epsilon));
};

}  // namespace quillrank
