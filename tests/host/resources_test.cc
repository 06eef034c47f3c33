// What a host's calls cost the process. A host that frees every result it
// receives leaves nothing behind but the objects it registered (the leak
// checker of the sanitizer build must find nothing), and texts that are
// nested 100,000 deep or 100 MB long are handled on a host thread whose
// stack is only 64 KiB.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "../scratch_folder.h"
#include "quillrank.h"

// Present only where the build links the leak checker.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

std::string taken(char* result) {
  std::string text = result == nullptr ? "(null)" : result;
  std::free(result);
  return text;
}

char* chars(const std::string& text) { return const_cast<char*>(text.c_str()); }

std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Runs `body` on a new thread with a 64 KiB stack, as a host may.
void onSmallStack(const std::function<void()>& body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

class ResourcesTest : public ::testing::Test {
 protected:
  quillrank::tests::ScratchFolder folder_;
};

TEST_F(ResourcesTest, AHostThatFreesEveryResultLeavesNothingBehind) {
  if (__lsan_do_recoverable_leak_check == nullptr) GTEST_SKIP() << "no leak checker in this build";
  std::string path = (folder_ / "saved").string();
  for (int round = 0; round < 3; ++round) {
    taken(HelloBM25());
    long long index = NewBM25Index(10, 10);
    long long tokenizer = CreateEnglishSmartTokenizer();
    long long other = CreateSmartTokenizer(chars("de"));
    AddDocument(index, chars("d1"), chars("Alpha beta alpha r&d"));
    AddDocument(index, chars("d2"), chars("beta gamma"));
    taken(Search(index, chars("alpha gamma"), 0));
    SetBM25Parameters(index, 1.5, 0.5, 0.1);
    taken(TokenizeText(other, chars("Don't stop, 3.14!")));
    taken(BatchSearch(index, chars("[\"alpha\", \"beta gamma\"]"), tokenizer, 1));
    taken(BatchSearch(index, chars("not json"), tokenizer, 1));
    taken(GetMatches(index, chars("[\"alpha\", \"r&d\"]"), chars("d1")));
    GetTermIDF(index, chars("beta"));
    taken(GetAllTermIDFs(index));
    taken(GetTermIDFsSorted(index, chars("rarity")));
    taken(GetTermStats(index, chars("beta")));
    SaveIndex(index, chars(path), 1);
    long long loaded = NewBM25Index(0, 0);
    LoadIndex(loaded, chars(path), 1);
    LoadIndex(loaded, chars(path + "/missing"), 1);
    taken(GetTokenizedDocuments(loaded));
    // Unknown handles and results that cannot be written.
    taken(Search(0, nullptr, 0));
    taken(GetTermStats(-1, nullptr));
    SetBM25Parameters(index, 1.2, 0.75, -10);
    taken(GetAllTermIDFs(index));
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}

TEST_F(ResourcesTest, RefusesTextsNested100000DeepOnASmallStack) {
  long long index = NewBM25Index(10, 10);
  long long tokenizer = CreateEnglishSmartTokenizer();
  ASSERT_EQ(AddDocument(index, chars("d1"), chars("alpha beta")), 1);
  std::string before = taken(GetAllTermIDFs(index));
  const std::string texts[] = {
      repeated("[", 100000) + repeated("]", 100000),
      repeated("{\"documents\":", 100000) + "null" + repeated("}", 100000),
      repeated("[\"a\",", 100000),
  };
  std::string file = (folder_ / "deep.json").string();
  onSmallStack([&] {
    for (const std::string& text : texts) {
      EXPECT_EQ(taken(BatchSearch(index, chars(text), tokenizer, 0)), "[]");
      EXPECT_EQ(taken(GetMatches(index, chars(text), chars("d1"))), "[]");
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      EXPECT_EQ(LoadIndex(index, chars(file), 1), 1);
    }
  });
  EXPECT_EQ(taken(GetAllTermIDFs(index)), before);
}

// Long words with a letter beyond ASCII in each (so that the text takes the
// general paths, not only the ASCII ones), and short tokens between them.
TEST_F(ResourcesTest, HandlesA100MegabyteTextOnASmallStack) {
  long long index = NewBM25Index(10, 10);
  long long tokenizer = CreateEnglishSmartTokenizer();
  const std::string word = repeated("Supercalifragilistic\u00C9xpialidocious", 20);
  const std::string piece = word + " don't 3.14 r&d Tab\tend\n";
  const size_t pieces = 100 * 1000 * 1000 / piece.size() + 1;
  std::string text = repeated(piece, pieces);
  onSmallStack([&] {
    EXPECT_EQ(AddDocument(index, chars("big"), chars(text)), 1);
    EXPECT_EQ(AddDocument(index, chars("small"), chars("end")), 1);
    std::string hits = taken(Search(index, chars(text), 1));
    EXPECT_EQ(hits.rfind("[{\"DocID\":\"big\",\"Score\":", 0), 0u) << hits.substr(0, 100);
    // Per piece: the word lower-cased, "don't", "3.14", "tab" and "end".
    char* tokens = TokenizeText(tokenizer, chars(text));
    std::string lowered = repeated("supercalifragilistic\u00E9xpialidocious", 20);
    std::string first = "[\"" + lowered + "\",\"don't\",\"3.14\",\"tab\",\"end\",";
    EXPECT_EQ(std::strlen(tokens), pieces * (first.size() - 1) + 1);
    EXPECT_EQ(std::strncmp(tokens, first.c_str(), first.size()), 0);
    std::free(tokens);
  });
}

}  // namespace
