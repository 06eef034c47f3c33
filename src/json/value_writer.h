// Writes any value of the library's JSON kinds, as the C++ types spell them
// (see json/record.h): records in their declared key order, leaving
// out an omit-when-empty field whose value is empty; std::optional as null
// when absent, and so a PackedList; std::vector and PackedList as an array;
// a map from std::string to an integer as an object whose keys come in
// unsigned byte-wise order, whatever order the map keeps; std::string (or a
// std::string_view of a text kept elsewhere, as a PackedList gives), int32_t,
// int64_t, double and bool as themselves.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/status.h"
#include "json/record.h"
#include "json/writer.h"

namespace quillrank {

// Writes `value` as the next value of `writer`; lets a caller that streams
// its own tables hand over the parts that are plain values.
template <class T>
void writeValue(JsonWriter& writer, const T& value);

// The compact text of `value`: no white space outside strings. Fails only for
// a NaN or infinite number anywhere in the value, and then gives no text.
template <class T>
Result<std::string> writeCompact(const T& value) {
  JsonWriter writer = JsonWriter::compact();
  writeValue(writer, value);
  return std::move(writer).finish();
}

// The indented text of `value` (the library passes "" and two spaces). Fails
// as writeCompact does.
template <class T>
Result<std::string> writeIndented(const T& value, std::string_view prefix,
                                  std::string_view indent) {
  JsonWriter writer = JsonWriter::indented(prefix, indent);
  writeValue(writer, value);
  return std::move(writer).finish();
}

namespace json_write_internal {

template <class T>
concept IsTextMap = requires(const T& map) {
  requires std::same_as<typename T::key_type, std::string>;
  requires std::same_as<typename T::mapped_type, int32_t> ||
               std::same_as<typename T::mapped_type, int64_t>;
  map.begin();
  map.end();
};

// Whether an omit-when-empty field with this value is left out: a list, text
// or map of length 0, an absent list or reference, a number equal to 0 and
// false are empty; a record never is.
template <class T>
bool isEmpty(const T& value) {
  if constexpr (kIsOptional<T>) {
    return !value.has_value() || isEmpty(*value);
  } else if constexpr (kIsPackedList<T>) {
    return !value.has_value() || value.empty();
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::string_view> ||
                       kIsVector<T> || IsTextMap<T>) {
    return value.empty();
  } else if constexpr (std::same_as<T, bool>) {
    return !value;
  } else if constexpr (std::same_as<T, int32_t> || std::same_as<T, int64_t> ||
                       std::same_as<T, double>) {
    return value == 0;
  } else {
    static_assert(IsJsonRecord<T>, "not a JSON kind");
    return false;
  }
}

template <class Map>
void writeTextMap(JsonWriter& writer, const Map& map) {
  std::vector<const typename Map::value_type*> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back(&entry);
  // std::string compares its bytes as unsigned char.
  std::sort(entries.begin(), entries.end(),
            [](const auto* left, const auto* right) { return left->first < right->first; });
  writer.beginObject();
  for (const auto* entry : entries) {
    writer.key(entry->first);
    writer.integer(entry->second);
  }
  writer.endObject();
}

template <class List>
void writeArray(JsonWriter& writer, const List& list) {
  writer.beginArray();
  for (const auto& element : list) writeValue(writer, element);
  writer.endArray();
}

template <class Record>
void writeRecord(JsonWriter& writer, const Record& record) {
  auto writeField = [&](const auto& field) {
    const auto& value = record.*(field.member);
    if (field.omitWhenEmpty && isEmpty(value)) return;
    writer.key(field.key);
    writeValue(writer, value);
  };
  writer.beginObject();
  std::apply([&](const auto&... fields) { (writeField(fields), ...); }, JsonRecord<Record>::fields);
  writer.endObject();
}

}  // namespace json_write_internal

template <class T>
void writeValue(JsonWriter& writer, const T& value) {
  using namespace json_write_internal;
  if constexpr (kIsOptional<T>) {
    if (value.has_value()) {
      writeValue(writer, *value);
    } else {
      writer.null();
    }
  } else if constexpr (kIsPackedList<T>) {
    if (value.has_value()) {
      writeArray(writer, value);
    } else {
      writer.null();
    }
  } else if constexpr (kIsVector<T>) {
    writeArray(writer, value);
  } else if constexpr (IsTextMap<T>) {
    writeTextMap(writer, value);
  } else if constexpr (IsJsonRecord<T>) {
    writeRecord(writer, value);
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::string_view>) {
    writer.string(value);
  } else if constexpr (std::same_as<T, bool>) {
    writer.boolean(value);
  } else if constexpr (std::same_as<T, int32_t> || std::same_as<T, int64_t>) {
    writer.integer(value);
  } else {
    static_assert(std::same_as<T, double>, "not a JSON kind");
    writer.number(value);
  }
}

}  // namespace quillrank
