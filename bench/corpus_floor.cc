// The memory-speed floor of an exhaustive top-10 search on this machine: the
// least work that any BM25 index must do for the queries of a corpus, with
// nothing else in the way. It builds a plain inverted index (int32 postings:
// document and count) with the default tokenizer's rules for ASCII text,
// then answers every query term at a time, adding each posting's BM25 score
// into a dense accumulator, and picks the best 10 of the touched documents.
// bench/corpus_bench compares the library with these figures (--floor).
//
// Usage: corpus_floor docs.tsv queries.jsonl [--reps N]
// Prints one JSON object on standard output: build_s (seconds from the
// documents in memory to the index ready to answer) and top10_qps (queries
// per second, the median of N passes over every query), with the postings
// read per query and the time per posting.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corpus_files.h"
#include "stopwatch.h"

namespace {

using namespace quillrank::bench;

constexpr double kK1 = 1.2, kB = 0.75, kEpsilon = 0.25;
constexpr size_t kBest = 10;

bool isAsciiSpace(unsigned char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Bytes beyond ASCII count as part of a word: they are letters more often
// than not, and the floor needs no Unicode tables.
bool isWordByte(unsigned char byte) {
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z');
}

// Calls emit(token) for each token: lower-cased, split at white space, with
// the non-word bytes at both ends trimmed and tokens under two bytes dropped.
template <typename Emit>
void tokenize(std::string_view text, std::string& token, Emit emit) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isAsciiSpace(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !isAsciiSpace(text[end])) ++end;
    size_t first = at, last = end;
    while (first < last && !isWordByte(text[first])) ++first;
    while (last > first && !isWordByte(text[last - 1])) --last;
    if (last - first >= 2) {
      token.assign(text.substr(first, last - first));
      for (char& byte : token) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
      }
      emit(token);
    }
    at = end;
  }
}

struct Posting {
  int32_t document;
  int32_t count;
};

struct FloorIndex {
  std::unordered_map<std::string, int32_t> termIds;
  std::vector<std::vector<Posting>> postings;  // by term id
  std::vector<double> idf;                     // by term id
  std::vector<double> lengthTerm;              // by document: K1 * ((1 - B) + B * length / average)
};

FloorIndex build(const std::vector<Document>& documents) {
  FloorIndex index;
  std::vector<int32_t> lengths;
  std::vector<int32_t> documentTerms;  // term ids of one document, repeats kept
  std::string token;
  for (const Document& document : documents) {
    documentTerms.clear();
    tokenize(document.text, token, [&](const std::string& term) {
      auto [entry, added] = index.termIds.try_emplace(term, static_cast<int32_t>(index.postings.size()));
      if (added) index.postings.emplace_back();
      documentTerms.push_back(entry->second);
    });
    std::sort(documentTerms.begin(), documentTerms.end());
    auto position = static_cast<int32_t>(lengths.size());
    for (size_t i = 0; i < documentTerms.size();) {
      size_t next = i;
      while (next < documentTerms.size() && documentTerms[next] == documentTerms[i]) ++next;
      index.postings[documentTerms[i]].push_back({position, static_cast<int32_t>(next - i)});
      i = next;
    }
    lengths.push_back(static_cast<int32_t>(documentTerms.size()));
  }
  double total = 0;
  for (int32_t length : lengths) total += length;
  double documentCount = static_cast<double>(lengths.size());
  double average = lengths.empty() ? 1 : total / documentCount;
  for (int32_t length : lengths) index.lengthTerm.push_back(kK1 * ((1.0 - kB) + kB * (length / average)));
  for (const std::vector<Posting>& list : index.postings) {
    double df = static_cast<double>(list.size());
    index.idf.push_back(std::log(((documentCount - df) + kEpsilon) / (df + kEpsilon) + 1.0));
  }
  return index;
}

struct QueryTerms {
  std::vector<int32_t> ids;  // distinct known terms
};

std::vector<QueryTerms> resolve(const FloorIndex& index, const std::vector<std::string>& queries) {
  std::vector<QueryTerms> resolved;
  std::string token;
  for (const std::string& query : queries) {
    QueryTerms terms;
    tokenize(query, token, [&](const std::string& term) {
      auto found = index.termIds.find(term);
      if (found != index.termIds.end() &&
          std::find(terms.ids.begin(), terms.ids.end(), found->second) == terms.ids.end()) {
        terms.ids.push_back(found->second);
      }
    });
    resolved.push_back(std::move(terms));
  }
  return resolved;
}

// Scores every posting of the query's terms, picks the best 10 and clears
// what it touched. Returns the best score, so that no work can be left out.
double answer(const FloorIndex& index, const QueryTerms& query, std::vector<double>& scores,
              std::vector<int32_t>& touched, std::vector<std::pair<double, int32_t>>& best) {
  touched.clear();
  for (int32_t term : query.ids) {
    double idf = index.idf[term];
    for (const Posting& posting : index.postings[term]) {
      double count = posting.count;
      if (scores[posting.document] == 0) touched.push_back(posting.document);
      scores[posting.document] += (idf * (count * (kK1 + 1.0))) / (count + index.lengthTerm[posting.document]);
    }
  }
  best.clear();
  for (int32_t document : touched) {
    std::pair<double, int32_t> hit{scores[document], document};
    scores[document] = 0;
    if (best.size() < kBest) {
      best.push_back(hit);
      std::push_heap(best.begin(), best.end(), std::greater<>());
    } else if (hit.first > best.front().first) {
      std::pop_heap(best.begin(), best.end(), std::greater<>());
      best.back() = hit;
      std::push_heap(best.begin(), best.end(), std::greater<>());
    }
  }
  std::sort_heap(best.begin(), best.end(), std::greater<>());
  return best.empty() ? 0 : best.front().first;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string_view(argv[3]) == "--reps")) {
    std::fprintf(stderr, "usage: %s docs.tsv queries.jsonl [--reps N]\n", argv[0]);
    return 2;
  }
  int reps = argc == 5 ? std::max(1, std::atoi(argv[4])) : 5;
  std::vector<Document> documents = readDocuments(argv[1]);
  std::vector<std::string> queries = readQueries(argv[2]);

  auto start = Clock::now();
  FloorIndex index = build(documents);
  double buildSeconds = secondsSince(start);

  std::vector<QueryTerms> resolved = resolve(index, queries);
  double postings = 0;
  for (const QueryTerms& query : resolved) {
    for (int32_t term : query.ids) postings += static_cast<double>(index.postings[term].size());
  }
  std::vector<double> scores(documents.size(), 0.0);
  std::vector<int32_t> touched;
  std::vector<std::pair<double, int32_t>> best;
  std::vector<double> seconds;
  double checksum = 0;
  for (int r = 0; r <= reps; ++r) {
    start = Clock::now();
    for (const QueryTerms& query : resolved) checksum += answer(index, query, scores, touched, best);
    if (r > 0) seconds.push_back(secondsSince(start));  // the first is the warm-up
  }
  double n = static_cast<double>(queries.size());
  double perPass = median(seconds);
  std::printf("{\"docs\":%zu,\"queries\":%zu,\"build_s\":%.3f,\"top10_qps\":%.0f", documents.size(),
              queries.size(), buildSeconds, n / perPass);
  std::printf(",\"postings_per_query\":%.0f,\"ns_per_posting\":%.2f,\"checksum\":%.6g}\n", postings / n,
              postings > 0 ? perPass * 1e9 / postings : 0.0, checksum);
  return 0;
}
