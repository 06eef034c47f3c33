// Reading throughput of a large saved index: an indented IndexData text of a
// generated corpus (postings, document tables, document texts and token
// lists), read whole into IndexData the way a load reads it.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "json/reader.h"
#include "persist/index_data.h"
#include "json/syntax.h"

namespace quillrank {
namespace {

// Term numbers run from 0 to kVocabulary - 1; kDocuments is also written as total_documents and is
// N in each IDF.
constexpr int kDocuments = 10000;
constexpr int kVocabulary = 40000;

// Writes values in the indented layout of index files: two spaces per level,
// one member or element per line.
class IndentedText {
 public:
  // empty_ marks a container with nothing in it yet, so its first element gets no comma and an
  // empty one closes as [] or {} with no line break.
  void open(char bracket) {
    text_ += bracket;
    ++depth_;
    empty_ = true;
  }
  // One flag serves every level: closing sets it false because the parent now holds the closed
  // value, so the parent's next element gets its comma.
  void close(char bracket) {
    --depth_;
    if (!empty_) newLine();
    text_ += bracket;
    empty_ = false;
  }
  // Starts the next element of an array.
  void element() {
    if (!empty_) text_ += ',';
    newLine();
    empty_ = false;
  }
  // Starts the next member of an object.
  void member(const std::string& key) {
    element();
    text_ += '"' + key + "\": ";
  }
  // Quoted with no escaping, so values must hold no quote, backslash or control character; the
  // term and doc-N texts here hold none.
  void string(const std::string& value) { text_ += '"' + value + '"'; }
  void number(int64_t value) { text_ += std::to_string(value); }
  // to_chars with no format gives the shortest text that reads back as the same double.
  void number(double value) {
    char digits[32];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  void raw(const char* value) { text_ += value; }
  template <class T>
  void list(const std::vector<T>& values) {
    open('[');
    for (const T& value : values) {
      element();
      if constexpr (std::is_same_v<T, std::string>) {
        string(value);
      } else {
        number(value);
      }
    }
    close(']');
  }
  std::string take() { return std::move(text_); }

 private:
  void newLine() {
    text_ += '\n';
    text_.append(2 * depth_, ' ');
  }

  std::string text_;
  int depth_ = 0;
  bool empty_ = true;
};

struct Corpus {
  // Term texts by term number; the other tables hold term numbers that index this one.
  std::vector<std::string> terms;
  // Per document: its tokens, then its distinct terms with their counts.
  std::vector<std::vector<int>> tokens;
  std::vector<std::vector<int>> distinctTerms;
  std::vector<std::vector<int64_t>> termFreqs;
  // Per term: the documents holding it and its count in each.
  std::vector<std::vector<int64_t>> docIDs;
  std::vector<std::vector<int64_t>> termCounts;
};

// A fixed seed makes each run write the same text. Cubing a uniform draw skews term numbers low: a
// draw of 0.5 gives 0.125 * 40000 = 5000, so half the tokens fall below term 5000. Term 13 is
// named term2944, as 13 * 7919 % 100003 = 2944.
Corpus makeCorpus() {
  Corpus corpus;
  for (int term = 0; term < kVocabulary; ++term)
    corpus.terms.push_back("term" + std::to_string(term * 7919 % 100003));
  corpus.docIDs.resize(kVocabulary);
  corpus.termCounts.resize(kVocabulary);
  std::mt19937 random(42);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // Counts per term within the current document; the loop below sets each counted term back to 0,
  // so the array is all zeros when the next document starts.
  std::vector<int> countInDocument(kVocabulary, 0);
  for (int document = 0; document < kDocuments; ++document) {
    std::vector<int> tokens(50 + random() % 150);
    std::vector<int> distinct;
    for (int& token : tokens) {
      // Skewed like word frequencies: low term numbers are common.
      token = static_cast<int>(kVocabulary * std::pow(uniform(random), 3.0));
      if (countInDocument[token]++ == 0) distinct.push_back(token);
    }
    std::vector<int64_t> freqs;
    for (int term : distinct) {
      freqs.push_back(countInDocument[term]);
      // Documents are visited in order, so each term's docIDs come out ascending.
      corpus.docIDs[term].push_back(document);
      corpus.termCounts[term].push_back(countInDocument[term]);
      countInDocument[term] = 0;
    }
    corpus.tokens.push_back(std::move(tokens));
    corpus.distinctTerms.push_back(std::move(distinct));
    corpus.termFreqs.push_back(std::move(freqs));
  }
  return corpus;
}

std::vector<std::string> termTexts(const Corpus& corpus, const std::vector<int>& terms) {
  std::vector<std::string> texts;
  for (int term : terms) texts.push_back(corpus.terms[term]);
  return texts;
}

// Skips terms that are in no document. IDF is ln((N - n + 0.5) / (n + 0.5) + 1); n <= N keeps it
// positive, and n = 1 gives ln(6667.3), about 8.80.
void writeTermIndex(const Corpus& corpus, IndentedText& out) {
  out.open('[');
  for (int term = 0; term < kVocabulary; ++term) {
    if (corpus.docIDs[term].empty()) continue;
    int64_t docCount = static_cast<int64_t>(corpus.docIDs[term].size());
    out.element();
    out.open('{');
    out.member("Term");
    out.string(corpus.terms[term]);
    out.member("DocCount");
    out.number(docCount);
    out.member("DocIDs");
    out.list(corpus.docIDs[term]);
    out.member("TermCounts");
    out.list(corpus.termCounts[term]);
    out.member("IDF");
    out.number(std::log((kDocuments - docCount + 0.5) / (docCount + 0.5) + 1.0));
    out.close('}');
  }
  out.close(']');
}

// TermFreqs holds each distinct term's count, in the same first-occurrence order as Terms.
void writeDocIndex(const Corpus& corpus, IndentedText& out) {
  out.open('[');
  for (int document = 0; document < kDocuments; ++document) {
    out.element();
    out.open('{');
    out.member("DocID");
    out.string("doc-" + std::to_string(document));
    out.member("TotalTerms");
    out.number(static_cast<int64_t>(corpus.tokens[document].size()));
    out.member("UniqueTerms");
    out.number(static_cast<int64_t>(corpus.distinctTerms[document].size()));
    out.member("Terms");
    out.list(termTexts(corpus, corpus.distinctTerms[document]));
    out.member("TermFreqs");
    out.list(corpus.termFreqs[document]);
    out.close('}');
  }
  out.close(']');
}

// Adds two members to the object already open in out, so it goes between that object's open and
// close: each document's space-joined text, then its token texts.
void writeDocuments(const Corpus& corpus, IndentedText& out) {
  out.member("documents");
  out.open('[');
  for (const std::vector<int>& tokens : corpus.tokens) {
    std::string text;
    for (int token : tokens) text += (text.empty() ? "" : " ") + corpus.terms[token];
    out.element();
    out.string(text);
  }
  out.close(']');
  out.member("tokenized_docs");
  out.open('[');
  for (const std::vector<int>& tokens : corpus.tokens) {
    out.element();
    out.list(termTexts(corpus, tokens));
  }
  out.close(']');
}

// Built once, on the first call, and shared by both benchmarks, so neither times the corpus
// generation.
const std::string& savedIndexText() {
  static const std::string text = [] {
    Corpus corpus = makeCorpus();
    IndentedText out;
    out.open('{');
    out.member("version");
    out.string("1.0");
    out.member("params");
    // Raw text at depth 1: inner lines carry four spaces and the closing brace two, as open and
    // member would write them.
    out.raw("{\n    \"K1\": 1.2,\n    \"B\": 0.75,\n    \"Epsilon\": 0.25\n  }");
    out.member("term_index");
    writeTermIndex(corpus, out);
    out.member("doc_index");
    writeDocIndex(corpus, out);
    out.member("total_documents");
    out.number(int64_t{kDocuments});
    out.member("avg_doc_length");
    out.number(124.5678);
    out.member("stats_computed");
    out.raw("true");
    writeDocuments(corpus, out);
    out.close('}');
    return out.take();
  }();
  return text;
}

void BM_ReadSavedIndex(benchmark::State& state) {
  const std::string& text = savedIndexText();
  for (auto _ : state) {
    // A fresh IndexData per iteration, so each read starts from empty tables; the unique_ptr lets
    // the free below run while the timer is paused.
    auto data = std::make_unique<IndexData>();
    Status status = readJson(text, *data);
    if (!status.ok()) state.SkipWithError(std::string(status.text()).c_str());
    benchmark::DoNotOptimize(*data);
    // Freeing the tables is not part of reading them.
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
  // Counts the whole text once per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadSavedIndex)->Unit(benchmark::kMillisecond);

// The syntax check alone: the first of the read's two passes.
void BM_CheckSavedIndexSyntax(benchmark::State& state) {
  const std::string& text = savedIndexText();
  for (auto _ : state) {
    Status status = checkJsonSyntax(text);
    benchmark::DoNotOptimize(status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CheckSavedIndexSyntax)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillrank
