// The golden scenario: the logarithm behind every IDF over many inputs, then a
// fixed run through the exported functions, written out as one text. Every
// build on every target must produce that text byte for byte: doubles appear
// as their bit patterns, result texts exactly as returned.
//
//   golden_scenario GOLDEN_FILE   compares with the file; shows the first line
//                                 that differs
//   golden_scenario               writes the text to standard output
//
// The golden file comes from the native build. After a deliberate change of
// results, or after appending steps, make it again and review its diff:
//
//   cmake --build --preset dev --target golden_scenario &&
//   build/dev/tests/host/golden_scenario > tests/host/golden_scenario.txt
//
// New exports join as new steps at the end of main(), so that every earlier
// line keeps its place and the diff shows only what was added.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "index/natural_log.h"
#include "quillrank.h"

namespace {

std::string transcript;

std::string hexBits(double value) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, std::bit_cast<uint64_t>(value));
  return text;
}

// Control bytes are shown escaped, so that one call stays on one line.
std::string quoted(const std::string& text) {
  std::string shown = "\"";
  for (unsigned char byte : text) {
    if (byte >= 0x20 && byte != 0x7F) {
      shown += static_cast<char>(byte);
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown + "\"";
}

// "name(first, second)"
std::string call(const std::string& name, std::initializer_list<std::string> arguments) {
  std::string text = name + "(";
  for (const std::string& argument : arguments) {
    text += (text.back() == '(' ? "" : ", ") + argument;
  }
  return text + ")";
}

std::string number(long long value) { return std::to_string(value); }

void record(const std::string& call, const std::string& result) {
  transcript += call + " = " + result + "\n";
}

// Records a returned text and releases it.
void recordText(const std::string& call, char* result) {
  record(call, result == nullptr ? "NULL" : quoted(result));
  std::free(result);
}

// The exports take char*; they only read it.
char* arg(const std::string& text) { return const_cast<char*>(text.c_str()); }

// splitmix64: the same numbers on every target, with nothing platform-defined.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. bound - 1, skewed towards 0 as words in a text are.
  size_t skewed(size_t bound) { return (next() % bound) * (next() % bound) / bound; }

 private:
  uint64_t state_;
};

// ---- The logarithm ----

std::vector<double> logarithmInputs() {
  // Zeros, powers of two and ten, the smallest and largest doubles, a
  // negative number, infinities and NaNs.
  const uint64_t kSpecialBits[] = {
      0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000, 0x4000000000000000,
      0x3FE0000000000000, 0x4024000000000000, 0x01A56E1FC2F8F359, 0x7E37E43C8800759C,
      0x0000000000000001, 0x0010000000000000, 0x7FEFFFFFFFFFFFFF, 0xBFF0000000000000,
      0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000123, 0xFFF8000000000000};
  std::vector<double> inputs;
  for (uint64_t bits : kSpecialBits) inputs.push_back(std::bit_cast<double>(bits));
  for (int step = -8; step <= 8; ++step) {
    inputs.push_back(std::bit_cast<double>(std::bit_cast<uint64_t>(1.0) + step));
  }
  Random random(11);
  for (int i = 0; i < 500; ++i) {  // anywhere among the positive finite doubles
    inputs.push_back(std::bit_cast<double>(random.next() % 0x7FF0000000000000ULL));
  }
  for (int i = 0; i < 500; ++i) {  // between 1 and 2^21: where IDF arguments fall
    uint64_t bits = std::bit_cast<uint64_t>(1.0) + random.next() % (21ULL << 52);
    inputs.push_back(std::bit_cast<double>(bits));
  }
  // The IDF arguments of small collections, with the default smoothing.
  for (int documents = 1; documents <= 40; ++documents) {
    for (int containing = 1; containing <= documents; ++containing) {
      inputs.push_back((documents - containing + 0.25) / (containing + 0.25) + 1.0);
    }
  }
  return inputs;
}

void stepLogarithms() {
  for (double input : logarithmInputs()) {
    record(call("naturalLog", {hexBits(input)}), hexBits(quillrank::naturalLog(input)));
  }
}

// ---- The exports ----

// Words of the generated documents: plain ones first (the most frequent),
// then ones with punctuation, digits, capitals and other scripts.
const std::vector<std::string> kWords = {
    "the",        "and",       "of",      "light",    "water",   "earth",      "day",
    "night",      "said",      "was",     "heaven",   "form",    "void",       "deep",
    "spirit",     "moved",     "face",    "good",     "divided", "called",     "evening",
    "morning",    "firmament", "midst",   "waters",   "under",   "above",      "gathered",
    "place",      "dry",       "land",    "seas",     "grass",   "herb",       "seed",
    "fruit",      "tree",      "kind",    "lights",   "signs",   "seasons",    "years",
    "stars",      "greater",   "lesser",  "rule",     "fowl",    "fly",        "open",
    "whales",     "creature",  "moveth",  "cattle",   "beast",   "image",      "likeness",
    "dominion",   "fish",      "male",    "female",   "blessed", "fruitful",   "multiply",
    "replenish",  "Light,",    "Day.",    "(night)",  "don't",   "3.50",       "v1.2",
    "well-known", "e-mail",    "x",       "a",        "Naïve",   "STRASSE",    "straße",
    "ÉCOLE",      "İstanbul",  "ΣΊΣΥΦΟΣ", "日本語",   "ﬁne",     "«quote»",    "--",
    "...",        "A1",        "b2b",     "\xC3\x28", "tab\tin", "line\nbreak"};

std::string generatedDocument(Random& random) {
  size_t length = 1 + random.next() % 30;
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    if (i != 0) text += random.next() % 7 == 0 ? "  " : " ";
    text += kWords[random.skewed(kWords.size())];
  }
  return text;
}

// Adds documents d0 .. d(count - 1) and records each result.
void addGeneratedDocuments(long long index, int count) {
  Random random(7);
  for (int i = 0; i < count; ++i) {
    std::string id = "d" + std::to_string(i);
    std::string text = generatedDocument(random);
    record(call("AddDocument", {number(index), quoted(id), quoted(text)}),
           number(AddDocument(index, arg(id), arg(text))));
  }
}

void recordIDFs(long long index) {
  std::vector<std::string> terms(kWords);
  terms.insert(terms.end(), {"", "absent", "Light", "light,", "naïve", "strasse", "σίσυφος"});
  for (const std::string& term : terms) {
    record(call("GetTermIDF", {number(index), quoted(term)}),
           hexBits(GetTermIDF(index, arg(term))));
  }
}

void recordTermStats(long long index) {
  for (std::string term : {"the", "light", "fowl", "3.50", "x", "", "absent"}) {
    recordText(call("GetTermStats", {number(index), quoted(term)}), GetTermStats(index, arg(term)));
  }
}

void recordSortedListings(long long index) {
  for (std::string order : {"term", "idf", "doccount", "rarity", "", "IDF"}) {
    recordText(call("GetTermIDFsSorted", {number(index), quoted(order)}),
               GetTermIDFsSorted(index, arg(order)));
  }
}

void recordSearches(long long index) {
  const std::vector<std::string> queries = {"light",
                                            "the light",
                                            "LIGHT! day",
                                            "waters waters waters",
                                            "fruit tree seed herb grass",
                                            "naïve straße ﬁne",
                                            "日本語",
                                            "don't 3.50",
                                            "absent",
                                            "",
                                            "the and of"};
  for (const std::string& query : queries) {
    for (int limit : {0, 3}) {
      recordText(call("Search", {number(index), quoted(query), number(limit)}),
                 Search(index, arg(query), limit));
    }
  }
}

void recordParameters(long long index, double k1, double b, double epsilon) {
  record(call("SetBM25Parameters", {number(index), hexBits(k1), hexBits(b), hexBits(epsilon)}),
         number(SetBM25Parameters(index, k1, b, epsilon)));
}

// Everything a reader of one index can ask, under the given parameters; the
// sorted listings only permute the full one, so they are read once.
void recordReadings(long long index, double k1, double b, double epsilon) {
  recordParameters(index, k1, b, epsilon);
  recordIDFs(index);
  recordTermStats(index);
  recordText(call("GetAllTermIDFs", {number(index)}), GetAllTermIDFs(index));
  recordSearches(index);
}

long long stepIndex() {
  recordText(call("HelloBM25", {}), HelloBM25());
  long long index = NewBM25Index(200, 100);
  record(call("NewBM25Index", {"200", "100"}), number(index));
  addGeneratedDocuments(index, 160);
  return index;
}

void stepReadings(long long index) {
  recordReadings(index, 1.2, 0.75, 0.25);
  recordSortedListings(index);
  recordReadings(index, 2.0, 0.3, 0.5);
  recordReadings(index, 0.5, 1.0, 1e-9);
  recordReadings(index, 0.0, 0.0, 0.0);
  // Parameters that make IDFs or scores NaN or infinite.
  recordReadings(index, 1.2, 0.75, -1.0);
  recordReadings(index, -1.0, 0.0, 0.25);
  recordReadings(index, 1e308, 1e-308, 1e308);
  recordParameters(index, 1.2, 0.75, 0.25);
}

// An index that fills up, a repeated identifier, NULL texts, a NaN IDF, and
// the fixed failure values of unknown handles.
void stepEdges(long long index) {
  long long small = NewBM25Index(4, 1);
  record(call("NewBM25Index", {"4", "1"}), number(small));
  record(call("AddDocument", {number(small), "NULL", "NULL"}),
         number(AddDocument(small, nullptr, nullptr)));
  const std::pair<std::string, std::string> documents[] = {
      {"twice", "one two"}, {"twice", "one three"}, {"full", "four"}, {"over", "five"}};
  for (const auto& [id, text] : documents) {
    record(call("AddDocument", {number(small), quoted(id), quoted(text)}),
           number(AddDocument(small, arg(id), arg(text))));
  }
  recordText(call("Search", {number(small), "\"one\"", "0"}), Search(small, arg("one"), 0));
  // (4 - 2 - 2) / (2 - 2) inside the IDF of "one": a NaN, which only the
  // scalar can return.
  recordParameters(small, 1.2, 0.75, -2.0);
  record(call("GetTermIDF", {number(small), "\"one\""}), hexBits(GetTermIDF(small, arg("one"))));
  recordText(call("GetAllTermIDFs", {number(small)}), GetAllTermIDFs(small));
  for (long long unknown : {0LL, -1LL, 4294967297LL, index + 1000}) {
    std::string handle = number(unknown);
    record(call("AddDocument", {handle, "NULL", "NULL"}),
           number(AddDocument(unknown, nullptr, nullptr)));
    record(call("SetBM25Parameters", {handle, "1", "1", "1"}),
           number(SetBM25Parameters(unknown, 1, 1, 1)));
    recordText(call("Search", {handle, "NULL", "0"}), Search(unknown, nullptr, 0));
    record(call("GetTermIDF", {handle, "NULL"}), hexBits(GetTermIDF(unknown, nullptr)));
    recordText(call("GetTermStats", {handle, "NULL"}), GetTermStats(unknown, nullptr));
    recordText(call("GetAllTermIDFs", {handle}), GetAllTermIDFs(unknown));
    recordText(call("GetTermIDFsSorted", {handle, "NULL"}), GetTermIDFsSorted(unknown, nullptr));
    recordText(call("TokenizeText", {handle, "NULL"}), TokenizeText(unknown, nullptr));
  }
}

void stepTokenizers() {
  std::vector<long long> tokenizers = {CreateEnglishSmartTokenizer(),
                                       CreateSmartTokenizer(arg("de")),
                                       CreateSmartTokenizer(nullptr)};
  record(call("CreateEnglishSmartTokenizer", {}), number(tokenizers[0]));
  record(call("CreateSmartTokenizer", {"\"de\""}), number(tokenizers[1]));
  record(call("CreateSmartTokenizer", {"NULL"}), number(tokenizers[2]));
  const std::vector<std::string> texts = {
      "Hello, World!",
      "Price: $3.50, v1.2 <&>",
      "The cat's toy isn't here; it's 2.5kg.",
      "e-mail me at a.b@c.de re: the U.S.A. and 1,000,000 things",
      "Naïve ÉCOLE straße İstanbul ΣΊΣΥΦΟΣ 日本語 ﬁne «quote» — end…",
      "a b c d x y z",
      "Don't stop... won't stop!!! (really)",
      "\xC3\x28 invalid \xFF bytes \xE2\x82",
      "tabs\tand\nnew\r\nlines",
      ""};
  for (long long tokenizer : tokenizers) {
    for (const std::string& text : texts) {
      recordText(call("TokenizeText", {number(tokenizer), quoted(text)}),
                 TokenizeText(tokenizer, arg(text)));
    }
  }
}

// Batches through a smart tokenizer, with and without a limit; the batch
// search's heap takes the rarest terms first and may stop early.
void stepBatches(long long index) {
  long long tokenizer = CreateEnglishSmartTokenizer();
  record(call("CreateEnglishSmartTokenizer", {}), number(tokenizer));
  const std::string batches[] = {
      "[\"light\", \"the light\", \"waters waters\", \"fruit tree seed herb grass\", "
      "\"naïve straße\", \"Don't stop\", \"absent\", \"\", null, \"day night evening morning\"]",
      "[]", "null", "[\"light\", 1]", "{}", ""};
  for (const std::string& queries : batches) {
    for (int limit : {0, 1, 5, 1000}) {
      recordText(call("BatchSearch", {number(index), quoted(queries), number(tokenizer), number(limit)}),
                 BatchSearch(index, arg(queries), tokenizer, limit));
    }
  }
  recordText(call("BatchSearch", {number(tokenizer), "\"[]\"", number(index), "0"}),
             BatchSearch(tokenizer, arg("[]"), index, 0));
}

void stepMatches(long long index) {
  const std::string tokens[] = {"[\"light\", \"the\", \"light\", \"absent\", \"Light\"]",
                                "[\"naïve\", \"«quote»\", \"don't\", null]", "[]", "null",
                                "[1]", "", "light"};
  for (const std::string& given : tokens) {
    for (std::string id : {"d0", "d1", "d7", "d159", "absent"}) {
      recordText(call("GetMatches", {number(index), quoted(given), quoted(id)}),
                 GetMatches(index, arg(given), arg(id)));
    }
  }
}

// 64-bit FNV-1a: a long saved file is recorded by its hash.
std::string hashOf(const std::string& text) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (unsigned char byte : text) hash = (hash ^ byte) * 0x100000001B3ULL;
  char shown[19];
  std::snprintf(shown, sizeof shown, "0x%016" PRIx64, hash);
  return shown;
}

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  return read.str();
}

// Saves in both forms, with and without documents, and loads each back into
// a new index; files are recorded by name within a scratch folder.
void stepPersistence(long long index) {
  char folder[] = "/tmp/quillrank-golden-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  const std::string base = folder;
  for (std::string name : {"index.json", "dir"}) {
    for (int documents : {0, 1}) {
      std::string path = base + "/" + name + std::to_string(documents);
      if (name == "index.json") path = base + "/" + std::to_string(documents) + name;
      std::string shown = quoted(path.substr(base.size()));
      record(call("SaveIndex", {number(index), shown, number(documents)}),
             number(SaveIndex(index, arg(path), documents)));
      bool isFile = name == "index.json";
      record("file " + shown, hashOf(contentsOf(isFile ? path : path + "/index.json")));
      if (!isFile && documents) {
        record("file " + shown + "/documents.json", hashOf(contentsOf(path + "/documents.json")));
      }
      long long loaded = NewBM25Index(200, 100);
      record(call("LoadIndex", {number(loaded), shown, "1"}),
             number(LoadIndex(loaded, arg(path), 1)));
      recordText(call("GetTokenizedDocuments", {number(loaded)}), GetTokenizedDocuments(loaded));
      recordText(call("Search", {number(loaded), "\"light day\"", "4"}),
                 Search(loaded, arg("light day"), 4));
      std::remove((path + "/documents.json").c_str());
      std::remove((path + "/index.json").c_str());
      std::remove(path.c_str());
    }
  }
  std::remove(folder);
  recordText(call("GetTokenizedDocuments", {number(index)}), GetTokenizedDocuments(index));
}

bool readFile(const char* path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  text = read.str();
  return !file.fail();
}

std::string lineAt(const std::string& text, size_t start) {
  return text.substr(start, text.find('\n', start) - start);
}

// Shows the first line that differs; returns whether the texts are the same.
bool sameAsGolden(const std::string& actual, const std::string& golden) {
  if (actual == golden) return true;
  size_t at = 0;
  while (at < actual.size() && at < golden.size() && actual[at] == golden[at]) ++at;
  size_t start = at;
  while (start > 0 && actual[start - 1] != '\n') --start;
  long line = 1 + std::count(actual.begin(), actual.begin() + start, '\n');
  std::fprintf(stderr, "line %ld differs from the golden file\n  golden: %s\n  actual: %s\n", line,
               lineAt(golden, start).c_str(), lineAt(actual, start).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  stepLogarithms();
  long long index = stepIndex();
  stepReadings(index);
  stepEdges(index);
  stepTokenizers();
  stepBatches(index);
  stepMatches(index);
  stepPersistence(index);
  if (argc < 2) {
    std::fwrite(transcript.data(), 1, transcript.size(), stdout);
    return 0;
  }
  std::string golden;
  if (!readFile(argv[1], golden)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  return sameAsGolden(transcript, golden) ? 0 : 1;
}
