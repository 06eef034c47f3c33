#include "persist/record_text_tables.h"

#include <deque>
#include <string>

#include "index/batch_workers.h"
#include "json/reader.h"
#include "json/scanner.h"
#include "persist/index_data.h"
#include "persist/index_data_limits.h"

namespace quillrank {
namespace {

// An entry of the term or document table that takes fewer bytes of text
// than this is read the general way, whose memory per byte of text stays
// within its bound for entries of any size. Saved entries take a hundred
// bytes and more.
constexpr size_t kLeastEntryBytes = 32;

// Each reader below reads the value about to be read as the general reading
// does into a fresh field of its kind, or gives false where that reading
// would meet a type error. Null keeps a text or number as it was and makes a
// list absent.

// An int or a double, as the general reading takes the literal.
template <class Number>
bool readNumber(JsonScanner& scanner, Number& value) {
  unsigned char first = scanner.peek();
  if (first == 'n') {
    scanner.skipNull();
    return true;
  }
  if (!json_reader_internal::isNumberStart(first)) return false;
  std::optional<Number> read =
      json_reader_internal::readNumber<Number>(scanner.readNumberLiteral());
  if (read) value = *read;
  return read.has_value();
}

// A text as a view of the checked text or of `scratch`.
bool readText(JsonScanner& scanner, std::string_view& text, std::string& scratch) {
  unsigned char first = scanner.peek();
  if (first == 'n') {
    scanner.skipNull();
    return true;
  }
  if (first != '"') return false;
  text = scanner.readTextView(scratch);
  return true;
}

// A list of ints or of texts: absent on null; each element null keeps the
// default of its kind, 0 or the empty text.
bool readInts(JsonScanner& scanner, std::vector<int32_t>& list, bool& absent) {
  list.clear();
  absent = scanner.peek() == 'n';
  if (absent) {
    scanner.skipNull();
    return true;
  }
  if (scanner.peek() != '[') return false;
  scanner.enter();
  while (scanner.nextItem()) {
    if (!readNumber(scanner, list.emplace_back())) return false;
  }
  return true;
}

// Texts that need decoding go to `scratch`, one string each, which keep
// their places as more are added; the others are views of the text.
bool readTexts(JsonScanner& scanner, std::vector<std::string_view>& list,
               std::deque<std::string>& scratch, bool& absent) {
  list.clear();
  scratch.clear();
  absent = scanner.peek() == 'n';
  if (absent) {
    scanner.skipNull();
    return true;
  }
  if (scanner.peek() != '[') return false;
  scanner.enter();
  std::string decoded;
  while (scanner.nextItem()) {
    std::string_view& text = list.emplace_back();
    if (!readText(scanner, text, decoded)) return false;
    if (text.data() == decoded.data()) text = scratch.emplace_back(std::move(decoded));
  }
  return true;
}

// Calls read(field) for each member of the object about to be read whose key
// reaches a field of `Record`; false for a value that is no object, a field
// reached twice (which the general reading reads over the earlier value),
// or a member that `read` cannot take.
template <class Record, class Read>
bool readMembers(JsonScanner& scanner, Read read) {
  if (scanner.peek() != '{') return false;
  constexpr size_t fieldCount = std::tuple_size_v<decltype(JsonRecord<Record>::fields)>;
  uint32_t seen = 0;
  scanner.enter();
  while (scanner.nextItem()) {
    size_t field = memberField<Record>(scanner.readKey());
    if (field == fieldCount) {
      scanner.skipValue();
      continue;
    }
    if ((seen >> field & 1) != 0) return false;
    seen |= uint32_t{1} << field;
    if (!read(field)) return false;
  }
  return true;
}

// Where the text of a run of a table ends: where the next run begins.
size_t runEnd(const RecordTextTables::Table& table, size_t run) {
  return run + 1 < table.splits.size() ? table.splits[run + 1] : table.end;
}

// The bytes at the beginning of a run that the reader of the run before may
// still read: the separator after its last entry, and the rest of a word it
// reads within a text.
constexpr size_t kBytesReadBeyondRun = 64;

// The entries of one run of a table, one after another.
class RunReader {
 public:
  RunReader(std::string_view text, const RecordTextTables::Table& table, size_t run)
      : scanner_(text, table.splits[run]), stop_(runEnd(table, run)) {}

  JsonScanner& scanner() { return scanner_; }
  // After an entry: whether another one of the run follows.
  bool next() { return scanner_.nextItem() && scanner_.offset() < stop_; }

 private:
  JsonScanner scanner_;
  size_t stop_;
};

// One entry of the term table as it is read.
struct TermFields {
  std::string_view term;
  std::string termScratch;
  int32_t docCount = 0;
  double idf = 0;
  std::vector<int32_t> docIDs;
  std::vector<int32_t> termCounts;
  bool docIDsAbsent = true;
  bool termCountsAbsent = true;

  bool read(JsonScanner& scanner) {
    term = {};
    docCount = 0;
    idf = 0;
    docIDs.clear();
    termCounts.clear();
    docIDsAbsent = termCountsAbsent = true;
    return readMembers<TermEntryRecord>(scanner, [&](size_t field) {
      switch (field) {
        case jsonFieldIndex<&TermEntryRecord::Term>:
          return readText(scanner, term, termScratch);
        case jsonFieldIndex<&TermEntryRecord::DocCount>:
          return readNumber(scanner, docCount);
        case jsonFieldIndex<&TermEntryRecord::DocIDs>:
          return readInts(scanner, docIDs, docIDsAbsent);
        case jsonFieldIndex<&TermEntryRecord::TermCounts>:
          return readInts(scanner, termCounts, termCountsAbsent);
        default:
          return readNumber(scanner, idf);
      }
    });
  }
  LoadedTerm view() const {
    return {term, docCount, idf, docIDs, termCounts, docIDsAbsent, termCountsAbsent};
  }
};

// One entry of the document table as it is read.
struct DocumentFields {
  std::string_view docID;
  std::string docIDScratch;
  int32_t totalTerms = 0;
  int32_t uniqueTerms = 0;
  std::vector<std::string_view> terms;
  std::deque<std::string> termScratch;
  std::vector<int32_t> termFreqs;
  bool termsAbsent = true;
  bool termFreqsAbsent = true;

  bool read(JsonScanner& scanner) {
    docID = {};
    totalTerms = uniqueTerms = 0;
    terms.clear();
    termFreqs.clear();
    termsAbsent = termFreqsAbsent = true;
    return readMembers<DocumentEntryRecord>(scanner, [&](size_t field) {
      switch (field) {
        case jsonFieldIndex<&DocumentEntryRecord::DocID>:
          return readText(scanner, docID, docIDScratch);
        case jsonFieldIndex<&DocumentEntryRecord::TotalTerms>:
          return readNumber(scanner, totalTerms);
        case jsonFieldIndex<&DocumentEntryRecord::UniqueTerms>:
          return readNumber(scanner, uniqueTerms);
        case jsonFieldIndex<&DocumentEntryRecord::Terms>:
          return readTexts(scanner, terms, termScratch, termsAbsent);
        default:
          return readInts(scanner, termFreqs, termFreqsAbsent);
      }
    });
  }
  LoadedDocument view() const {
    return {docID, totalTerms, uniqueTerms, terms, termFreqs, termsAbsent, termFreqsAbsent};
  }
};

// A list of the record in the text: absent on null; false for a value of
// another kind, or for a table of entries too small to be read this way.
bool readTable(const JsonOutline::Item& item, size_t valueBegin, unsigned char first,
               bool ofEntries, RecordTextTables::Table& table) {
  if (first == 'n') return true;
  if (first != '[') return false;
  table.present = true;
  table.count = item.count;
  table.splits = item.splits;
  table.end = item.end;
  if (!ofEntries || item.count == 0) return true;
  return item.count <= INT32_MAX && (item.end - valueBegin) / item.count >= kLeastEntryBytes;
}

// Reads a scalar or small record member through the general reading.
template <class Value>
bool readSmall(std::string_view value, Value& target) {
  return readJson(value, target).ok();
}

}  // namespace

std::unique_ptr<RecordTextTables> RecordTextTables::open(FileText&& file,
                                                         const JsonOutline& outline) {
  JsonScanner start(file.text());
  if (start.peek() != '{' || !outline.complete) return nullptr;
  std::unique_ptr<RecordTextTables> tables(new RecordTextTables(std::move(file)));
  uint32_t seen = 0;
  for (const JsonOutline::Item& item : outline.items) {
    JsonScanner scanner(tables->file_.text(), item.begin);
    size_t field = memberField<IndexData>(scanner.readKey());
    if (field == std::tuple_size_v<decltype(JsonRecord<IndexData>::fields)>) continue;
    if ((seen >> field & 1) != 0) return nullptr;
    seen |= uint32_t{1} << field;
    if (!tables->readMember(item)) return nullptr;
  }
  tables->documentTextCount_ = tables->documentTexts_.count;
  return tables;
}

bool RecordTextTables::readMember(const JsonOutline::Item& item) {
  std::string_view text = file_.text();
  JsonScanner scanner(text, item.begin);
  size_t field = memberField<IndexData>(scanner.readKey());
  size_t valueBegin = scanner.offset();
  std::string_view value = text.substr(valueBegin, item.end - valueBegin);
  unsigned char first = scanner.peek();
  switch (field) {
    case jsonFieldIndex<&IndexData::Version>:
      return first == '"' || first == 'n';
    case jsonFieldIndex<&IndexData::Params>:
      return readSmall(value, params_);
    case jsonFieldIndex<&IndexData::TermIndex>:
      return readTable(item, valueBegin, first, true, terms_);
    case jsonFieldIndex<&IndexData::DocIndex>:
      return readTable(item, valueBegin, first, true, documents_);
    case jsonFieldIndex<&IndexData::TotalDocuments>:
      return readSmall(value, totalDocuments_);
    case jsonFieldIndex<&IndexData::AvgDocLength>:
      return readSmall(value, avgDocLength_);
    case jsonFieldIndex<&IndexData::StatsComputed>:
      return readSmall(value, statsComputed_);
    case jsonFieldIndex<&IndexData::Documents>:
      return readTable(item, valueBegin, first, false, documentTexts_);
    default:
      return readTable(item, valueBegin, first, false, tokenLists_);
  }
}

size_t RecordTextTables::runBytes(Kind kind, size_t run) const {
  const Table& table = kind == Kind::kTerms       ? terms_
                       : kind == Kind::kDocuments ? documents_
                                                  : tokenLists_;
  return runEnd(table, run) - table.splits[run];
}

// Each run is read once: once read, its text is given back to the system, so
// that the file's bytes do not stay beside the tables made from them. What
// the reader of the run before may still read stays.
void RecordTextTables::releaseRun(const Table& table, size_t run) {
  file_.releasePages(table.splits[run] + kBytesReadBeyondRun, runEnd(table, run));
}

bool RecordTextTables::checkUnwalkedValues(bool loadCorpus) {
  const size_t textRuns = documentTexts_.splits.size();
  const size_t listRuns = loadCorpus ? 0 : tokenListRuns();
  std::unique_ptr<bool[]> ok(new bool[textRuns + listRuns]);
  runInParallel(textRuns + listRuns, everyCore(), [&](size_t run) {
    if (run >= textRuns) {
      ok[run] = forEachTokenList(run - textRuns, [](const TokenList&) {});
      return;
    }
    RunReader reader(file_.text(), documentTexts_, run);
    JsonScanner& scanner = reader.scanner();
    bool texts = true;
    do {
      unsigned char first = scanner.peek();
      texts = first == '"' || first == 'n';
      if (texts) scanner.skipValue();
    } while (texts && reader.next());
    ok[run] = texts;
    releaseRun(documentTexts_, run);
  });
  for (size_t run = 0; run < textRuns + listRuns; ++run) {
    if (!ok[run]) return false;
  }
  return true;
}

bool RecordTextTables::forEachTerm(size_t run, const Take<LoadedTerm>& take) {
  RunReader reader(file_.text(), terms_, run);
  TermFields fields;
  do {
    if (!fields.read(reader.scanner())) return false;
    LoadedTerm term = fields.view();
    if (!checkTerm(term, 0, documents_.count).ok()) return false;
    take(term);
  } while (reader.next());
  releaseRun(terms_, run);
  return true;
}

bool RecordTextTables::forEachDocument(size_t run, const Take<LoadedDocument>& take) {
  RunReader reader(file_.text(), documents_, run);
  DocumentFields fields;
  int64_t textBytes = 0;
  do {
    if (!fields.read(reader.scanner())) return false;
    LoadedDocument document = fields.view();
    if (!checkDocument(document, 0, textBytes).ok()) return false;
    take(document);
  } while (reader.next());
  releaseRun(documents_, run);
  // The texts of all runs together: what the general reading adds up
  // document by document.
  return textBytes_.fetch_add(textBytes) + textBytes <= kMaxDocumentTextBytes;
}

bool RecordTextTables::forEachTokenList(size_t run, const Take<TokenList>& take) {
  RunReader reader(file_.text(), tokenLists_, run);
  JsonScanner& scanner = reader.scanner();
  std::vector<std::string_view> tokens;
  std::deque<std::string> scratch;
  do {
    bool absent = false;
    if (!readTexts(scanner, tokens, scratch, absent)) return false;
    take(absent ? TokenList() : TokenList(tokens));
  } while (reader.next());
  releaseRun(tokenLists_, run);
  return true;
}

}  // namespace quillrank
