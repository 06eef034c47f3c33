// How a record type declares its JSON form: its fields in declaration order,
// each with its key and whether it is left out when empty. The JSON writer
// and reader both work from these declarations, so a new record is a few
// declarative lines:
//
//   template <> struct JsonRecord<SearchResult> {
//     static constexpr auto fields = std::make_tuple(
//         jsonField("DocID", &SearchResult::DocID),
//         jsonField("Score", &SearchResult::Score));
//   };
//
// C++ types stand for the JSON kinds: std::string a text, int32_t an int
// (int64_t for a count summed from ints, which must not wrap),
// double a double, bool a bool, std::vector<T> a present list,
// std::optional<std::vector<T>> a list that may be absent (null),
// PackedList<T> a list that may be absent, in the compact form of the lists
// of a saved index (persist/packed_list.h), std::optional<R> of a record R a
// reference that may be absent, a record a record, and a map from
// std::string to an integer a map with text keys.
#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace quillrank {

template <class Element>
class PackedList;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;

template <class T>
inline constexpr bool kIsPackedList = false;
template <class T>
inline constexpr bool kIsPackedList<PackedList<T>> = true;

template <class Record, class Member>
struct JsonField {
  std::string_view key;
  Member Record::*member;
  bool omitWhenEmpty;
};

template <class Record, class Member>
constexpr JsonField<Record, Member> jsonField(std::string_view key, Member Record::*member,
                                              bool omitWhenEmpty = false) {
  return {key, member, omitWhenEmpty};
}

// Specialised for every record type with a `fields` tuple of JsonField.
template <class T>
struct JsonRecord;

template <class T>
concept IsJsonRecord = requires {
  JsonRecord<T>::fields;
};

}  // namespace quillrank
