// The two ways a load reads a saved record, each on its own, for the test and
// the fuzzer that hold them to the same outcome: the general reading (the
// whole record decoded, its limits checked, then restored) and the reading
// straight from the text in runs. Each gives everything observable of the
// loaded index, the record that a save writes (without a refresh of the
// statistics, and nothing for a number that has no JSON form), or nothing
// where it does not take the text. The document texts are left out: they are
// rebuilt from the document entries the record holds, and a few bytes of
// counts may claim texts of gigabytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "index/index.h"
#include "json/reader.h"
#include "json/syntax.h"
#include "json/writer.h"
#include "persist/file_system.h"
#include "persist/index_data.h"
#include "persist/index_data_limits.h"
#include "persist/index_data_writer.h"
#include "persist/record_text_tables.h"
#include "persist/saved_tables.h"

namespace quillrank::record_readings {

inline std::optional<std::string> snapshot(const Index& index) {
  JsonWriter writer = JsonWriter::compact();
  writeIndexData(writer, index, false);
  Result<std::string> text = std::move(writer).finish();
  if (!text.ok()) return std::nullopt;
  return std::move(text).value();
}

// The general reading into `index`: false where it refuses the text.
inline bool loadGenerally(std::string_view text, bool loadCorpus, Index& index) {
  IndexData data;
  if (!readJson(text, data).ok() || !checkIndexDataLimits(data).ok()) return false;
  SavedTables tables(std::move(data));
  return index.restoreFromData(tables, loadCorpus);
}

// The straight reading of `file` into `index`, with runs that begin at least
// `spacing` bytes apart: false where it declines, with the index as it was.
inline bool loadStraight(FileText&& file, size_t spacing, bool loadCorpus, Index& index) {
  JsonOutline outline;
  outline.spacing = spacing;
  if (!checkJsonSyntax(file.text(), &outline).ok()) return false;
  auto tables = RecordTextTables::open(std::move(file), outline);
  if (!tables || !tables->checkUnwalkedValues(loadCorpus)) return false;
  return index.restoreFromData(*tables, loadCorpus);
}

}  // namespace quillrank::record_readings
