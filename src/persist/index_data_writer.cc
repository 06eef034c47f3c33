// The saved form of an index written straight from its live tables: the
// record of "index.json" (or the index file) and the documents file, with no
// copy of the tables in between. Keys and their order are those of
// JsonRecord<IndexData>, which reads the same files back.
#include "index/index.h"
#include "persist/json_records.h"
#include "persist/json_write.h"

namespace quillrank {
namespace {

// The n-th element of a list is element(n).
template <class Element>
void writeList(JsonWriter& writer, size_t size, Element element, bool absent) {
  if (absent) {
    writer.null();
    return;
  }
  writer.beginArray();
  for (size_t i = 0; i < size; ++i) writer.integer(element(i));
  writer.endArray();
}

}  // namespace

void Index::rebuildText(size_t position, std::string& text, DistinctTerms& scratch) const {
  // Each distinct term as often as it occurs, single spaces between; the
  // text as it was added is stored nowhere.
  text.clear();
  DocumentRow document = this->document(position, scratch);
  for (size_t i = 0; i < document.Terms.size(); ++i) {
    std::string_view term = texts.text(document.Terms[i]);
    for (int32_t n = 0; n < document.TermFreqs[i]; ++n) {
      if (!text.empty()) text += ' ';
      text += term;
    }
  }
}

void Index::encodeIndexData(JsonWriter& writer, bool includeDocuments) const {
  writer.beginObject();
  writer.key("version");
  writer.string("1.0");
  writer.key("params");
  writeValue(writer, params);

  writer.key("term_index");
  writer.beginArray();
  for (size_t position = 0; position < termIndex.size(); ++position) {
    const TermEntry& entry = termIndex[position];
    const PostingList list = postingList(static_cast<int32_t>(position));
    writer.beginObject();
    writer.key("Term");
    writer.string(texts.text(entry.Term));
    writer.key("DocCount");
    writer.integer(entry.DocCount);
    writer.key("DocIDs");
    writeList(writer, list.size(), [&](size_t i) { return list.docID(i); },
              postings.docIDsAbsent(list.term));
    writer.key("TermCounts");
    writeList(writer, list.size(), [&](size_t i) { return list.count(i); },
              postings.countsAbsent(list.term));
    writer.key("IDF");
    writer.number(entry.IDF);
    writer.endObject();
  }
  writer.endArray();

  writer.key("doc_index");
  writer.beginArray();
  DistinctTerms scratch;
  for (size_t position = 0; position < docIndex.size(); ++position) {
    DocumentRow document = this->document(position, scratch);
    writer.beginObject();
    writer.key("DocID");
    writer.string(docIds.text(document.DocID));
    writer.key("TotalTerms");
    writer.integer(document.TotalTerms);
    writer.key("UniqueTerms");
    writer.integer(document.UniqueTerms);
    writer.key("Terms");
    if (document.termsAbsent) {
      writer.null();
    } else {
      writer.beginArray();
      for (uint32_t term : document.Terms) writer.string(texts.text(term));
      writer.endArray();
    }
    writer.key("TermFreqs");
    writeList(writer, document.TermFreqs.size(), [&](size_t i) { return document.TermFreqs[i]; },
              document.termFreqsAbsent);
    writer.endObject();
  }
  writer.endArray();

  writer.key("total_documents");
  writer.integer(totalDocuments);
  writer.key("avg_doc_length");
  writer.number(avgDocLength);
  writer.key("stats_computed");
  writer.boolean(statsComputed);

  // Left out, both, unless document texts are saved and there is one.
  if (includeDocuments && docIndex.size() > 0) {
    writer.key("documents");
    writeDocumentTexts(writer);
    writer.key("tokenized_docs");
    writer.beginArray();
    for (size_t position = 0; position < docIndex.size(); ++position) {
      if (position >= tokenizedDocs.size()) {
        writer.null();
        continue;
      }
      // An absent recorded list is saved as an empty one.
      writer.beginArray();
      if (tokenizedDocs.entryPresent(position)) {
        for (uint32_t token : tokenizedDocs.entry(position)) writer.string(texts.text(token));
      }
      writer.endArray();
    }
    writer.endArray();
  }
  writer.endObject();
}

void Index::writeDocumentTexts(JsonWriter& writer) const {
  // One text at a time, straight into the output.
  std::string text;
  DistinctTerms scratch;
  writer.beginArray();
  for (size_t position = 0; position < docIndex.size(); ++position) {
    rebuildText(position, text, scratch);
    writer.string(text);
  }
  writer.endArray();
}

void Index::encodeDocuments(JsonWriter& writer) const { writeDocumentTexts(writer); }

}  // namespace quillrank
