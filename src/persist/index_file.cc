#include "persist/index_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "index/batch_workers.h"
#include "json/reader.h"
#include "json/syntax.h"
#include "json/writer.h"
#include "persist/file_replacement.h"
#include "persist/file_system.h"
#include "persist/index_data.h"
#include "persist/index_data_limits.h"
#include "persist/index_data_writer.h"
#include "persist/record_text_tables.h"
#include "persist/saved_tables.h"

namespace quillrank {
namespace {

// Exactly the five bytes ".json" at the end, case-sensitive.
bool isFilePath(std::string_view path) { return path.ends_with(".json"); }

// Saved files are indented by two spaces per level.
JsonWriter savedFileWriter() { return JsonWriter::indented("", "  "); }

// Writes the text that `encode` gives a writer as the file at `path`,
// streamed straight into the file as it grows: a saved index is hundreds of
// megabytes, held whole only where the file is written in place. A text that cannot be written (a
// NaN or infinite number) fails with `marshalContext` and leaves the file as it was, even where the
// file could not be opened; a failing file operation fails with `writeContext`.
template <class Encode>
Status saveFile(const std::string& path, Encode encode, std::string_view marshalContext,
                std::string_view writeContext) {
  Result<FileReplacement> file = FileReplacement::create(path);
  JsonWriter writer = savedFileWriter();
  writer.streamTo([&file](std::string_view piece) {
    if (file.ok()) file.value().append(piece);
  });
  encode(writer);
  Status marshalled = writer.flush();
  if (!marshalled.ok()) return marshalled.wrap(marshalContext);
  if (!file.ok()) return file.status().wrap(writeContext);
  return std::move(file.value()).commit().wrap(writeContext);
}

}  // namespace

namespace {

Status saveAsFile(const Index& index, const std::string& filePath, bool includeDocuments) {
  return saveFile(
      filePath, [&](JsonWriter& writer) { writeIndexData(writer, index, includeDocuments); },
      "failed to marshal index data", "failed to write index file");
}

Status saveAsDirectory(const Index& index, const std::string& dirPath, bool includeDocuments) {
  Status created = createDirectories(dirPath);
  if (!created.ok()) return created.wrap("failed to create directory");
  Status written = saveAsFile(index, joinPath(dirPath, "index.json"), includeDocuments);
  if (!written.ok()) return written;
  // A documents file left by an earlier save stays when this one has no text.
  if (!includeDocuments || index.documentCount() == 0) return Status::success();
  return saveFile(
      joinPath(dirPath, "documents.json"),
      [&](JsonWriter& writer) { writeDocumentTexts(writer, index); },
      "failed to marshal documents", "failed to write documents file");
}

}  // namespace

Status Save(Index& index, const std::string& path, bool includeDocuments) {
  // First, so that even a failed save leaves the statistics current.
  index.computeStatistics();
  return isFilePath(path) ? saveAsFile(index, path, includeDocuments)
                          : saveAsDirectory(index, path, includeDocuments);
}

namespace {

Result<IndexData> readIndexData(const std::string& filePath) {
  Result<FileText> file = readFile(filePath);
  if (!file.ok()) return file.status().wrap("failed to read index file");
  IndexData data;
  Status decoded = readJson(file.value().text(), data);
  if (!decoded.ok()) return decoded.wrap("failed to unmarshal index data");
  decoded = checkIndexDataLimits(data);
  if (!decoded.ok()) return decoded.wrap("failed to unmarshal index data");
  return data;
}

// The document texts of a documents file, when it is there.
Result<std::optional<PackedList<std::string>>> readDocumentTexts(const std::string& documentsFile) {
  if (!pathExists(documentsFile)) return std::optional<PackedList<std::string>>();
  Result<FileText> file = readFile(documentsFile);
  if (!file.ok()) return file.status().wrap("failed to read documents file");
  PackedList<std::string> documents;
  Status decoded = readJson(file.value().text(), documents);
  if (!decoded.ok()) return decoded.wrap("failed to unmarshal documents");
  return std::optional<PackedList<std::string>>(std::move(documents));
}

// The quick load: the saved record read straight from its text into the
// index's tables, on every core (RecordTextTables). False, with the index as
// it was, where it does not take the files; the general load then reads them
// again and decides, so that both agree on every outcome.
bool loadQuickly(Index& index, const std::string& indexFile,
                 const std::optional<std::string>& documentsFile, bool loadCorpus) {
  Result<FileText> file = readFile(indexFile);
  if (!file.ok()) return false;
  // Runs of about equal size, several per core; on one core each table is
  // one run, which then needs no appending.
  const size_t cores = everyCore();
  const size_t size = file.value().text().size();
  JsonOutline outline;
  outline.spacing = cores == 1 ? size + 1
                               : std::max(outline.spacing, size / (RecordTextTables::kRunsPerCore * cores));
  if (!checkJsonSyntax(file.value().text(), &outline).ok()) return false;
  std::unique_ptr<RecordTextTables> tables =
      RecordTextTables::open(std::move(file).value(), outline);
  if (!tables || !tables->checkUnwalkedValues(loadCorpus)) return false;
  if (documentsFile) {
    Result<std::optional<PackedList<std::string>>> documents = readDocumentTexts(*documentsFile);
    if (!documents.ok()) return false;
    if (documents.value()) tables->replaceDocumentTexts(documents.value()->size());
  }
  return index.restoreFromData(*tables, loadCorpus);
}

Status loadFromFile(Index& index, const std::string& filePath, bool loadCorpus) {
  if (loadQuickly(index, filePath, std::nullopt, loadCorpus)) return Status::success();
  Result<IndexData> data = readIndexData(filePath);
  if (!data.ok()) return data.status();
  SavedTables tables(std::move(data).value());
  index.restoreFromData(tables, loadCorpus);
  return Status::success();
}

Status loadFromDirectory(Index& index, const std::string& dirPath, bool loadCorpus) {
  std::string indexFile = joinPath(dirPath, "index.json");
  std::optional<std::string> documentsFile;
  if (loadCorpus) documentsFile = joinPath(dirPath, "documents.json");
  if (loadQuickly(index, indexFile, documentsFile, loadCorpus)) return Status::success();
  Result<IndexData> data = readIndexData(indexFile);
  if (!data.ok()) return data.status();
  if (documentsFile) {
    Result<std::optional<PackedList<std::string>>> documents = readDocumentTexts(*documentsFile);
    if (!documents.ok()) return documents.status();
    if (documents.value()) data.value().Documents = std::move(*documents.value());
  }
  SavedTables tables(std::move(data).value());
  index.restoreFromData(tables, loadCorpus);
  return Status::success();
}

}  // namespace

Status Load(Index& index, const std::string& path, bool loadCorpus) {
  return isFilePath(path) ? loadFromFile(index, path, loadCorpus)
                          : loadFromDirectory(index, path, loadCorpus);
}

}  // namespace quillrank
