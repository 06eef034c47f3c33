// Tokenization throughput in MB/s of input text, for both tokenizers, on
// English ASCII text and on text mixing scripts and languages. The texts are
// generated from a fixed seed: 512 documents of about 2 KB each.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tokenize/default_tokenizer.h"
#include "tokenize/smart_tokenizer.h"
#include "tokenize/stopwords.h"
#include "tokenize/white_space_split.h"

namespace quillrank {
namespace {

constexpr int kDocuments = 512;
constexpr size_t kDocumentBytes = 2048;

// The words the documents are drawn from, separated by spaces.
constexpr std::string_view kEnglishWords =
    "the of and to in is that for it as was with be by on not he this are or his from at which "
    "but have an they you were their one all we can her has there been search index document "
    "ranking query term frequency library memory text token score result engine system data value "
    "number people time year work world information government company development don't it's "
    "we're state-of-the-art e.g. U.S.A. 3.14 1,000 v1.2 node.js and/or (see below) $42 50% C++ "
    "co-operation o'neil";

// English, French, German, Greek, Russian, Chinese, Japanese and Arabic, with
// a Kelvin sign, a combining accent and an emoji.
constexpr std::string_view kMultilingualWords =
    "the search index ranking don't 3.14 été École français naïve cœur Straße München Übersetzung "
    "größer Αθήνα λόγος Москва поиск 中文 搜索引擎 日本語 ひらがな البحث ٣.٥ İstanbul \u212A "
    "cafe\u0301 \U0001F600 ¿qué?";

// Words drawn at random, with sentence capitals, commas and full stops, and
// an occasional line break, until the document holds kDocumentBytes bytes.
std::vector<std::string> generateDocuments(std::string_view wordList, unsigned seed) {
  std::vector<std::string_view> words = splitWhiteSpace(wordList);
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::string> documents;
  for (int d = 0; d < kDocuments; ++d) {
    std::string document;
    bool sentenceStart = true;
    while (document.size() < kDocumentBytes) {
      std::string word(words[pick(random)]);
      if (sentenceStart && word[0] >= 'a' && word[0] <= 'z') word[0] = word[0] - 'a' + 'A';
      document += word;
      int roll = percent(random);
      sentenceStart = roll < 8;
      document += sentenceStart ? ". " : roll < 14 ? ", " : roll < 16 ? "\n" : " ";
    }
    documents.push_back(std::move(document));
  }
  return documents;
}

void tokenizeAll(benchmark::State& state, const Tokenizer& tokenizer,
                 const std::vector<std::string>& documents) {
  size_t bytes = 0;
  for (const std::string& document : documents) bytes += document.size();
  for (auto _ : state) {
    for (const std::string& document : documents) {
      TokenList tokens = tokenizer.Tokenize(document);
      benchmark::DoNotOptimize(tokens.size());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

const std::vector<std::string>& englishDocuments() {
  static const auto* documents = new std::vector<std::string>(generateDocuments(kEnglishWords, 1));
  return *documents;
}

const std::vector<std::string>& multilingualDocuments() {
  static const auto* documents =
      new std::vector<std::string>(generateDocuments(kMultilingualWords, 2));
  return *documents;
}

void DefaultTokenizerEnglish(benchmark::State& state) {
  tokenizeAll(state, DefaultTokenizer(), englishDocuments());
}

void DefaultTokenizerMultilingual(benchmark::State& state) {
  tokenizeAll(state, DefaultTokenizer(), multilingualDocuments());
}

void SmartTokenizerEnglish(benchmark::State& state) {
  buildEssentialStopwords();
  tokenizeAll(state, NewEnglishSmartTokenizer(), englishDocuments());
}

void SmartTokenizerMultilingual(benchmark::State& state) {
  buildEssentialStopwords();
  tokenizeAll(state, NewEnglishSmartTokenizer(), multilingualDocuments());
}

BENCHMARK(DefaultTokenizerEnglish);
BENCHMARK(DefaultTokenizerMultilingual);
BENCHMARK(SmartTokenizerEnglish);
BENCHMARK(SmartTokenizerMultilingual);

}  // namespace
}  // namespace quillrank
