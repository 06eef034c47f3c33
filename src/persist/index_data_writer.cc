/*
 * Writes a saved index as one JSON object whose keys follow IndexData's order: version,
 * parameters, the term table, the document table, the statistics, and, on request, the rebuilt
 * document texts and token lists. Each entry is read through the index's readers, not from a copy
 * of its tables. A list or table that a load left absent is written as null, so a later load sees
 * it absent again. One scratch buffer of distinct terms is reused for every document row.
 */
#include "persist/index_data_writer.h"

#include <string>
#include <string_view>

#include "json/value_writer.h"
#include "persist/index_data.h"

namespace quillrank {
namespace {

// The n-th element of a list is element(n).
template <class Element>
void writeList(JsonWriter& writer, size_t size, Element element, bool absent) {
  // Null, not an empty array: a load restores null as absent, which differs from an empty list.
  if (absent) {
    writer.null();
    return;
  }
  writer.beginArray();
  // element(i) gives the i-th integer; `size` must match the list it reads, here the posting list
  // or the row's frequencies.
  for (size_t i = 0; i < size; ++i) writer.integer(element(i));
  writer.endArray();
}

void writeTermEntry(JsonWriter& writer, const Index& index, size_t position) {
  const TermEntry& entry = index.terms()[position];
  const PostingList list = index.postingList(static_cast<int32_t>(position));
  writer.beginObject();
  writer.key(jsonKey<&TermEntryRecord::Term>);
  writer.string(index.text(entry.Term));
  writer.key(jsonKey<&TermEntryRecord::DocCount>);
  writer.integer(entry.DocCount);
  writer.key(jsonKey<&TermEntryRecord::DocIDs>);
  // Ids and counts share list.size(), so both arrays have the same length unless one is written as
  // null.
  writeList(
      writer, list.size(), [&](size_t i) { return list.docID(i); }, list.docIDsAbsent());
  writer.key(jsonKey<&TermEntryRecord::TermCounts>);
  writeList(
      writer, list.size(), [&](size_t i) { return list.count(i); }, list.countsAbsent());
  writer.key(jsonKey<&TermEntryRecord::IDF>);
  writer.number(entry.IDF);
  writer.endObject();
}

void writeDocumentEntry(JsonWriter& writer, const Index& index, size_t position,
                        DistinctTerms& scratch) {
  // The scratch buffer comes from the caller so that one buffer serves the whole table.
  DocumentRow document = index.document(position, scratch);
  writer.beginObject();
  writer.key(jsonKey<&DocumentEntryRecord::DocID>);
  writer.string(index.docIdText(position));
  writer.key(jsonKey<&DocumentEntryRecord::TotalTerms>);
  writer.integer(document.totalTerms);
  writer.key(jsonKey<&DocumentEntryRecord::UniqueTerms>);
  writer.integer(document.uniqueTerms);
  writer.key(jsonKey<&DocumentEntryRecord::Terms>);
  if (document.termsAbsent) {
    writer.null();
  } else {
    writer.beginArray();
    for (uint32_t term : document.terms) writer.string(index.text(term));
    writer.endArray();
  }
  writer.key(jsonKey<&DocumentEntryRecord::TermFreqs>);
  writeList(
      writer, document.termFreqs.size(), [&](size_t i) { return document.termFreqs[i]; },
      document.termFreqsAbsent);
  writer.endObject();
}

// Each distinct term as often as it occurs, single spaces between; the text
// as it was added is stored nowhere.
void rebuildText(const Index& index, size_t position, std::string& text, DistinctTerms& scratch) {
  text.clear();
  DocumentRow document = index.document(position, scratch);
  for (size_t i = 0; i < document.terms.size(); ++i) {
    std::string_view term = index.text(document.terms[i]);
    // A frequency of zero or below adds nothing. For terms "a", "b" with frequencies 2 and 1 the
    // text is "a a b"; word order is lost.
    for (int32_t n = 0; n < document.termFreqs[i]; ++n) {
      if (!text.empty()) text += ' ';
      text += term;
    }
  }
}

// One entry per document: its recorded list, an absent one saved as an
// empty one, or null past the end of the token-list table.
void writeTokenLists(JsonWriter& writer, const Index& index) {
  const size_t recorded = index.GetTokenizedDocuments().size();
  writer.beginArray();
  for (size_t position = 0; position < index.documentCount(); ++position) {
    // Documents past the recorded table get null, which a load turns into an empty token list.
    if (position >= recorded) {
      writer.null();
      continue;
    }
    // A recorded but absent list is saved as [], so a reload sees it present and empty.
    writeValue(writer, index.tokenTexts(position).value_or(std::vector<std::string_view>()));
  }
  writer.endArray();
}

}  // namespace

void writeIndexData(JsonWriter& writer, const Index& index, bool includeDocuments) {
  writer.beginObject();
  writer.key(jsonKey<&IndexData::Version>);
  // The version is always "1.0", whatever was loaded.
  writer.string("1.0");
  writer.key(jsonKey<&IndexData::Params>);
  writeValue(writer, index.parameters());

  // Each table, or null where a load left it absent.
  writer.key(jsonKey<&IndexData::TermIndex>);
  if (index.termTablePresent()) {
    writer.beginArray();
    for (size_t position = 0; position < index.terms().size(); ++position) {
      writeTermEntry(writer, index, position);
    }
    writer.endArray();
  } else {
    writer.null();
  }

  writer.key(jsonKey<&IndexData::DocIndex>);
  if (index.documentTablePresent()) {
    writer.beginArray();
    DistinctTerms scratch;
    for (size_t position = 0; position < index.documentCount(); ++position) {
      writeDocumentEntry(writer, index, position, scratch);
    }
    writer.endArray();
  } else {
    writer.null();
  }

  writer.key(jsonKey<&IndexData::TotalDocuments>);
  // The totals are written as the index holds them; StatsComputed tells a load whether they are
  // current.
  writer.integer(index.totalDocumentCount());
  writer.key(jsonKey<&IndexData::AvgDocLength>);
  writer.number(index.averageDocumentLength());
  writer.key(jsonKey<&IndexData::StatsComputed>);
  writer.boolean(index.statisticsCurrent());

  // Left out, both, unless document texts are saved and there is one.
  if (includeDocuments && index.documentCount() > 0) {
    writer.key(jsonKey<&IndexData::Documents>);
    writeDocumentTexts(writer, index);
    writer.key(jsonKey<&IndexData::TokenizedDocs>);
    writeTokenLists(writer, index);
  }
  writer.endObject();
}

void writeDocumentTexts(JsonWriter& writer, const Index& index) {
  // One text at a time, straight into the output.
  std::string text;
  // The text and the scratch buffer are reused, so each rebuilt text is written before the next
  // replaces it.
  DistinctTerms scratch;
  writer.beginArray();
  for (size_t position = 0; position < index.documentCount(); ++position) {
    rebuildText(index, position, text, scratch);
    writer.string(text);
  }
  writer.endArray();
}

}  // namespace quillrank
