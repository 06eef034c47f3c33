// Both tokenizers are shared by threads without a lock: the index's batch
// search runs several queries through one smart tokenizer at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "token_texts.h"
#include "tokenize/default_tokenizer.h"
#include "tokenize/smart_tokenizer.h"
#include "tokenize/stopwords.h"

namespace quillrank {
namespace {

using tests::tokenTexts;

// Expected tokens are computed on one thread first. Then four threads each run 200 rounds over
// every tokenizer and text, and any difference is counted.
TEST(Tokenizers, GiveTheSameTokensOnManyThreadsAtOnce) {
  buildEssentialStopwords();
  const std::vector<std::string> texts = {
      "The quick brown fox, v1.2 and $3.50!", "\u00C9COLE d'\u00E9t\u00E9 \u212A",
      "Don't stop (rock'n'roll) e/mail", "a\xFF\x62 tcp/ip x.y.zz"};
  DefaultTokenizer defaultTokenizer;
  // The compound "brown fox" appears in the first text, so the compound-matching path also runs
  // concurrently.
  SmartTokenizer smartTokenizer("en", {"brown fox"});
  const Tokenizer* tokenizers[] = {&defaultTokenizer, &smartTokenizer};

  std::vector<std::vector<std::string>> expected;
  for (const Tokenizer* tokenizer : tokenizers) {
    for (const std::string& text : texts) expected.push_back(tokenTexts(tokenizer->Tokenize(text)));
  }
  // Each thread adds only to its own slot, so the counters need no lock, and they are checked only
  // after every thread has joined.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        size_t k = 0;
        for (const Tokenizer* tokenizer : tokenizers) {
          for (const std::string& text : texts) {
            // k walks expected in the order it was filled: tokenizer outer, text inner.
            mismatches[t] += tokenTexts(tokenizer->Tokenize(text)) != expected[k++];
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace quillrank
