#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../index/bits.h"
#include "../index/test_corpus.h"
#include "../scratch_folder.h"
#include "empty_index_text.h"
#include "index/index.h"
#include "persist/index_file.h"
#include "persist/file_system.h"
#include "persist/index_data.h"
#include "json/reader.h"
#include "json/value_writer.h"

namespace quillrank {
namespace {

namespace fs = std::filesystem;

class IndexFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_ / name; }
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Everything observable of an index: its saved form with documents.
  static std::string snapshot(Index& index, const std::string& file) {
    EXPECT_TRUE(Save(index, file, true).ok());
    return contents(file);
  }
  static std::unique_ptr<Index> exampleIndex() {
    auto index = NewIndex(10, 10);
    EXPECT_TRUE(index->AddDocument("d1", "alpha beta alpha", kTokens).ok());
    EXPECT_TRUE(index->AddDocument("d2", "beta gamma", kTokens).ok());
    EXPECT_TRUE(index->AddDocument("empty", "", kTokens).ok());
    return index;
  }

  tests::ScratchFolder folder_;
};

TEST_F(IndexFileTest, SavesANewIndexAsTheExactEmptyRecord) {
  auto index = NewIndex(5, 5);
  ASSERT_TRUE(Save(*index, path("new.json"), true).ok());
  EXPECT_EQ(contents(path("new.json")), kEmptyIndexText);
  ASSERT_TRUE(Save(*index, path("dir"), true).ok());
  EXPECT_EQ(contents(path("dir/index.json")), kEmptyIndexText);
  EXPECT_FALSE(fs::exists(path("dir/documents.json")));
}

TEST_F(IndexFileTest, RebuildsDocumentTextsAndCopiesTokenLists) {
  auto index = exampleIndex();
  ASSERT_TRUE(Save(*index, path("docs"), true).ok());
  IndexData data;
  ASSERT_TRUE(readJson(contents(path("docs/index.json")), data).ok());
  using Texts = PackedList<std::string>;
  EXPECT_EQ(data.Documents, (Texts{"alpha alpha beta", "beta gamma", ""}));
  EXPECT_EQ(
      data.TokenizedDocs,
      (PackedList<Texts>{{"alpha", "beta", "alpha"}, {"beta", "gamma"}, Texts(std::in_place)}));
  EXPECT_TRUE(data.StatsComputed);
  EXPECT_EQ(contents(path("docs/documents.json")),
            "[\n  \"alpha alpha beta\",\n  \"beta gamma\",\n  \"\"\n]");
  // Written from the live tables, the file is what the record itself writes.
  EXPECT_EQ(writeIndented(data, "", "  ").value(), contents(path("docs/index.json")));
}

TEST_F(IndexFileTest, RoundTripsThroughEitherFormWithTheSameResults) {
  auto original = exampleIndex();
  for (const char* target : {"round.json", "round"}) {
    ASSERT_TRUE(Save(*original, path(target), true).ok());
    // Loaded into an index that has searched documents of the same lengths
    // under other statistics.
    auto loaded = NewIndex(10, 10);
    ASSERT_TRUE(loaded->AddDocument("e", "beta x", kTokens).ok());
    ASSERT_TRUE(loaded->AddDocument("f", "alpha beta y", kTokens).ok());
    ASSERT_EQ(loaded->Search("beta alpha", kTokens, 0).size(), 2u);
    ASSERT_TRUE(Load(*loaded, path(target), true).ok());
    EXPECT_EQ(snapshot(*loaded, path("a.json")), snapshot(*original, path("b.json")));
    auto expected = original->Search("beta alpha", kTokens, 0);
    auto actual = loaded->Search("beta alpha", kTokens, 0);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i].Score, expected[i].Score);
  }
}

TEST_F(IndexFileTest, ChoosesTheFormByTheExactSuffix) {
  auto index = NewIndex(1, 1);
  ASSERT_TRUE(fs::create_directory(path("in")));
  tests::CurrentFolder inFolder(folder_.path());
  ASSERT_TRUE(Save(*index, ".json", false).ok());
  EXPECT_TRUE(fs::is_regular_file(path(".json")));
  for (const char* directory : {"x.JSON", "y.json/"}) {
    ASSERT_TRUE(Save(*index, path(directory), false).ok());
    EXPECT_TRUE(fs::is_regular_file(path(std::string(directory) + "/index.json"))) << directory;
  }
  // The empty path: no directory can be made; a load reads the current folder.
  EXPECT_FALSE(Save(*index, "", false).ok());
  write("index.json", "{\"total_documents\": 7}");
  ASSERT_TRUE(Load(*index, "", false).ok());
  EXPECT_EQ(index->totalDocumentCount(), 7);
}

TEST_F(IndexFileTest, FailsASaveIntoARegularFileAndChangesNothing) {
  auto index = exampleIndex();
  write("plain", "kept");
  Status status = Save(*index, path("plain"), true);
  EXPECT_EQ(status.text().rfind("failed to create directory: ", 0), 0u) << status.text();
  EXPECT_EQ(contents(path("plain")), "kept");
  EXPECT_TRUE(index->statisticsCurrent());
  EXPECT_EQ(Save(*index, path("missing/x.json"), true).text().rfind("failed to write index file: ", 0),
            0u);
}

TEST_F(IndexFileTest, LeavesTheEarlierSaveWholeWhenANumberCannotBeWritten) {
  auto index = exampleIndex();
  ASSERT_TRUE(Save(*index, path("kept.json"), true).ok());
  std::string earlier = contents(path("kept.json"));
  index->SetParameters({NAN, 0.75, 0.25});
  Status status = Save(*index, path("kept.json"), true);
  EXPECT_EQ(status.text().rfind("failed to marshal index data: ", 0), 0u) << status.text();
  EXPECT_EQ(contents(path("kept.json")), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

// The unwritable number is named first, even where the file cannot be
// opened at all.
TEST_F(IndexFileTest, NamesAnUnwritableNumberBeforeAnUnopenableFile) {
  auto index = exampleIndex();
  index->SetParameters({NAN, 0.75, 0.25});
  Status status = Save(*index, path("missing/x.json"), true);
  EXPECT_EQ(status.text().rfind("failed to marshal index data: ", 0), 0u) << status.text();
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

// A file system that runs full in the middle of the write, as a file-size
// limit makes it: the save fails, the earlier file stays whole, and no
// temporary file is left behind.
TEST_F(IndexFileTest, LeavesTheEarlierSaveWholeWhenTheDiskRunsFull) {
  auto index = NewIndex(1000, 0);
  ASSERT_TRUE(Save(*index, path("kept.json"), false).ok());
  std::string earlier = contents(path("kept.json"));
  for (int d = 0; d < 200; ++d) {
    ASSERT_TRUE(index->AddDocument("more" + std::to_string(d), "many more words", kTokens).ok());
  }
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  struct rlimit small = limit;
  small.rlim_cur = earlier.size() + 100;
  auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Status status = Save(*index, path("kept.json"), true);
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(status.text().rfind("failed to write index file: write ", 0), 0u) << status.text();
  EXPECT_EQ(contents(path("kept.json")), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(IndexFileTest, KeepsAnOlderDocumentsFileAndCountsItsTexts) {
  auto index = exampleIndex();
  ASSERT_TRUE(Save(*index, path("dir"), true).ok());
  auto other = NewIndex(10, 10);
  ASSERT_TRUE(other->AddDocument("only", "one", kTokens).ok());
  ASSERT_TRUE(Save(*other, path("dir"), false).ok());
  EXPECT_TRUE(fs::exists(path("dir/documents.json")));
  auto loaded = NewIndex(10, 10);
  ASSERT_TRUE(Load(*loaded, path("dir"), true).ok());
  // No token lists in index.json: one absent list per text of documents.json.
  const TokenListTable& lists = loaded->GetTokenizedDocuments();
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_FALSE(lists.entryPresent(0));
  EXPECT_EQ(loaded->documentCount(), 1u);
}

TEST_F(IndexFileTest, ReadsTheDocumentsFileOnlyWhenItCanBeRead) {
  auto index = exampleIndex();
  ASSERT_TRUE(Save(*index, path("dir"), false).ok());
  auto loaded = NewIndex(10, 10);
  ASSERT_TRUE(Load(*loaded, path("dir"), true).ok());  // no documents file: fine
  struct Case {
    const char* documents;
    const char* failure;
  };
  const Case cases[] = {
      {"not json", "failed to unmarshal documents: "},
      {"{}", "failed to unmarshal documents: "},
      {"3", "failed to unmarshal documents: "},
      {"[\"a\", 1]", "failed to unmarshal documents: "},
  };
  for (const Case& c : cases) {
    write("dir/documents.json", c.documents);
    EXPECT_EQ(Load(*loaded, path("dir"), true).text().rfind(c.failure, 0), 0u) << c.documents;
  }
  write("dir/documents.json", "[\"a\", null]");
  ASSERT_TRUE(Load(*loaded, path("dir"), true).ok());
  EXPECT_EQ(loaded->GetTokenizedDocuments().size(), 2u);
  fs::remove(path("dir/documents.json"));
  fs::create_directory(path("dir/documents.json"));
  EXPECT_EQ(Load(*loaded, path("dir"), true).text().rfind("failed to read documents file: ", 0), 0u);
}

// Anything but a regular file where an index file is read (a pipe, a
// device, a socket) fails the load at once, with no wait for a writer and
// no read without end, and changes nothing.
TEST_F(IndexFileTest, LoadsOnlyRegularFiles) {
  enum class Kind { kPipe, kSocket, kZeroDevice, kNullDevice };
  struct Case {
    const char* loaded;
    const char* special;
    Kind kind;
    const char* failure;
  };
  const Case cases[] = {
      {"pipe.json", "pipe.json", Kind::kPipe, "failed to read index file: "},
      {"pipe", "pipe/index.json", Kind::kPipe, "failed to read index file: "},
      {"pipe-documents", "pipe-documents/documents.json", Kind::kPipe,
       "failed to read documents file: "},
      {"zero.json", "zero.json", Kind::kZeroDevice, "failed to read index file: "},
      {"zero", "zero/index.json", Kind::kZeroDevice, "failed to read index file: "},
      {"zero-documents", "zero-documents/documents.json", Kind::kZeroDevice,
       "failed to read documents file: "},
      {"null.json", "null.json", Kind::kNullDevice, "failed to read index file: "},
      {"null", "null/index.json", Kind::kNullDevice, "failed to read index file: "},
      {"socket.json", "socket.json", Kind::kSocket, "failed to read index file: "},
  };
  auto index = exampleIndex();
  std::string before = snapshot(*index, path("before.json"));
  // A load that waits ends the test.
  alarm(60);
  for (const Case& c : cases) {
    std::string special = path(c.special);
    if (!std::string_view(c.loaded).ends_with(".json")) {
      fs::create_directory(path(c.loaded));
      write(std::string(c.loaded) + "/index.json", kEmptyIndexText);
    }
    fs::remove(special);
    switch (c.kind) {
      case Kind::kPipe:
        ASSERT_EQ(mkfifo(special.c_str(), 0644), 0);
        break;
      case Kind::kZeroDevice:
        fs::create_symlink("/dev/zero", special);
        break;
      case Kind::kNullDevice:
        fs::create_symlink("/dev/null", special);
        break;
      case Kind::kSocket: {
        int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        ASSERT_LT(special.size(), sizeof address.sun_path);
        special.copy(address.sun_path, special.size());
        ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listening, 1), 0);
        close(listening);
        break;
      }
    }
    Status status = Load(*index, path(c.loaded), true);
    EXPECT_EQ(status.text().rfind(c.failure, 0), 0u) << c.special << ": " << status.text();
    EXPECT_EQ(snapshot(*index, path("after.json")), before) << c.special;
  }
  alarm(0);
}

// The longest name that the folder takes holds an index file or an index
// directory: saved new, saved again over itself, and loaded back.
TEST_F(IndexFileTest, SavesAndLoadsUnderTheLongestNameTheFolderTakes) {
  size_t longest = static_cast<size_t>(pathconf(folder_.path().c_str(), _PC_NAME_MAX));
  auto index = exampleIndex();
  std::string expected = snapshot(*index, path("expected.json"));
  for (const std::string& name :
       {std::string(longest - 5, 'f') + ".json", std::string(longest, 'd')}) {
    for (int save = 0; save < 2; ++save) {
      Status status = Save(*index, path(name), true);
      ASSERT_TRUE(status.ok()) << status.text();
    }
    auto loaded = NewIndex(10, 10);
    ASSERT_TRUE(Load(*loaded, path(name), true).ok());
    EXPECT_EQ(snapshot(*loaded, path("loaded.json")), expected);
  }
}

TEST_F(IndexFileTest, LoadsMinimalRecordsWithDefaults) {
  for (const char* record : {"{}", "null", "{\"version\": \"9\"}", "{\"version\": null}"}) {
    write("min.json", record);
    auto index = exampleIndex();
    ASSERT_TRUE(Load(*index, path("min.json"), true).ok()) << record;
    EXPECT_EQ(index->documentCount(), 0u);
    EXPECT_TRUE(index->terms().empty());
    EXPECT_EQ(index->parameters().K1, 0.0);
    EXPECT_EQ(index->parameters().Epsilon, 0.0);
    EXPECT_FALSE(index->statisticsCurrent());
    // The table existed before the load, so it stays, empty.
    EXPECT_TRUE(index->GetTokenizedDocuments().present());
    EXPECT_EQ(index->GetTokenizedDocuments().size(), 0u);
  }
}

// The record's lists are the tables: a null or missing one is an absent
// table, saved as null, until an entry is appended to it.
TEST_F(IndexFileTest, KeepsAbsentTablesAbsentUntilAnEntryJoins) {
  struct Case {
    const char* record;
    bool termIndex;  // whether the saved term_index is a list (else null)
    bool docIndex;
  };
  const Case cases[] = {
      {"{}", false, false},
      {"null", false, false},
      {R"({"version": "1.0"})", false, false},
      {R"({"term_index": [], "doc_index": null})", true, false},
      {R"({"term_index": null, "doc_index": []})", false, true},
  };
  auto saved = [&](Index& index) {
    IndexData data;
    EXPECT_TRUE(Save(index, path("saved.json"), true).ok());
    EXPECT_TRUE(readJson(contents(path("saved.json")), data).ok());
    return data;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    write("absent.json", c.record);
    auto index = exampleIndex();
    ASSERT_TRUE(Load(*index, path("absent.json"), true).ok());
    IndexData data = saved(*index);
    EXPECT_EQ(data.TermIndex.has_value(), c.termIndex);
    EXPECT_EQ(data.DocIndex.has_value(), c.docIndex);
    EXPECT_TRUE(index->GetAllTermIDFs().empty());
    // A document without terms joins the document table only.
    ASSERT_TRUE(index->AddDocument("none", "", kTokens).ok());
    data = saved(*index);
    EXPECT_EQ(data.TermIndex.has_value(), c.termIndex);
    EXPECT_EQ(data.DocIndex.size(), 1u);
    ASSERT_TRUE(index->AddDocument("one", "alpha", kTokens).ok());
    data = saved(*index);
    EXPECT_EQ(data.TermIndex.size(), 1u);
    EXPECT_EQ(data.DocIndex.size(), 2u);
  }
}

TEST_F(IndexFileTest, TakesStoredStatisticsAndMapsRepeatsToTheirLastPosition) {
  write("odd.json", R"({
    "params": {"K1": 1.2, "B": 0.75, "Epsilon": 0.25},
    "term_index": [
      {"Term": "t", "DocCount": 1, "DocIDs": [0], "TermCounts": [1], "IDF": 5},
      {"Term": "t", "DocCount": 1, "DocIDs": [1], "TermCounts": [1], "IDF": 7}],
    "doc_index": [
    {"DocID": "same", "TotalTerms": 1, "UniqueTerms": 1, "Terms": ["t"], "TermFreqs": [1]},
    {"DocID": "same", "TotalTerms": 1, "UniqueTerms": 1, "Terms": ["t"], "TermFreqs": [1]}],
    "total_documents": 2, "avg_doc_length": 1, "stats_computed": true,
    "tokenized_docs": [null, ["t"]]})");
  auto index = NewIndex(2, 0);
  ASSERT_TRUE(Load(*index, path("odd.json"), true).ok());
  EXPECT_EQ(index->termPosition("t"), 1);
  EXPECT_EQ(index->documentPosition("same"), 1);
  EXPECT_EQ(index->GetTermIDF("t"), 7.0);  // as stored, not recomputed
  EXPECT_TRUE(index->GetTokenizedDocuments().entryPresent(0));
  EXPECT_TRUE(index->GetTokenizedDocuments().entry(0).empty());
  // Two documents fill the capacity of 2: nothing more is added.
  EXPECT_FALSE(index->AddDocument("more", "t", kTokens).ok());
}

// Stored IDFs stay in force while the stored flag does: a search reads
// them as they are, and after the next add every term's is recomputed. A
// flag stored false has them recomputed at the first refresh, except that a
// refresh without documents leaves every IDF as it was.
TEST_F(IndexFileTest, UsesStoredIdfsUntilTheStatisticsAreRefreshed) {
  const std::string terms = R"(
    "params": {"K1": 1.2, "B": 0.75, "Epsilon": 0.25},
    "term_index": [
      {"Term": "a", "DocCount": 1, "DocIDs": [0], "TermCounts": [1], "IDF": 5},
      {"Term": "b", "DocCount": 1, "DocIDs": [1], "TermCounts": [1], "IDF": 7}],)";
  const std::string documents = R"(
    "doc_index": [
      {"DocID": "x", "TotalTerms": 1, "UniqueTerms": 1, "Terms": ["a"], "TermFreqs": [1]},
      {"DocID": "y", "TotalTerms": 1, "UniqueTerms": 1, "Terms": ["b"], "TermFreqs": [1]}],
    "total_documents": 2, "avg_doc_length": 1,)";
  const std::string noDocuments = R"(
    "term_index": [
      {"Term": "a", "DocCount": 1, "DocIDs": [], "TermCounts": [], "IDF": 5},
      {"Term": "b", "DocCount": 1, "DocIDs": [], "TermCounts": [], "IDF": 7}],)";
  // In a corpus of two documents and in one of three, one document's term
  // has the IDF ln(2) and ln(2.8).
  constexpr double kOfTwo = 0.6931471805599453;
  constexpr double kOfThree = 1.0296194171811581;
  struct Case {
    std::string record;
    double a, b;  // their IDFs before any add
  } cases[] = {
      {"{" + terms + documents + R"("stats_computed": true})", 5, 7},
      {"{" + terms + documents + R"("stats_computed": false})", kOfTwo, kOfTwo},
      {"{" + noDocuments + R"("stats_computed": false})", 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    write("stored.json", c.record);
    auto index = NewIndex(10, 0);
    ASSERT_TRUE(Load(*index, path("stored.json"), false).ok());
    EXPECT_SAME_DOUBLE(index->GetTermIDF("a"), c.a);
    std::vector<TermIDFPair> listing = index->GetAllTermIDFs();
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_SAME_DOUBLE(listing[0].IDF, c.a);
    EXPECT_SAME_DOUBLE(listing[1].IDF, c.b);
    if (index->documentCount() == 0) continue;
    ASSERT_TRUE(index->AddDocument("z", "c", kTokens).ok());
    EXPECT_EQ(index->Search("a", kTokens, 0).size(), 1u);
    for (const TermIDFPair& row : index->GetAllTermIDFs()) EXPECT_SAME_DOUBLE(row.IDF, kOfThree);
  }
}

TEST_F(IndexFileTest, KeepsTokenListsAtTheirDocumentsPositions) {
  auto index = exampleIndex();
  ASSERT_TRUE(Save(*index, path("three.json"), true).ok());
  auto loaded = NewIndex(10, 10);
  ASSERT_TRUE(Load(*loaded, path("three.json"), false).ok());
  EXPECT_FALSE(loaded->GetTokenizedDocuments().present());
  ASSERT_TRUE(loaded->AddDocument("d4", "delta", kTokens).ok());
  const TokenListTable& lists = loaded->GetTokenizedDocuments();
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_FALSE(lists.entryPresent(0));
  EXPECT_EQ(loaded->text(lists.entry(3)[0]), "delta");
}

TEST_F(IndexFileTest, RefusesRecordsBeyondTheLimitsAndChangesNothing) {
  const char* records[] = {
      "not json",
      "{\"total_documents\": 2147483648}",
      "{\"term_index\": [null]}",
      "{\"doc_index\": [null]}",
      "{\"term_index\": [{\"DocIDs\": [0], \"TermCounts\": []}], \"doc_index\": [{}]}",
      "{\"term_index\": [{\"DocIDs\": [1], \"TermCounts\": [1]}], \"doc_index\": [{}]}",
      "{\"term_index\": [{\"DocIDs\": [-1], \"TermCounts\": [1]}], \"doc_index\": [{}]}",
      "{\"doc_index\": [{\"Terms\": [\"a\"], \"TermFreqs\": null}]}",
      "{\"doc_index\": [{\"TotalTerms\": 2, \"Terms\": [\"a\", \"b\"], \"TermFreqs\": [2, 1]}]}",
      // Rebuilt texts of 2^31 * 9 bytes, and of twice 1.2e9 bytes.
      "{\"doc_index\": [{\"TotalTerms\": 2147483647, \"Terms\": [\"abcdefgh\"], "
      "\"TermFreqs\": [2147483647]}]}",
      "{\"doc_index\": [{\"TotalTerms\": 300000000, \"Terms\": [\"abc\"], \"TermFreqs\": [300000000]},"
      "{\"TotalTerms\": 300000000, \"Terms\": [\"abc\"], \"TermFreqs\": [300000000]}]}",
  };
  auto index = exampleIndex();
  std::string before = snapshot(*index, path("before.json"));
  for (const char* record : records) {
    write("bad.json", record);
    EXPECT_FALSE(Load(*index, path("bad.json"), true).ok()) << record;
    EXPECT_EQ(snapshot(*index, path("after.json")), before) << record;
  }
  EXPECT_FALSE(Load(*index, path("missing.json"), true).ok());
}

TEST_F(IndexFileTest, KeepsLoadedListsOfAnyValuesThroughAddsAndSaves) {
  write("odd.json", R"({
    "term_index": [
      {"Term": "a", "DocCount": 4, "DocIDs": [0, 0, 1, 1], "TermCounts": [300, -2, 255, 254]},
      {"Term": "b", "DocCount": 9, "DocIDs": null, "TermCounts": []}],
    "doc_index": [
      {"DocID": "x", "TotalTerms": 3, "UniqueTerms": 1, "Terms": ["a"], "TermFreqs": [-5]},
      {"DocID": "y", "TotalTerms": 0, "UniqueTerms": 0, "Terms": null, "TermFreqs": []}],
    "tokenized_docs": [["a"], ["a"], ["q", "r"]]})");
  auto index = NewIndex(10, 0);
  ASSERT_TRUE(Load(*index, path("odd.json"), true).ok());
  // The token list table is longer than the document table: the added
  // document's lists cannot be those of the list at its position.
  ASSERT_TRUE(index->AddDocument("z", "c d c", kTokens).ok());
  DocumentRow added = index->document(2);
  ASSERT_EQ(added.terms.size(), 2u);
  EXPECT_EQ(index->text(added.terms[0]), "c");
  EXPECT_EQ(added.termFreqs, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(index->document(0).termFreqs, std::vector<int32_t>{-5});
  EXPECT_TRUE(index->document(1).termsAbsent);

  std::string saved = snapshot(*index, path("saved.json"));
  EXPECT_NE(saved.find("\"TermCounts\": [\n        300,\n        -2,\n        255,\n        254\n"),
            std::string::npos);
  EXPECT_NE(saved.find("\"DocIDs\": null"), std::string::npos);
  auto reloaded = NewIndex(10, 0);
  ASSERT_TRUE(Load(*reloaded, path("saved.json"), true).ok());
  EXPECT_EQ(snapshot(*reloaded, path("again.json")), saved);
}

// A loaded document's lists are saved as they were loaded, whether its token
// list gives the same lists or not: in the same order and counts, in another
// order, with other counts, beside an absent token list or none at all, or
// absent themselves. Loaded straight and the general way, with an added
// document after them.
TEST_F(IndexFileTest, SavesEachLoadedDocumentsListsAsTheyWereWhateverItsTokensGive) {
  const std::string documents = R"(
  {"DocID": "same", "TotalTerms": 3, "UniqueTerms": 2, "Terms": ["a", "b"], "TermFreqs": [2, 1]},
  {"DocID": "order", "TotalTerms": 3, "UniqueTerms": 2, "Terms": ["b", "a"], "TermFreqs": [1, 2]},
  {"DocID": "counts", "TotalTerms": 2, "UniqueTerms": 2, "Terms": ["a", "b"], "TermFreqs": [1, 1]},
  {"DocID": "absent", "TotalTerms": 3, "UniqueTerms": 2, "Terms": null, "TermFreqs": []},
  {"DocID": "empty", "TotalTerms": 0, "UniqueTerms": 0, "Terms": [], "TermFreqs": []},
  {"DocID": "null", "TotalTerms": 3, "UniqueTerms": 2, "Terms": ["a", "b"], "TermFreqs": [2, 1]},
  {"DocID": "no list", "TotalTerms": 1, "UniqueTerms": 1, "Terms": ["a"], "TermFreqs": [1]}],
  )";
  const std::string rest = R"(
  "term_index": [{"Term": "a", "DocCount": 1, "DocIDs": [0], "TermCounts": [2]}],
  "tokenized_docs": [
    ["a", "b", "a"], ["a", "b", "a"], ["a", "b", "a"], ["a", "b", "a"], [], null]})";
  for (bool straight : {true, false}) {
    SCOPED_TRACE(straight ? "straight" : "general");
    // A repeated key is not read straight; the last one counts.
    std::string text = (straight ? "{\"doc_index\": [" : "{\"doc_index\": [], \"doc_index\": [") +
                       documents + rest;
    write("lists.json", text);
    auto index = NewIndex(10, 0);
    ASSERT_TRUE(Load(*index, path("lists.json"), true).ok());
    ASSERT_TRUE(index->AddDocument("added", "b c b", kTokens).ok());
    IndexData loaded, saved;
    ASSERT_TRUE(readJson(text, loaded).ok());
    ASSERT_TRUE(readJson(snapshot(*index, path("saved.json")), saved).ok());
    ASSERT_EQ(saved.DocIndex.size(), loaded.DocIndex.size() + 1);
    auto savedEntry = saved.DocIndex.begin();
    for (const std::optional<DocumentEntryRecord>& entry : loaded.DocIndex) {
      EXPECT_EQ(writeCompact(*savedEntry).value(), writeCompact(entry).value());
      ++savedEntry;
    }
    EXPECT_EQ(index->document(loaded.DocIndex.size()).termFreqs, (std::vector<int32_t>{2, 1}));
  }
}

// A loaded term without postings lists gains a posting from an added
// document: its lists are present from then on, saved with the posting, and
// the document is found by the term after a reload.
TEST_F(IndexFileTest, SavesThePostingThatAnAbsentListGains) {
  const char* entries[] = {
      R"({"Term": "alpha"})",
      R"({"Term": "alpha", "DocIDs": null, "TermCounts": null})",
      R"({"Term": "alpha", "DocIDs": null, "TermCounts": []})",
      R"({"Term": "alpha", "DocIDs": [], "TermCounts": null})",
  };
  for (const char* entry : entries) {
    write("absent.json", std::string(R"({"term_index": [)") + entry + R"(], "doc_index": []})");
    auto index = NewIndex(10, 10);
    ASSERT_TRUE(Load(*index, path("absent.json"), false).ok()) << entry;
    ASSERT_TRUE(index->AddDocument("d", "alpha", kTokens).ok());
    ASSERT_TRUE(Save(*index, path("saved.json"), false).ok());
    IndexData saved;
    ASSERT_TRUE(readJson(contents(path("saved.json")), saved).ok());
    std::optional<TermEntryRecord> term = *saved.TermIndex.begin();
    EXPECT_EQ(term->DocIDs, PackedList<int32_t>{0}) << entry;
    EXPECT_EQ(term->TermCounts, PackedList<int32_t>{1}) << entry;
    EXPECT_EQ(term->DocCount, 1) << entry;
    auto reloaded = NewIndex(10, 10);
    ASSERT_TRUE(Load(*reloaded, path("saved.json"), false).ok());
    std::vector<SearchResult> hits = reloaded->Search("alpha", kTokens, 0);
    ASSERT_EQ(hits.size(), 1u) << entry;
    EXPECT_EQ(hits[0].DocID, "d");
  }
}

// A save with documents writes each term as often as its count says: the
// rebuilt texts may take up to 2^31 - 1 bytes together, not one more.
TEST_F(IndexFileTest, BoundsTheDocumentTextsThatCountsClaim) {
  auto record = [](int64_t count) {
    return "{\"doc_index\": [{\"TotalTerms\": 2147483647, \"Terms\": [\"a\"], \"TermFreqs\": [" +
           std::to_string(count) + "]}]}";
  };
  auto index = NewIndex(10, 10);
  // Two bytes per occurrence: the term and a space.
  write("largest.json", record(1073741823));
  EXPECT_TRUE(Load(*index, path("largest.json"), false).ok());
  write("beyond.json", record(1073741824));
  EXPECT_FALSE(Load(*index, path("beyond.json"), false).ok());
}

}  // namespace
}  // namespace quillrank
