// Drives the library's 17 exports with random sequences of calls, as a host
// would, on a few handles: three indexes of different document capacities,
// two smart tokenizers, one more index and one more tokenizer that the
// sequence itself may create, and handles that name nothing or an object of
// the other kind. Texts are any bytes or a null pointer; ints and doubles
// take every value; queries and tokens are JSON arrays of texts or anything
// else; saves and loads use a few fixed paths inside a scratch folder. Every
// result must keep the conventions of the boundary: a fresh buffer, released
// here, holding JSON text or the export's fixed failure value.
//
// The indexes are emptied before each input (by loading an empty saved
// index) and the scratch folder is cleared, so an input does the same on
// every run (until the process has created as many objects as it may).
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "json/syntax.h"
#include "json/value_writer.h"
#include "quillrank.h"

namespace {

namespace fs = std::filesystem;

enum class Export {
  kHello,
  kNewIndex,
  kAddDocument,
  kSearch,
  kSetParameters,
  kCreateTokenizer,
  kTokenizeText,
  kBatchSearch,
  kGetMatches,
  kGetTermIDF,
  kGetAllTermIDFs,
  kGetTermIDFsSorted,
  kGetTermStats,
  kSaveIndex,
  kLoadIndex,
  kGetTokenizedDocuments,
  kMaxValue = kGetTokenizedDocuments
};

// Objects that one fuzzer process may create through the sequences: every
// object lives until the process ends, and an index with a large capacity
// reserves a few megabytes, so their number is bounded.
constexpr int kMaxCreatedObjects = 128;

// Inside the working folder, but for the empty path: saving to it fails, and
// loading from it reads the current folder, which holds no saved index.
const char* const kPaths[] = {"/a.json",   "/b.json",         "/dir",          "/dir/sub", "/.", "",
                              "/a.json/x", "/dir/index.json", "/missing.json", "/dir/"};
const char* const kSortKeys[] = {"term", "idf", "doccount", "rarity", "IDF", " idf", ""};

// Objects made once per process.
struct Fixture {
  std::string work;        // the folder that saves and loads use
  std::string emptyIndex;  // an index file of an index without documents
  long long indexes[3];
  long long tokenizers[2];
  int createdObjects = 0;
};

// An index whose token-list table is present, so that every input starts
// from the same state: a load keeps whether the table is present.
long long indexWithTokenLists(int docCapacity, int termCapacity, const std::string& withLists) {
  long long handle = NewBM25Index(docCapacity, termCapacity);
  FUZZ_CHECK(LoadIndex(handle, const_cast<char*>(withLists.c_str()), 1) == 0);
  return handle;
}

Fixture& fixture() {
  static Fixture* made = [] {
    auto* fixture = new Fixture;
    const std::string& folder = fuzz::scratchFolder();
    fixture->emptyIndex = folder + "/empty.json";
    long long empty = NewBM25Index(0, 0);
    FUZZ_CHECK(SaveIndex(empty, fixture->emptyIndex.data(), 1) == 0);
    std::string withLists = folder + "/lists.json";
    long long listed = NewBM25Index(1, 1);
    FUZZ_CHECK(AddDocument(listed, const_cast<char*>("d"), const_cast<char*>("words")) == 1);
    FUZZ_CHECK(SaveIndex(listed, withLists.data(), 1) == 0);
    fixture->indexes[0] = indexWithTokenLists(1000, 100, withLists);
    fixture->indexes[1] = indexWithTokenLists(2, 0, withLists);
    fixture->indexes[2] = indexWithTokenLists(0, -5, withLists);
    fixture->tokenizers[0] = CreateEnglishSmartTokenizer();
    fixture->tokenizers[1] = CreateSmartTokenizer(const_cast<char*>("fr"));
    fixture->work = folder + "/work";
    fs::create_directory(fixture->work);
    return fixture;
  }();
  return *made;
}

// Empties the indexes and the working folder.
void reset(Fixture& fixture) {
  for (const fs::directory_entry& entry : fs::directory_iterator(fixture.work)) {
    fs::remove_all(entry.path());
  }
  for (long long index : fixture.indexes) {
    FUZZ_CHECK(LoadIndex(index, fixture.emptyIndex.data(), 0) == 0);
  }
}

// One sequence of calls.
class Driver {
 public:
  Driver(FuzzedDataProvider& in, Fixture& fixture) : in_(in), fixture_(fixture) {}

  void run() {
    while (in_.remaining_bytes() > 0) call(in_.ConsumeEnum<Export>());
  }

 private:
  // Of the handles below, the first four may name indexes.
  long long handle() {
    const long long handles[] = {fixture_.indexes[0],
                                 fixture_.indexes[1],
                                 fixture_.indexes[2],
                                 createdIndex_,
                                 fixture_.tokenizers[0],
                                 fixture_.tokenizers[1],
                                 0,
                                 -1,
                                 (1LL << 32) + fixture_.indexes[0],
                                 LLONG_MAX,
                                 LLONG_MIN};
    return in_.PickValueInArray(handles);
  }
  bool namesIndex(long long handle) const {
    return handle != 0 && (handle == fixture_.indexes[0] || handle == fixture_.indexes[1] ||
                           handle == fixture_.indexes[2] || handle == createdIndex_);
  }
  long long tokenizerHandle() {
    const long long handles[] = {fixture_.tokenizers[0],
                                 fixture_.tokenizers[1],
                                 createdTokenizer_,
                                 fixture_.indexes[0],
                                 0,
                                 -1};
    return in_.PickValueInArray(handles);
  }
  bool namesTokenizer(long long handle) const {
    return handle != 0 && (handle == fixture_.tokenizers[0] || handle == fixture_.tokenizers[1] ||
                           handle == createdTokenizer_);
  }
  // Whether the process may create one more object.
  bool mayCreate() {
    if (fixture_.createdObjects == kMaxCreatedObjects) return false;
    ++fixture_.createdObjects;
    return true;
  }

  // A text argument in one of two slots: a null pointer now and then, else
  // any bytes up to the first NUL. It stays valid until its slot is reused.
  char* text(int slot = 0) {
    if (in_.ConsumeIntegralInRange(0, 15) == 0) return nullptr;
    arguments_[slot] = in_.ConsumeRandomLengthString(200);
    return arguments_[slot].data();
  }
  // A JSON array of texts mostly, else any text.
  char* textList(int slot = 0) {
    if (in_.ConsumeBool()) return text(slot);
    std::vector<std::string> texts(in_.ConsumeIntegralInRange(0, 4));
    for (std::string& element : texts) element = in_.ConsumeRandomLengthString(40);
    arguments_[slot] = quillrank::writeCompact(texts).value();
    return arguments_[slot].data();
  }
  char* sortKey() {
    if (!in_.ConsumeBool()) return text();
    arguments_[0] = in_.PickValueInArray(kSortKeys);
    return arguments_[0].data();
  }
  char* path() {
    std::string_view name = in_.PickValueInArray(kPaths);
    arguments_[0] = name.empty() ? "" : fixture_.work + std::string(name);
    return arguments_[0].data();
  }
  double number() {
    uint64_t bits = in_.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return in_.ConsumeBool() ? value : static_cast<double>(static_cast<int8_t>(bits)) / 4;
  }

  // A result text: JSON, or the empty text where a number has no JSON form.
  // Released here.
  static void checkJson(char* result, bool mayBeEmpty = false) {
    FUZZ_CHECK(result != nullptr);
    std::string_view text(result);
    FUZZ_CHECK((mayBeEmpty && text.empty()) || quillrank::checkJsonSyntax(text).ok());
    std::free(result);
  }
  static void checkFixed(char* result, const char* fixed) {
    FUZZ_CHECK(result != nullptr && std::strcmp(result, fixed) == 0);
    std::free(result);
  }
  void checkJsonOrFixed(bool known, char* result, const char* fixed, bool mayBeEmpty = false) {
    if (known) return checkJson(result, mayBeEmpty);
    checkFixed(result, fixed);
  }

  void call(Export which) {
    switch (which) {
      case Export::kHello:
        return checkFixed(HelloBM25(), "Hello from Quillrank!");
      case Export::kNewIndex: {
        int docCapacity = in_.ConsumeIntegralInRange(-3, 20);
        int termCapacity = in_.ConsumeIntegral<int>();
        if (!mayCreate()) return;
        createdIndex_ = NewBM25Index(docCapacity, termCapacity);
        FUZZ_CHECK(createdIndex_ > 0);
        return;
      }
      case Export::kCreateTokenizer: {
        bool english = in_.ConsumeBool();
        char* language = english ? nullptr : text();
        if (!mayCreate()) return;
        createdTokenizer_ =
            english ? CreateEnglishSmartTokenizer() : CreateSmartTokenizer(language);
        FUZZ_CHECK(createdTokenizer_ > 0);
        return;
      }
      default:
        return callWithHandle(which, handle());
    }
  }

  // Arguments are taken from the input one statement at a time, in order.
  void callWithHandle(Export which, long long index) {
    bool known = namesIndex(index);
    switch (which) {
      case Export::kAddDocument: {
        char* docID = text(0);
        char* content = text(1);
        int added = AddDocument(index, docID, content);
        FUZZ_CHECK(known || added == 0);
        return;
      }
      case Export::kSearch: {
        char* query = text();
        int limit = in_.ConsumeIntegral<int>();
        return checkJsonOrFixed(known, Search(index, query, limit), "[]", true);
      }
      case Export::kSetParameters: {
        double k1 = number();
        double b = number();
        double epsilon = number();
        FUZZ_CHECK(SetBM25Parameters(index, k1, b, epsilon) == (known ? 1 : 0));
        return;
      }
      case Export::kTokenizeText: {
        long long tokenizer = tokenizerHandle();
        return checkJsonOrFixed(namesTokenizer(tokenizer), TokenizeText(tokenizer, text()), "[]");
      }
      case Export::kBatchSearch: {
        char* queries = textList();
        long long tokenizer = tokenizerHandle();
        int limit = in_.ConsumeIntegral<int>();
        return checkJsonOrFixed(known && namesTokenizer(tokenizer),
                                BatchSearch(index, queries, tokenizer, limit), "[]", true);
      }
      case Export::kGetMatches: {
        char* tokens = textList(0);
        char* docID = text(1);
        return checkJsonOrFixed(known, GetMatches(index, tokens, docID), "[]");
      }
      case Export::kGetTermIDF: {
        double idf = GetTermIDF(index, text());
        FUZZ_CHECK(known || idf == 0.0);
        return;
      }
      case Export::kGetAllTermIDFs:
        return checkJsonOrFixed(known, GetAllTermIDFs(index), "[]", true);
      case Export::kGetTermIDFsSorted:
        return checkJsonOrFixed(known, GetTermIDFsSorted(index, sortKey()), "[]", true);
      case Export::kGetTermStats:
        return checkJsonOrFixed(known, GetTermStats(index, text()),
                                "{\"docCount\":0,\"totalFreq\":0}");
      case Export::kSaveIndex:
      case Export::kLoadIndex: {
        char* path = this->path();
        int flag = in_.ConsumeIntegral<int>();
        int failed = which == Export::kSaveIndex ? SaveIndex(index, path, flag)
                                                 : LoadIndex(index, path, flag);
        FUZZ_CHECK(failed == 1 || (known && failed == 0));
        return;
      }
      case Export::kGetTokenizedDocuments: {
        char* lists = GetTokenizedDocuments(index);
        if (known) return checkJson(lists);
        FUZZ_CHECK(lists == nullptr);
        return;
      }
      default:
        return;
    }
  }

  FuzzedDataProvider& in_;
  Fixture& fixture_;
  // None until the sequence creates one.
  long long createdIndex_ = 0;
  long long createdTokenizer_ = 0;
  std::string arguments_[2];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& made = fixture();
  reset(made);
  FuzzedDataProvider in(data, size);
  Driver(in, made).run();
  return 0;
}
