// What loading a saved index costs in memory: the growth of the peak resident
// memory of the process per byte of the file loaded. Each load runs in a
// child process of its own, which reports how far its peak (VmHWM) rose above
// what it held just before the load; the files are written without holding
// them in memory, so that the child starts from a small process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../index/test_corpus.h"
#include "../scratch_folder.h"
#include "index/index.h"
#include "persist/index_file.h"

namespace quillrank {
namespace {

// No record may cost more than this many bytes of peak memory per byte of
// file, whatever its shape.
constexpr double kMostBytesPerByte = 16;
// A file as the library writes it costs a small part of that.
constexpr double kMostBytesPerSavedByte = 3;
// Large enough that the process's fixed costs are lost in the figure. The
// 32-bit build runs its tests under an emulator: smaller files keep it quick
// and are still far larger than those costs.
constexpr size_t kFileBytes = sizeof(void*) == 8 ? size_t{8} << 20 : size_t{3} << 20;

long statusKilobytes(const char* key) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kilobytes = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, key, std::strlen(key)) == 0) {
      kilobytes = std::atol(line + std::strlen(key));
      break;
    }
  }
  std::fclose(status);
  return kilobytes;
}

// Runs `body` in a child process and gives the number it returns, or -1
// when the child does not end normally.
double inChildProcess(const std::function<double()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    double result = body();
    ssize_t written = write(channel[1], &result, sizeof result);
    _exit(written == sizeof result ? 0 : 1);
  }
  close(channel[1]);
  double result = -1;
  if (child < 0 || read(channel[0], &result, sizeof result) != sizeof result) result = -1;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : -1;
}

// The bytes by which loading `path` into a new index raises the peak
// resident memory of a child process; -1 when the load fails.
double peakGrowthOfLoad(const std::string& path, bool loadCorpus) {
  return inChildProcess([&] {
    auto index = NewIndex(10, 10);
    long before = statusKilobytes("VmRSS:");
    if (!Load(*index, path, loadCorpus).ok()) return -1.0;
    return (statusKilobytes("VmHWM:") - before) * 1024.0;
  });
}

// A record as the texts of its pieces: a repeated piece stands `count`
// times with commas between.
struct Piece {
  std::string text;
  bool repeated = false;
};

struct Shape {
  const char* name;
  std::vector<Piece> pieces;
  bool loadCorpus;
};

// Writes the record with as many repeats as make about kFileBytes; gives
// the file's size.
size_t writeShape(const Shape& shape, const std::string& path) {
  size_t repeatedBytes = 0;
  for (const Piece& piece : shape.pieces) {
    if (piece.repeated) repeatedBytes += piece.text.size() + 1;
  }
  size_t count = kFileBytes / repeatedBytes;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const Piece& piece : shape.pieces) {
    if (!piece.repeated) {
      file << piece.text;
      continue;
    }
    std::string run;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) run += ',';
      run += piece.text;
      if (run.size() >= 1 << 16 || i + 1 == count) {
        file << run;
        run.clear();
      }
    }
  }
  return static_cast<size_t>(file.tellp());
}

Piece repeated(const char* text) { return {text, true}; }

// The records that cost the most per byte: lists of the shortest elements
// that the load keeps, one each.
const Shape kShapes[] = {
    {"term entries {}", {{R"({"term_index": [)"}, repeated("{}"), {"]}"}}, false},
    {"document entries {}", {{R"({"doc_index": [)"}, repeated("{}"), {"]}"}}, false},
    {"document texts \"\"", {{R"({"documents": [)"}, repeated(R"("")"), {"]}"}}, true},
    {"token lists []", {{R"({"tokenized_docs": [)"}, repeated("[]"), {"]}"}}, true},
    {"token lists null", {{R"({"tokenized_docs": [)"}, repeated("null"), {"]}"}}, true},
    {"tokens \"\" of one list", {{R"({"tokenized_docs": [[)"}, repeated(R"("")"), {"]]}"}}, true},
    {"terms \"\" of one document",
     {{R"({"doc_index": [{"Terms": [)"},
      repeated(R"("")"),
      {R"(], "TermFreqs": [)"},
      repeated("0"),
      {"]}]}"}},
     false},
    {"postings of one term",
     {{R"({"doc_index": [{}], "term_index": [{"DocIDs": [)"},
      repeated("0"),
      {R"(], "TermCounts": [)"},
      repeated("1"),
      {"]}]}"}},
     false},
    // Counts beyond a byte are kept aside, at a cost of their own.
    {"postings of one term with counts beyond a byte",
     {{R"({"doc_index": [{}], "term_index": [{"DocIDs": [)"},
      repeated("0"),
      {R"(], "TermCounts": [)"},
      repeated("-1"),
      {"]}]}"}},
     false},
};

TEST(LoadMemory, NoRecordCostsMoreThanSixteenBytesPerByteOfFile) {
  tests::ScratchFolder folder;
  std::string path = (folder / "shape.json").string();
  for (const Shape& shape : kShapes) {
    size_t size = writeShape(shape, path);
    double growth = peakGrowthOfLoad(path, shape.loadCorpus);
    ASSERT_GE(growth, 0) << shape.name << ": the load failed";
    EXPECT_LE(growth / static_cast<double>(size), kMostBytesPerByte) << shape.name;
  }
}

// Documents of words drawn with a skewed frequency, as text has them.
TEST(LoadMemory, AFileAsTheLibraryWritesItCostsAFewBytesPerByte) {
  tests::ScratchFolder folder;
  std::string path = (folder / "saved.json").string();
  // Built in a child of its own, so that the heap it leaves behind is not
  // there for the load to reuse.
  double saved = inChildProcess([&] {
    std::mt19937 random(7);
    std::vector<std::string> words;
    for (int w = 0; w < 20000; ++w) words.push_back("w" + std::to_string(w * 7919 % 100003));
    std::uniform_real_distribution<double> uniform(0, 1);
    auto index = NewIndex(1 << 20, 0);
    for (int d = 0; d < 1 << 20; ++d) {
      std::string text;
      for (int t = 0; t < 100; ++t) {
        text += words[static_cast<size_t>(std::pow(words.size(), uniform(random))) - 1];
        text += ' ';
      }
      if (!index->AddDocument("doc" + std::to_string(d), text, kTokens).ok()) return -1.0;
      // Saving now and then tells when the file is large enough.
      if (d % 256 == 255) {
        if (!Save(*index, path, true).ok()) return -1.0;
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (static_cast<size_t>(file.tellg()) >= kFileBytes) {
          return static_cast<double>(file.tellg());
        }
      }
    }
    return -1.0;
  });
  ASSERT_GT(saved, 0);
  double growth = peakGrowthOfLoad(path, true);
  ASSERT_GE(growth, 0);
  EXPECT_LE(growth / saved, kMostBytesPerSavedByte);
}

}  // namespace
}  // namespace quillrank
