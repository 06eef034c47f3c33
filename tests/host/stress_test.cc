// Many host threads calling the exports at once: each builds, queries, saves
// and reloads indexes of its own while the others do the same, all tokenize
// and run batches through one shared smart tokenizer, and further threads
// keep registering new indexes and tokenizers and using them at once. Every
// result must be the one that the same calls give when run alone on one
// thread. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../scratch_folder.h"
#include "quillrank.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWorkers = 8;
constexpr int kDocuments = 100;

// The host owns and frees every result.
std::string taken(char* result) {
  std::string text = result == nullptr ? "(null)" : result;
  std::free(result);
  return text;
}

char* chars(const std::string& text) { return const_cast<char*>(text.c_str()); }

// Words of a small vocabulary in varied case and punctuation, chosen by a
// fixed generator so that every run adds the same documents.
std::string generatedText(unsigned seed, int words) {
  static const char* const kWords[] = {
      "Alpha", "beta", "GAMMA", "delta,", "epsilon.", "zeta!", "eta's",    "theta", "iota",
      "kappa", "the",  "and",   "3.14",   "don't",    "r&d",   "(lambda)", "mu/nu", "\u00C9cole"};
  std::string text;
  for (int w = 0; w < words; ++w) {
    seed = seed * 1103515245u + 12345u;
    text += kWords[(seed >> 16) % std::size(kWords)];
    text += ' ';
  }
  return text;
}

// One host thread's calls: builds an index, asks it everything, saves it,
// loads it into a second index and asks again. Returns every result.
std::vector<std::string> hostCalls(int worker, long long tokenizer, const fs::path& folder) {
  std::vector<std::string> results;
  long long index = NewBM25Index(kDocuments, 16);
  for (int d = 0; d < kDocuments; ++d) {
    std::string id = "w" + std::to_string(worker) + "d" + std::to_string(d);
    results.push_back(
        std::to_string(AddDocument(index, chars(id), chars(generatedText(worker * 1000 + d, 12)))));
  }
  std::string query = generatedText(worker, 3);
  std::string queries = "[\"alpha beta\", \"" + query + "\", \"zeta theta\", \"kappa\", \"\"]";
  std::string tokens = "[\"alpha\", \"beta\", \"kappa\"]";
  std::string document = "w" + std::to_string(worker) + "d7";
  auto ask = [&](long long target) {
    results.push_back(taken(Search(target, chars(query), 0)));
    results.push_back(taken(Search(target, chars(query), 3)));
    results.push_back(taken(BatchSearch(target, chars(queries), tokenizer, 0)));
    results.push_back(taken(BatchSearch(target, chars(queries), tokenizer, 2)));
    results.push_back(taken(GetAllTermIDFs(target)));
    results.push_back(taken(GetTermIDFsSorted(target, chars("idf"))));
    results.push_back(taken(GetTermStats(target, chars("alpha"))));
    results.push_back(taken(GetMatches(target, chars(tokens), chars(document))));
    results.push_back(std::to_string(std::bit_cast<uint64_t>(GetTermIDF(target, chars("beta")))));
    results.push_back(taken(GetTokenizedDocuments(target)));
  };
  ask(index);
  results.push_back(taken(TokenizeText(tokenizer, chars(query))));
  fs::path saved = folder / ("worker" + std::to_string(worker));
  results.push_back(std::to_string(SaveIndex(index, chars(saved), 1)));
  long long loaded = NewBM25Index(0, 0);
  results.push_back(std::to_string(LoadIndex(loaded, chars(saved), 1)));
  ask(loaded);
  results.push_back(std::to_string(SetBM25Parameters(loaded, 2.0, 0.5, 0.1)));
  results.push_back(taken(BatchSearch(loaded, chars(queries), tokenizer, 1)));
  return results;
}

// Registers objects and uses each at once, while others look theirs up.
void registerAndUse(int rounds, std::atomic<bool>& ok) {
  long long previous = 0;
  for (int r = 0; r < rounds; ++r) {
    long long index = NewBM25Index(4, 4);
    long long tokenizer = CreateSmartTokenizer(chars("en"));
    bool fresh = index > previous && tokenizer > index;
    previous = tokenizer;
    bool added = AddDocument(index, chars("d"), chars("fresh words")) == 1;
    bool found = taken(TokenizeText(tokenizer, chars("Fresh words"))) == "[\"fresh\",\"words\"]";
    if (!fresh || !added || !found) ok = false;
  }
}

TEST(Stress, ThreadsAtOnceGetTheResultsOfOneThreadAlone) {
  quillrank::tests::ScratchFolder folder;
  long long tokenizer = CreateEnglishSmartTokenizer();
  std::vector<std::vector<std::string>> alone;
  for (int worker = 0; worker < kWorkers; ++worker) {
    alone.push_back(hostCalls(worker, tokenizer, folder / "alone"));
  }

  std::vector<std::vector<std::string>> together(kWorkers);
  std::atomic<bool> registrationsOk = true;
  std::string sharedText = generatedText(99, 200);
  std::string sharedTokens = taken(TokenizeText(tokenizer, chars(sharedText)));
  std::atomic<bool> tokenizingOk = true;
  {
    std::vector<std::jthread> threads;
    for (int worker = 0; worker < kWorkers; ++worker) {
      threads.emplace_back(
          [&, worker] { together[worker] = hostCalls(worker, tokenizer, folder / "together"); });
    }
    for (int t = 0; t < 2; ++t) threads.emplace_back([&] { registerAndUse(100, registrationsOk); });
    threads.emplace_back([&] {
      for (int r = 0; r < 100; ++r) {
        if (taken(TokenizeText(tokenizer, chars(sharedText))) != sharedTokens) tokenizingOk = false;
      }
    });
  }
  for (int worker = 0; worker < kWorkers; ++worker) {
    EXPECT_EQ(together[worker], alone[worker]) << "worker " << worker;
  }
  EXPECT_TRUE(registrationsOk);
  EXPECT_TRUE(tokenizingOk);
}

}  // namespace
