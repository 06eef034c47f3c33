// A saved record read straight from its text, once the text has passed the
// strict check: the tables a load hands the index, in runs of entries that
// the index takes on several threads, each run decoded from its own place in
// the text as it is taken, with no decoded copy of the record in between.
//
// Only the ordinary form of the record is read this way: each member once,
// every value of the kind its field takes, every entry within the limits of
// a loaded index, and entries large enough that the index's tables stay in
// proportion to the text. Anything else makes it give up (open() gives
// nothing, or a check or walk gives false), and the load then reads the text
// the general way, which decides the outcome and words any error.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "index/loaded_tables.h"
#include "json/syntax.h"
#include "persist/file_system.h"

namespace quillrank {

class RecordTextTables final : public LoadedTables {
 public:
  // The outline splits the text into runs: this many per core, of about
  // equal size.
  static constexpr size_t kRunsPerCore = 8;

  // The tables of the record in `file`, whose text passed the check that
  // made `outline`; nothing where the record is not of the ordinary form.
  static std::unique_ptr<RecordTextTables> open(FileText&& file, const JsonOutline& outline);

  // Whether the values that no walk reads are of their kinds: the document
  // texts, and the token lists when the load does not take them.
  bool checkUnwalkedValues(bool loadCorpus);
  // In place of the record's own document texts: those of a documents file,
  // when it is there (absent when it holds null).
  void replaceDocumentTexts(size_t count) { documentTextCount_ = count; }

  BM25Params params() const override { return params_; }
  int32_t totalDocuments() const override { return totalDocuments_; }
  double avgDocLength() const override { return avgDocLength_; }
  bool statsComputed() const override { return statsComputed_; }
  bool termTablePresent() const override { return terms_.present; }
  bool documentTablePresent() const override { return documents_.present; }

  size_t termCount() const override { return terms_.count; }
  size_t termRuns() const override { return terms_.splits.size(); }
  bool forEachTerm(size_t run, const Take<LoadedTerm>& take) override;
  size_t documentCount() const override { return documents_.count; }
  size_t documentRuns() const override { return documents_.splits.size(); }
  bool forEachDocument(size_t run, const Take<LoadedDocument>& take) override;
  size_t tokenListCount() const override { return tokenLists_.count; }
  size_t tokenListRuns() const override { return tokenLists_.splits.size(); }
  bool forEachTokenList(size_t run, const Take<TokenList>& take) override;
  size_t documentTextCount() const override { return documentTextCount_; }
  size_t runBytes(Kind kind, size_t run) const override;
  void release() override { file_ = FileText(); }

  // One of the record's lists in the text: where its items begin, some of
  // them (the first of each run), and where it ends.
  struct Table {
    bool present = false;
    size_t count = 0;
    std::vector<size_t> splits;
    size_t end = 0;
  };

 private:
  explicit RecordTextTables(FileText&& file) : file_(std::move(file)) {}
  bool readMember(const JsonOutline::Item& item);
  void releaseRun(const Table& table, size_t run);

  FileText file_;
  BM25Params params_;
  int32_t totalDocuments_ = 0;
  double avgDocLength_ = 0;
  bool statsComputed_ = false;
  Table terms_;
  Table documents_;
  Table tokenLists_;
  Table documentTexts_;
  size_t documentTextCount_ = 0;
  // The bytes of the rebuilt document texts of the runs taken so far.
  std::atomic<int64_t> textBytes_{0};
};

}  // namespace quillrank
