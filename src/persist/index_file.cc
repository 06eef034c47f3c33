// Saving an index as one indented JSON file (a path ending in ".json") or as
// a directory holding "index.json" and, when document texts are saved,
// "documents.json"; and loading it back, reading and decoding everything
// before the index is touched so that a failed load changes nothing.
#include <string>
#include <string_view>

#include "index/index.h"
#include "persist/file_system.h"
#include "persist/index_data.h"
#include "persist/index_data_limits.h"
#include "persist/json_reader.h"
#include "persist/json_writer.h"

namespace quillrank {
namespace {

// Exactly the five bytes ".json" at the end, case-sensitive.
bool isFilePath(std::string_view path) { return path.ends_with(".json"); }

// Saved files are indented by two spaces per level.
JsonWriter savedFileWriter() { return JsonWriter::indented("", "  "); }

}  // namespace

Status Index::Save(const std::string& path, bool includeDocuments) {
  // First, so that even a failed save leaves the statistics current.
  computeStatistics();
  return isFilePath(path) ? saveAsFile(path, includeDocuments)
                          : saveAsDirectory(path, includeDocuments);
}

Status Index::saveAsFile(const std::string& filePath, bool includeDocuments) const {
  JsonWriter writer = savedFileWriter();
  encodeIndexData(writer, includeDocuments);
  Result<std::string_view> text = writer.text();
  if (!text.ok()) return text.status().wrap("failed to marshal index data");
  return writeFileAtomically(filePath, text.value()).wrap("failed to write index file");
}

Status Index::saveAsDirectory(const std::string& dirPath, bool includeDocuments) const {
  Status created = createDirectories(dirPath);
  if (!created.ok()) return created.wrap("failed to create directory");
  JsonWriter writer = savedFileWriter();
  encodeIndexData(writer, includeDocuments);
  Result<std::string_view> text = writer.text();
  if (!text.ok()) return text.status().wrap("failed to marshal index data");
  Status written = writeFileAtomically(joinPath(dirPath, "index.json"), text.value());
  if (!written.ok()) return written.wrap("failed to write index file");
  // A documents file left by an earlier save stays when this one has no text.
  if (!includeDocuments || docIndex.size() == 0) return Status::success();
  JsonWriter documentsWriter = savedFileWriter();
  encodeDocuments(documentsWriter);
  Result<std::string_view> documents = documentsWriter.text();
  if (!documents.ok()) return documents.status().wrap("failed to marshal documents");
  return writeFileAtomically(joinPath(dirPath, "documents.json"), documents.value())
      .wrap("failed to write documents file");
}

Status Index::Load(const std::string& path, bool loadCorpus) {
  return isFilePath(path) ? loadFromFile(path, loadCorpus) : loadFromDirectory(path, loadCorpus);
}

namespace {

Result<IndexData> readIndexData(const std::string& filePath) {
  Result<std::string> text = readFile(filePath);
  if (!text.ok()) return text.status().wrap("failed to read index file");
  IndexData data;
  Status decoded = readJson(text.value(), data);
  if (!decoded.ok()) return decoded.wrap("failed to unmarshal index data");
  decoded = checkIndexDataLimits(data);
  if (!decoded.ok()) return decoded.wrap("failed to unmarshal index data");
  return data;
}

}  // namespace

Status Index::loadFromFile(const std::string& filePath, bool loadCorpus) {
  Result<IndexData> data = readIndexData(filePath);
  if (!data.ok()) return data.status();
  restoreFromData(std::move(data).value(), loadCorpus);
  return Status::success();
}

Status Index::loadFromDirectory(const std::string& dirPath, bool loadCorpus) {
  Result<IndexData> data = readIndexData(joinPath(dirPath, "index.json"));
  if (!data.ok()) return data.status();
  std::string documentsFile = joinPath(dirPath, "documents.json");
  if (loadCorpus && pathExists(documentsFile)) {
    Result<std::string> text = readFile(documentsFile);
    if (!text.ok()) return text.status().wrap("failed to read documents file");
    std::optional<std::vector<std::string>> documents;
    Status decoded = readJson(text.value(), documents);
    if (!decoded.ok()) return decoded.wrap("failed to unmarshal documents");
    data.value().Documents = std::move(documents);
  }
  restoreFromData(std::move(data).value(), loadCorpus);
  return Status::success();
}

}  // namespace quillrank
