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
// of a saved index (json/packed_list.h), std::optional<R> of a record R a
// reference that may be absent, a record a record, and a map from
// std::string to an integer a map with text keys.
#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace quillrank {

template <class Element>
class PackedList;

// The list and the absent-or-present kinds, as the C++ types spell them.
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

namespace json_record_internal {
template <class T>
struct MemberPointer;
template <class Record, class Member>
struct MemberPointer<Member Record::*> {
  using RecordType = Record;
};

template <auto member>
consteval std::string_view keyOf() {
  using Record = typename MemberPointer<decltype(member)>::RecordType;
  std::string_view key;
  std::apply(
      [&](const auto&... field) {
        auto match = [&](const auto& candidate) {
          if constexpr (std::is_same_v<decltype(candidate.member), decltype(member)>) {
            if (candidate.member == member) key = candidate.key;
          }
        };
        (match(field), ...);
      },
      JsonRecord<Record>::fields);
  if (key.empty()) throw "the field has no declared key";
  return key;
}
}  // namespace json_record_internal

// The key that its record declares for a field, for a writer that streams a
// record from elsewhere: jsonKey<&IndexData::TermIndex> is "term_index".
template <auto member>
inline constexpr std::string_view jsonKey = json_record_internal::keyOf<member>();

}  // namespace quillrank
