// Loads any bytes from disk as a saved index into an index that holds one
// document, then does with it what a host does. A failed load must leave the
// index as it was. After a load that succeeds: single and batch searches,
// the listings, statistics, matches and the token lists, then a save with
// documents, which must load back with the same search results and save
// again to the same text once its token lists have been through a load.
//
// Input: one byte of choices (bit 0: load the corpus; bit 1: the directory
// form; bit 2: with a documents file), then the saved text; in the directory
// form with a documents file, the text of "documents.json" follows the first
// NUL byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "index/index.h"
#include "persist/index_file.h"
#include "capi/result_records.h"
#include "json_values.h"
#include "persist/file_system.h"
#include "persist/json_records.h"
#include "json/value_writer.h"
#include "tokenize/default_tokenizer.h"
#include "tokenize/smart_tokenizer.h"
#include "tokenize/stopwords.h"

using namespace quillrank;

namespace {

const DefaultTokenizer kDefaultTokenizer;

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

// An index as a host leaves it after adding one document.
std::unique_ptr<Index> indexWithOneDocument() {
  auto index = NewIndex(100, 10);
  FUZZ_CHECK(index->AddDocument("kept", "Kept text of the earlier index", kDefaultTokenizer).ok());
  return index;
}

// The text of the index saved with documents: everything a host can see of
// it, so the witness that a failed load changed nothing.
std::string savedText(Index& index, const std::string& name) {
  std::string path = fuzz::scratchFolder() + "/" + name;
  FUZZ_CHECK(Save(index, path, true).ok());
  return std::string(readFile(path).value().text());
}

// Writes the input's files and gives the path to load.
std::string placeSavedIndex(std::string_view saved, bool directory, bool documentsFile) {
  const std::string& folder = fuzz::scratchFolder();
  if (!directory) {
    writeFile(folder + "/loaded.json", saved);
    return folder + "/loaded.json";
  }
  std::string loaded = folder + "/loaded";
  FUZZ_CHECK(createDirectories(loaded).ok());
  std::string_view documents;
  if (documentsFile) {
    size_t end = saved.find('\0');
    if (end != std::string_view::npos) {
      documents = saved.substr(end + 1);
      saved = saved.substr(0, end);
    }
  }
  writeFile(loaded + "/index.json", saved);
  if (documentsFile) {
    writeFile(loaded + "/documents.json", documents);
  } else {
    std::remove((loaded + "/documents.json").c_str());
  }
  return loaded;
}

// A query of the first and last terms that the index holds.
std::string someTerms(const Index& index) {
  if (index.terms().empty()) return "alpha";
  return std::string(index.text(index.terms().front().Term)) + " " +
         std::string(index.text(index.terms().back().Term));
}

// Every read a host can make of a loaded index.
void useAsAHostWould(Index& index) {
  static const SmartTokenizer smartTokenizer = NewEnglishSmartTokenizer();
  std::string query = someTerms(index);
  index.Search(query, kDefaultTokenizer, 0);
  index.Search(query, kDefaultTokenizer, 1);
  std::vector<std::string> queries = {query, "alpha", ""};
  index.BatchSearch(queries, smartTokenizer, 0);
  index.BatchSearch(queries, smartTokenizer, 2);
  index.GetAllTermIDFs();
  for (std::string_view sortBy : {"term", "idf", "doccount", "rarity"})
    index.GetTermIDFsSorted(sortBy);
  std::vector<std::string> tokens = {query.substr(0, query.find(' ')), "alpha"};
  if (index.documentCount() > 0) {
    index.GetMatches(tokens, index.docIdText(0));
    index.GetMatches(tokens, index.docIdText(index.documentCount() - 1));
  }
  index.GetTermStats(tokens[0]);
  index.GetTermIDF(tokens[0]);
  // The token lists, copied and written: texts only, which always have a
  // JSON form.
  const TokenListTable& table = index.GetTokenizedDocuments();
  std::vector<std::optional<std::vector<std::string>>> lists(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table.entryPresent(i)) continue;
    lists[i].emplace();
    for (uint32_t token : table.entry(i)) lists[i]->emplace_back(index.text(token));
  }
  FUZZ_CHECK(writeCompact(lists).ok());
}

// The bytes of the document texts that a save with documents rebuilds: each
// term as often as its count says, and a space.
int64_t rebuiltBytes(const Index& index) {
  int64_t bytes = 0;
  for (size_t position = 0; position < index.documentCount(); ++position) {
    DocumentRow document = index.document(position);
    for (size_t i = 0; i < document.terms.size(); ++i) {
      int64_t count = document.termFreqs[i];
      if (count > 0)
        bytes += count * static_cast<int64_t>(index.text(document.terms[i]).size() + 1);
    }
  }
  return bytes;
}

// A loaded record may claim document texts of up to 2 GB, which a save with
// documents then builds as asked, memory permitting; the fuzzer saves only
// what fits its memory limit easily.
constexpr int64_t kMaxRebuiltBytes = 1 << 24;

// Saving with documents and loading back keeps every search result; the
// second save of a loaded save is a fixed point.
void checkSaveLoadsBack(Index& index) {
  if (rebuiltBytes(index) > kMaxRebuiltBytes) return;
  std::string first = fuzz::scratchFolder() + "/first.json";
  if (!Save(index, first, true).ok()) return;  // a NaN or infinite number
  auto reloaded = NewIndex(0, 0);
  FUZZ_CHECK(Load(*reloaded, first, true).ok());
  std::string query = someTerms(index);
  FUZZ_CHECK(fuzz::sameValue(index.Search(query, kDefaultTokenizer, 0),
                             reloaded->Search(query, kDefaultTokenizer, 0)));
  std::string second = savedText(*reloaded, "second.json");
  auto again = NewIndex(0, 0);
  FUZZ_CHECK(Load(*again, fuzz::scratchFolder() + "/second.json", true).ok());
  FUZZ_CHECK(savedText(*again, "third.json") == second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  buildEssentialStopwords();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool loadCorpus = data[0] & 1;
  bool directory = data[0] & 2;
  bool documentsFile = data[0] & 4;
  std::string_view saved(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string path = placeSavedIndex(saved, directory, documentsFile);

  static const std::string earlier = [] {
    auto index = indexWithOneDocument();
    return savedText(*index, "earlier.json");
  }();
  auto index = indexWithOneDocument();
  if (!Load(*index, path, loadCorpus).ok()) {
    FUZZ_CHECK(savedText(*index, "after.json") == earlier);
    return 0;
  }
  useAsAHostWould(*index);
  checkSaveLoadsBack(*index);
  return 0;
}
