// Reading JSON text into a value of the JSON kinds, driven by the value's
// C++ type: the record declarations (JsonRecord) say which field each member
// reaches and the field types say their kinds.
//
// The whole text is checked first; a syntax error stores nothing. Then the
// one value is decoded into `target`, which should be fresh: members reach
// fields by exact key, else by folded key; unknown members are skipped; a
// missing member leaves the field as it was; null makes a list or reference
// absent and leaves anything else as it was; a repeated key is read again
// over the earlier value. A value of the wrong kind (a string for an int, an
// int literal beyond 32 bits, a double beyond the double range, ...) is a
// type error: it is skipped, the read goes on, and the first such error is
// returned at the end with `target` partly filled, for the caller to drop.
//
// Neither step recurses per nesting level of the text: any accepted text
// (up to 10000 levels) is safe on a thread with a 64 KiB stack.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "base/status.h"
#include "json/bytes.h"
#include "json/key_fold.h"
#include "json/number_literal.h"
#include "json/packed_list.h"
#include "json/scanner.h"
#include "json/syntax.h"

#include "json/record.h"

namespace quillrank {
namespace json_reader_internal {

// Recursion follows the target's fixed type structure, never the nesting of
// the text: a value that the target does not expect is skipped by the
// scanner in one loop.

// The keys of a record's fields, in declaration order.
template <class Record>
constexpr auto fieldKeys = std::apply(
    [](const auto&... field) {
      return std::array<std::string_view, sizeof...(field)>{field.key...};
    },
    JsonRecord<Record>::fields);

// The field that a member key reaches: exact key first, then folded key, the
// first in declaration order; the field count when none.
template <class Record>
std::size_t findField(std::string_view key) {
  const auto& keys = fieldKeys<Record>;
  for (std::size_t field = 0; field < keys.size(); ++field) {
    if (keys[field] == key) return field;
  }
  for (std::size_t field = 0; field < keys.size(); ++field) {
    if (keysFoldAlike(key, keys[field])) return field;
  }
  return keys.size();
}

// What a value of the text is called in a type error: "a string", ...
const char* valueName(unsigned char first);

template <class T>
constexpr const char* kindName() {
  if constexpr (std::is_same_v<T, std::string>) return "a text";
  if constexpr (std::is_same_v<T, bool>) return "a bool";
  if constexpr (std::is_same_v<T, int32_t>) return "an int";
  if constexpr (std::is_same_v<T, double>) return "a double";
  if constexpr (kIsPackedList<T>) return "a list";
  if constexpr (kIsOptional<T>) {
    if constexpr (kIsVector<typename T::value_type>) return "a list";
  }
  return "a record";
}


inline bool isNumberStart(unsigned char first) { return first == '-' || json_bytes::isDigit(first); }

template <class Number>
std::optional<Number> readNumber(std::string_view literal) {
  if constexpr (std::is_same_v<Number, int32_t>) {
    return readIntLiteral(literal);
  } else {
    return readDoubleLiteral(literal);
  }
}

class JsonDecoder {
 public:
  explicit JsonDecoder(std::string_view checkedText) : scanner_(checkedText) {}

  // Decodes the value about to be read into `target` by its kind.
  template <class T>
  void decode(T& target);

  // Success, or the first type error met.
  const Status& firstError() const { return firstError_; }

 private:
  // Reads the elements of an array over `list`, element by element, and
  // gives the list the array's length.
  template <class Element>
  void decodeInside(std::vector<Element>& list);
  template <class Element>
  void decodeElements(std::vector<Element>& list);
  template <class Element>
  void decodeInside(PackedList<Element>& list);
  // Gives `element` its default before an array element is read into it.
  // A reference to a record that an object is about to fill keeps its
  // record, reset to defaults, so that its texts and lists keep their room.
  template <class Element>
  void startElement(Element& element);
  // A list of texts or ints still empty is read into the scratch list of its
  // kind, which keeps its room from list to list, and then copied at its
  // exact length: a saved index holds millions of short lists, which would
  // otherwise each grow step by step.
  template <class Element>
  std::vector<Element>& scratch() {
    if constexpr (std::is_same_v<Element, int32_t>) {
      return intScratch_;
    } else {
      return textScratch_;
    }
  }
  // Reads the members of an object into the fields they reach.
  template <class Record>
  void decodeInside(Record& record);
  template <class Record, std::size_t... Index>
  void decodeField(Record& record, std::size_t field, std::index_sequence<Index...>);
  // Notes a type error for the value about to be read and skips it.
  void mismatch(const char* expected);
  void noteTypeError(std::size_t offset, const char* found, const char* expected);

  JsonScanner scanner_;
  Status firstError_ = Status::success();
  std::vector<int32_t> intScratch_;
  std::vector<std::string> textScratch_;
};

template <class T>
void JsonDecoder::decode(T& target) {
  unsigned char first = scanner_.peek();
  if (first == 'n') {
    scanner_.skipNull();
    if constexpr (kIsOptional<T> || kIsPackedList<T>) target.reset();
    return;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (first != '"') return mismatch(kindName<T>());
    scanner_.readText(target);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (first != 't' && first != 'f') return mismatch(kindName<T>());
    target = scanner_.readBool();
  } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, double>) {
    if (!isNumberStart(first)) return mismatch(kindName<T>());
    std::size_t offset = scanner_.offset();
    std::optional<T> value = readNumber<T>(scanner_.readNumberLiteral());
    if (value) {
      target = *value;
    } else {
      noteTypeError(offset, "the number", kindName<T>());
    }
  } else if constexpr (kIsPackedList<T>) {
    if (first != '[') return mismatch(kindName<T>());
    decodeInside(target);
  } else if constexpr (kIsOptional<T>) {
    // A list that may be absent, or a reference to a record.
    constexpr unsigned char opening = kIsVector<typename T::value_type> ? '[' : '{';
    if (first != opening) return mismatch(kindName<T>());
    if (!target) target.emplace();
    decodeInside(*target);
  } else {
    static_assert(IsJsonRecord<T>, "every field is a text, int, double, bool, list or record");
    if (first != '{') return mismatch(kindName<T>());
    decodeInside(target);
  }
}

template <class Element>
void JsonDecoder::decodeInside(std::vector<Element>& list) {
  if constexpr (std::is_same_v<Element, int32_t> || std::is_same_v<Element, std::string>) {
    if (list.empty()) {
      std::vector<Element>& elements = scratch<Element>();
      elements.clear();
      decodeElements(elements);
      list.assign(elements.begin(), elements.end());
      return;
    }
  }
  decodeElements(list);
}

template <class Element>
void JsonDecoder::decodeElements(std::vector<Element>& list) {
  scanner_.enter();
  std::size_t count = 0;
  while (scanner_.nextItem()) {
    if (count == list.size()) list.emplace_back();
    decode(list[count]);
    ++count;
  }
  list.resize(count);
}

// Each element is read into one element kept for the whole list, from its
// default or, where a repeated key reads an array over an earlier list, from
// the earlier element at its place; then it is packed.
template <class Element>
void JsonDecoder::decodeInside(PackedList<Element>& list) {
  PackedList<Element> earlier;
  if (!list.empty()) earlier.swap(list);
  list.emplace();
  auto earlierElement = earlier.begin();
  Element element{};
  scanner_.enter();
  while (scanner_.nextItem()) {
    if (earlierElement != earlier.end()) {
      element = *earlierElement;
      ++earlierElement;
    } else {
      startElement(element);
    }
    decode(element);
    list.push_back(element);
  }
}

template <class Element>
void JsonDecoder::startElement(Element& element) {
  if constexpr (kIsOptional<Element>) {
    if (element && scanner_.peek() == '{') {
      packing::resetToDefault(*element);
      return;
    }
  }
  packing::resetToDefault(element);
}

template <class Record>
void JsonDecoder::decodeInside(Record& record) {
  constexpr std::size_t fieldCount = fieldKeys<Record>.size();
  scanner_.enter();
  while (scanner_.nextItem()) {
    std::size_t field = findField<Record>(scanner_.readKey());
    if (field == fieldCount) {
      scanner_.skipValue();
    } else {
      decodeField(record, field, std::make_index_sequence<fieldCount>());
    }
  }
}

template <class Record, std::size_t... Index>
void JsonDecoder::decodeField(Record& record, std::size_t field, std::index_sequence<Index...>) {
  constexpr const auto& fields = JsonRecord<Record>::fields;
  ((field == Index ? decode(record.*(std::get<Index>(fields).member)) : void()), ...);
}

}  // namespace json_reader_internal

// Checks the whole text, then decodes its one value into `target`, which
// should be fresh; success, a syntax error (nothing stored) or the first type
// error (`target` partly filled, for the caller to drop).
template <class Target>
Status readJson(std::string_view text, Target& target) {
  Status syntax = checkJsonSyntax(text);
  if (!syntax.ok()) return syntax;
  json_reader_internal::JsonDecoder decoder(text);
  decoder.decode(target);
  return decoder.firstError();
}

}  // namespace quillrank
