// The library on a real corpus, measured through its C interface (result
// texts included): building the index, resident memory per indexed token,
// single searches with limit 10 and 0, a batch of every query (beside the
// single searches, and beside each query as a batch of its own: a batch
// tokenizes with the smart tokenizer and ranks by its own method, so the
// latter ratio is what its threads add), saving and loading with documents.
// With the figures of bench/corpus_floor from the same run (its JSON line,
// `--floor FILE`) it also prints each figure as a ratio to the floor. A load
// is also measured beside the building: its time, and the resident memory it
// leaves and its peak, in a fresh process of this program (`--load-memory
// FILE`, which prints those two figures alone).
//
// Usage: corpus_bench docs.tsv queries.jsonl [--floor FILE] [--reps N] [--build-only|--live-only]
//        corpus_bench --load-memory FILE
//   docs.tsv: one document per line, its id, a tab, its text;
//   queries.jsonl: one JSON object per line whose "q" member is the query;
//   --build-only: only the building and its resident memory;
//   --live-only: only the live-indexing figures.
// Prints one JSON object on standard output.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_files.h"
#include "quillrank.h"
#include "resident_memory.h"
#include "stopwatch.h"

namespace {

using namespace quillrank::bench;

std::string jsonString(std::string_view text) {
  std::string out(1, '"');
  for (unsigned char byte : text) {
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

// A number member of the floor's one-line JSON report, or 0.
double floorFigure(const std::string& report, const std::string& key) {
  size_t at = report.find("\"" + key + "\":");
  return at == std::string::npos ? 0 : std::atof(report.c_str() + at + key.size() + 3);
}

double fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<double>(in.tellg());
}

// The number after `key` in a saved index file, or 0.
double savedFigure(const std::string& path, const std::string& key) {
  std::string text = readWhole(path);
  size_t at = text.find("\"" + key + "\": ");
  return at == std::string::npos ? 0 : std::atof(text.c_str() + at + key.size() + 4);
}

struct Options {
  std::string docsPath;
  std::string queriesPath;
  std::string floorReport;
  int reps = 5;
  bool buildOnly = false;
  bool liveOnly = false;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--floor" && i + 1 < argc) {
      options.floorReport = readWhole(argv[++i]);
    } else if (arg == "--build-only") {
      options.buildOnly = true;
    } else if (arg == "--live-only") {
      options.liveOnly = true;
    } else if (arg == "--reps" && i + 1 < argc) {
      options.reps = std::max(1, std::atoi(argv[++i]));
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fprintf(
        stderr,
        "usage: %s docs.tsv queries.jsonl [--floor FILE] [--reps N] [--build-only|--live-only]\n",
        argv[0]);
    std::exit(2);
  }
  options.docsPath = positional[0];
  options.queriesPath = positional[1];
  return options;
}

// Seconds for one pass of every query through Search, result texts freed.
double searchPass(long long index, std::vector<std::string>& queries, int limit, double* bytes) {
  auto start = Clock::now();
  size_t total = 0;
  for (std::string& query : queries) {
    char* result = Search(index, query.data(), limit);
    total += std::strlen(result);
    std::free(result);
  }
  double seconds = secondsSince(start);
  if (bytes != nullptr) *bytes = static_cast<double>(total);
  return seconds;
}

double medianSearchSeconds(long long index, std::vector<std::string>& queries, int limit,
                           int reps, double* bytes) {
  searchPass(index, queries, limit, nullptr);  // warm-up
  std::vector<double> seconds;
  for (int r = 0; r < reps; ++r) seconds.push_back(searchPass(index, queries, limit, bytes));
  return median(seconds);
}

double medianBatchSeconds(long long index, long long tokenizer, std::string& batch, int limit,
                          int reps) {
  std::vector<double> seconds;
  for (int r = 0; r <= reps; ++r) {
    auto start = Clock::now();
    char* result = BatchSearch(index, batch.data(), tokenizer, limit);
    double elapsed = secondsSince(start);
    std::free(result);
    if (r > 0) seconds.push_back(elapsed);  // the first is the warm-up
  }
  return median(seconds);
}

// Seconds for every query as a batch of its own, in a row: the same work as
// one large batch, done on the calling thread alone.
double medianOneQueryBatchesSeconds(long long index, long long tokenizer,
                                    const std::vector<std::string>& queries, int limit, int reps) {
  std::vector<std::string> batches;
  for (const std::string& query : queries) {
    std::string batch = "[";
    batch.append(jsonString(query)).push_back(']');
    batches.push_back(std::move(batch));
  }
  std::vector<double> seconds;
  for (int r = 0; r <= reps; ++r) {
    auto start = Clock::now();
    for (std::string& batch : batches) std::free(BatchSearch(index, batch.data(), tokenizer, limit));
    if (r > 0) seconds.push_back(secondsSince(start));  // the first is the warm-up
  }
  return median(seconds);
}

// Loads the index file with documents into a new index; prints what the
// process then holds beyond what it held before, and its peak beyond that.
int printLoadMemory(char* file) {
  std::free(HelloBM25());
  long long index = NewBM25Index(0, 0);
  double before = residentBytes();
  if (LoadIndex(index, file, 1) != 0) return 1;
  std::printf("{\"load_resident_mb\":%.1f,\"load_peak_mb\":%.1f}\n", (residentBytes() - before) / 1e6,
              (peakResidentBytes() - before) / 1e6);
  return 0;
}

// The two figures of printLoadMemory for `file`, measured by a fresh process
// of this program; 0 where it fails.
void measureLoadMemory(const std::string& file, double& residentMb, double& peakMb) {
  residentMb = peakMb = 0;
  std::string command = "/proc/" + std::to_string(getpid()) + "/exe --load-memory '" + file + "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return;
  char line[256] = {};
  if (std::fgets(line, sizeof line, child) != nullptr) {
    std::sscanf(line, "{\"load_resident_mb\":%lf,\"load_peak_mb\":%lf}", &residentMb, &peakMb);
  }
  pclose(child);
}

void printRatio(const char* name, double ours, double floor) {
  if (floor > 0) std::printf(",\"%s\":%.3f", name, ours / floor);
}

// Seconds per search and per pair of an index that grows while it is searched.
struct LiveFigures {
  double search10 = 0;        // a search with limit 10 on the built index
  double pair = 0;            // one AddDocument and one such search
  double searchAfterAdd = 0;  // the search of a pair alone
};

constexpr size_t kLivePairs = 1000;

// The first `built` documents added and refreshed by a search, then
// kLivePairs pairs of one add (the next documents) and one search with
// limit 10 (the queries in turn), beside the same searches without adds.
LiveFigures measureLive(std::vector<Document>& documents, const std::vector<std::string>& queries,
                        size_t built, int reps) {
  long long index = NewBM25Index(static_cast<int>(built + kLivePairs), 0);
  for (size_t i = 0; i < built; ++i) {
    if (AddDocument(index, documents[i].id.data(), documents[i].text.data()) != 1) std::exit(1);
  }
  std::vector<std::string> pairQueries;
  for (size_t i = 0; i < kLivePairs; ++i) pairQueries.push_back(queries[i % queries.size()]);
  std::free(Search(index, pairQueries[0].data(), 10));

  LiveFigures figures;
  figures.search10 = medianSearchSeconds(index, pairQueries, 10, reps, nullptr) / kLivePairs;
  double searchSeconds = 0;
  auto start = Clock::now();
  for (size_t i = 0; i < kLivePairs; ++i) {
    Document& document = documents[built + i];
    if (AddDocument(index, document.id.data(), document.text.data()) != 1) std::exit(1);
    auto searchStart = Clock::now();
    char* result = Search(index, pairQueries[i].data(), 10);
    searchSeconds += secondsSince(searchStart);
    std::free(result);
  }
  figures.pair = secondsSince(start) / kLivePairs;
  figures.searchAfterAdd = searchSeconds / kLivePairs;
  return figures;
}

// The live-indexing members, for each size the corpus has room for; the
// growth of the pair's cost from the smaller to the larger index is also
// given beyond that of the plain search, which is what the longer posting
// lists cost.
void printLive(std::vector<Document>& documents, const std::vector<std::string>& queries,
               int reps) {
  const size_t sizes[] = {20000, 200000};
  std::vector<LiveFigures> measured;
  for (size_t built : sizes) {
    if (built + kLivePairs > documents.size()) break;
    LiveFigures figures = measureLive(documents, queries, built, reps);
    std::printf(",\"live%zu_search10_us\":%.1f,\"live%zu_pair_us\":%.1f", built,
                figures.search10 * 1e6, built, figures.pair * 1e6);
    std::printf(",\"live%zu_search_after_add_us\":%.1f", built, figures.searchAfterAdd * 1e6);
    std::printf(",\"live%zu_search_after_add_to_search10\":%.2f,\"live%zu_pair_to_search10\":%.2f",
                built, figures.searchAfterAdd / figures.search10, built,
                figures.pair / figures.search10);
    measured.push_back(figures);
  }
  if (measured.size() == 2) {
    double pairGrowth = measured[1].pair / measured[0].pair;
    double searchGrowth = measured[1].search10 / measured[0].search10;
    std::printf(",\"live_pair_growth\":%.2f,\"live_pair_growth_beyond_search10\":%.2f", pairGrowth,
                pairGrowth / searchGrowth);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load-memory") == 0) return printLoadMemory(argv[2]);
  Options options = parseOptions(argc, argv);
  std::vector<Document> documents = readDocuments(options.docsPath);
  std::vector<std::string> queries = readQueries(options.queriesPath);
  double textBytes = 0;
  for (const Document& document : documents) textBytes += document.text.size();
  char* hello = HelloBM25();  // waits for the library's start-up, outside the timings
  std::free(hello);
  if (options.liveOnly) {
    std::printf("{\"docs\":%zu", documents.size());
    printLive(documents, queries, options.reps);
    std::printf("}\n");
    return 0;
  }

  // Building: the index, every document, and the first search that refreshes
  // the statistics.
  double residentBefore = residentBytes();
  auto start = Clock::now();
  long long index = NewBM25Index(static_cast<int>(documents.size()), 0);
  for (Document& document : documents) {
    if (AddDocument(index, document.id.data(), document.text.data()) != 1) return 1;
  }
  double addSeconds = secondsSince(start);
  std::free(Search(index, queries.at(0).data(), 10));
  double buildSeconds = secondsSince(start);
  double indexBytes = residentBytes() - residentBefore;
  if (options.buildOnly) {
    std::printf("{\"docs\":%zu,\"build_s\":%.3f,\"index_mb\":%.1f}\n", documents.size(),
                buildSeconds, indexBytes / 1e6);
    return 0;
  }

  double searchBytes = 0, allBytes = 0;
  double search10 = medianSearchSeconds(index, queries, 10, options.reps, &searchBytes);
  double search0 = medianSearchSeconds(index, queries, 0, options.reps, &allBytes);

  std::string batch = "[";
  for (const std::string& query : queries) {
    if (batch.size() > 1) batch += ',';
    batch.append(jsonString(query));
  }
  batch += ']';
  long long tokenizer = CreateEnglishSmartTokenizer();
  double batch10 = medianBatchSeconds(index, tokenizer, batch, 10, options.reps);
  double singleBatches10 = medianOneQueryBatchesSeconds(index, tokenizer, queries, 10, options.reps);

  // Saving and loading as one index file with documents.
  std::string file = "/tmp/quillrank-corpus-bench-" + std::to_string(getpid()) + ".json";
  std::vector<double> saveSeconds, loadSeconds;
  for (int r = 0; r < options.reps; ++r) {
    start = Clock::now();
    if (SaveIndex(index, file.data(), 1) != 0) return 1;
    saveSeconds.push_back(secondsSince(start));
    long long loaded = NewBM25Index(static_cast<int>(documents.size()), 0);
    start = Clock::now();
    if (LoadIndex(loaded, file.data(), 1) != 0) return 1;
    loadSeconds.push_back(secondsSince(start));
  }
  double savedBytes = fileBytes(file);
  double tokens = savedFigure(file, "avg_doc_length") * static_cast<double>(documents.size());
  double loadResidentMb = 0, loadPeakMb = 0;
  measureLoadMemory(file, loadResidentMb, loadPeakMb);
  std::remove(file.c_str());

  double n = static_cast<double>(queries.size());
  double floorQps = floorFigure(options.floorReport, "top10_qps");
  double floorBuild = floorFigure(options.floorReport, "build_s");
  std::printf("{\"docs\":%zu,\"text_bytes\":%.0f,\"tokens\":%.0f,\"queries\":%zu", documents.size(),
              textBytes, tokens, queries.size());
  std::printf(",\"add_s\":%.3f,\"build_s\":%.3f,\"docs_per_s\":%.0f", addSeconds, buildSeconds,
              documents.size() / addSeconds);
  std::printf(",\"index_mb\":%.1f,\"bytes_per_token\":%.2f", indexBytes / 1e6, indexBytes / tokens);
  std::printf(",\"search10_qps\":%.0f,\"search10_json_bytes\":%.0f", n / search10, searchBytes / n);
  std::printf(",\"search0_qps\":%.0f,\"search0_json_bytes\":%.0f", n / search0, allBytes / n);
  std::printf(",\"batch10_qps\":%.0f,\"batch10_speedup\":%.2f", n / batch10, search10 / batch10);
  std::printf(",\"batch10_to_one_query_batches\":%.2f", singleBatches10 / batch10);
  std::printf(",\"file_mb\":%.1f,\"save_mb_per_s\":%.0f,\"load_mb_per_s\":%.0f", savedBytes / 1e6,
              savedBytes / 1e6 / median(saveSeconds), savedBytes / 1e6 / median(loadSeconds));
  double loadMedian = median(loadSeconds);
  std::printf(",\"load_s\":%.3f,\"load_to_build\":%.2f", loadMedian, loadMedian / buildSeconds);
  std::printf(",\"load_resident_mb\":%.1f,\"load_resident_to_built\":%.2f", loadResidentMb,
              loadResidentMb / (indexBytes / 1e6));
  std::printf(",\"load_peak_mb\":%.1f,\"load_peak_to_file_and_index\":%.2f", loadPeakMb,
              loadPeakMb / (savedBytes / 1e6 + loadResidentMb));
  if (floorQps > 0) std::printf(",\"floor_top10_qps\":%.0f,\"floor_build_s\":%.3f", floorQps, floorBuild);
  printRatio("search10_to_floor", n / search10, floorQps);
  printRatio("search0_to_floor", n / search0, floorQps);
  printRatio("build_to_floor", buildSeconds, floorBuild);
  printLive(documents, queries, options.reps);
  std::printf("}\n");
  return 0;
}
