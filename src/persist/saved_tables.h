// A decoded, checked saved record as the tables a load hands the index: each
// table walked once, each entry given as views of the record.
#pragma once

#include "index/loaded_tables.h"
#include "persist/index_data.h"

namespace quillrank {

class SavedTables final : public LoadedTables {
 public:
  explicit SavedTables(IndexData&& data) : data_(std::move(data)) {}

  BM25Params params() const override { return data_.Params; }
  int32_t totalDocuments() const override { return data_.TotalDocuments; }
  double avgDocLength() const override { return data_.AvgDocLength; }
  bool statsComputed() const override { return data_.StatsComputed; }
  bool termTablePresent() const override { return data_.TermIndex.has_value(); }
  bool documentTablePresent() const override { return data_.DocIndex.has_value(); }

  size_t termCount() const override;
  void forEachTerm(const std::function<void(const LoadedTerm&)>& take) override;
  size_t documentCount() const override;
  void forEachDocument(const std::function<void(const LoadedDocument&)>& take) override;
  size_t tokenListCount() const override;
  void forEachTokenList(const std::function<void(const TokenList&)>& take) override;
  size_t documentTextCount() const override;

 private:
  IndexData data_;
};

}  // namespace quillrank
