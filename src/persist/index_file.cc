#include "persist/index_file.h"

#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"
#include "persist/file_replacement.h"
#include "persist/file_system.h"
#include "persist/index_data.h"
#include "persist/index_data_limits.h"
#include "persist/index_data_writer.h"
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

Status loadFromFile(Index& index, const std::string& filePath, bool loadCorpus) {
  Result<IndexData> data = readIndexData(filePath);
  if (!data.ok()) return data.status();
  SavedTables tables(std::move(data).value());
  index.restoreFromData(tables, loadCorpus);
  return Status::success();
}

Status loadFromDirectory(Index& index, const std::string& dirPath, bool loadCorpus) {
  Result<IndexData> data = readIndexData(joinPath(dirPath, "index.json"));
  if (!data.ok()) return data.status();
  std::string documentsFile = joinPath(dirPath, "documents.json");
  if (loadCorpus && pathExists(documentsFile)) {
    Result<FileText> file = readFile(documentsFile);
    if (!file.ok()) return file.status().wrap("failed to read documents file");
    PackedList<std::string> documents;
    Status decoded = readJson(file.value().text(), documents);
    if (!decoded.ok()) return decoded.wrap("failed to unmarshal documents");
    data.value().Documents = std::move(documents);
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
