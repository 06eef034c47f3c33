// Loads any bytes from disk as a saved index into an index that holds one
// document, then does with it what a host does. The load may take at most 16
// bytes of memory at its peak per byte of input, beyond a small allowance,
// and a failed load must leave the index as it was. After a load that
// succeeds: single and batch searches, the listings, statistics, matches and
// the token lists, the adding of a document, then a save with documents,
// which must load back with the same search results and save again to the
// same text once its token lists have been through a load. Where the load
// can read the record straight from its text, that reading and the general
// one give the same index.
//
// Input: one byte of choices (bit 0: load the corpus; bit 1: the directory
// form; bit 2: with a documents file), then the saved text; in the directory
// form with a documents file, the text of "documents.json" follows the first
// NUL byte.
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../tests/persist/record_readings.h"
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

// The memory a load takes at its peak, counted while it runs: every block of
// the heap, through the sanitizer's allocation hooks, and every mapping that
// the index's large arrays make, through mmap and munmap, which this
// fuzzer's link routes here (--wrap).
namespace peak_memory {

std::atomic<bool> counting{false};
std::atomic<int64_t> live{0};
std::atomic<int64_t> peak{0};

// A file smaller than 64 KiB is read into a buffer of 64 KiB, of which only
// the file's bytes are ever written: a block of that size counts as no more
// than the input (which holds every file the load reads).
constexpr size_t kLeastReadBuffer = 64 * 1024;
std::atomic<size_t> inputBytes{0};

int64_t counted(size_t size) {
  if (size == kLeastReadBuffer) size = std::min(size, inputBytes.load(std::memory_order_relaxed));
  return static_cast<int64_t>(size);
}

void add(int64_t bytes) {
  int64_t now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void onMalloc(const volatile void*, size_t size) {
  if (counting.load(std::memory_order_relaxed)) add(counted(size));
}

void onFree(const volatile void* block) {
  if (counting.load(std::memory_order_relaxed)) {
    add(-counted(__sanitizer_get_allocated_size(block)));
  }
}

// The peak of what `body`, which reads `input` bytes of files, takes beyond
// what was taken when it began.
template <class Body>
int64_t of(size_t input, Body body) {
  inputBytes = input;
  live = 0;
  peak = 0;
  counting = true;
  body();
  counting = false;
  return peak;
}

}  // namespace peak_memory

// What a load may take beyond 16 bytes per byte of input: the first blocks
// of the tables and hash tables that even a load of "{}" makes.
constexpr int64_t kLoadMemoryAllowance = 8 * 1024;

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

// Where the reading straight from the text takes a record, in runs of a few
// entries, the general reading takes it too and gives the same index.
void checkReadingsAgree(std::string_view saved, const std::string& path, bool loadCorpus) {
  auto straight = NewIndex(0, 0);
  if (!record_readings::loadStraight(readFile(path).value(), 64, loadCorpus, *straight)) return;
  auto general = NewIndex(0, 0);
  FUZZ_CHECK(record_readings::loadGenerally(saved, loadCorpus, *general));
  FUZZ_CHECK(record_readings::snapshot(*straight) == record_readings::snapshot(*general));
}

}  // namespace

extern "C" void* __real_mmap(void* address, size_t length, int protection, int flags,
                             int descriptor, off_t offset);
extern "C" int __real_munmap(void* address, size_t length);

extern "C" void* __wrap_mmap(void* address, size_t length, int protection, int flags,
                             int descriptor, off_t offset) {
  void* mapped = __real_mmap(address, length, protection, flags, descriptor, offset);
  if (mapped != MAP_FAILED && peak_memory::counting.load(std::memory_order_relaxed)) {
    peak_memory::add(static_cast<int64_t>(length));
  }
  return mapped;
}

extern "C" int __wrap_munmap(void* address, size_t length) {
  if (peak_memory::counting.load(std::memory_order_relaxed)) {
    peak_memory::add(-static_cast<int64_t>(length));
  }
  return __real_munmap(address, length);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  buildEssentialStopwords();
  FUZZ_CHECK(
      __sanitizer_install_malloc_and_free_hooks(peak_memory::onMalloc, peak_memory::onFree) != 0);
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
  bool loaded = false;
  int64_t peak = peak_memory::of(size, [&] { loaded = Load(*index, path, loadCorpus).ok(); });
  FUZZ_CHECK(peak <= 16 * static_cast<int64_t>(size) + kLoadMemoryAllowance);
  if (!directory) checkReadingsAgree(saved, path, loadCorpus);
  if (!loaded) {
    FUZZ_CHECK(savedText(*index, "after.json") == earlier);
    return 0;
  }
  useAsAHostWould(*index);
  // A document of the index's own terms gives them postings, which the save
  // must keep whatever the loaded entries held.
  (void)index->AddDocument("added", someTerms(*index), kDefaultTokenizer);
  checkSaveLoadsBack(*index);
  return 0;
}
