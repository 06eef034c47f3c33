// Walks over values of the library's JSON kinds, driven by their C++ types
// as json/record.h spells them: equality to the last bit of every
// double, and a visit of every text.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "json/packed_list.h"
#include "json/record.h"
#include "json/value_writer.h"

namespace fuzz {

using quillrank::kIsOptional;
using quillrank::kIsPackedList;
using quillrank::kIsVector;

// Equal in every field, absent where the other is absent, and every double
// with the same bits (so -0 differs from 0), as packed lists compare.
template <class T>
bool sameValue(const T& left, const T& right) {
  if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<uint64_t>(left) == std::bit_cast<uint64_t>(right);
  } else if constexpr (kIsOptional<T>) {
    return left.has_value() == right.has_value() && (!left || sameValue(*left, *right));
  } else if constexpr (kIsVector<T>) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (!sameValue(left[i], right[i])) return false;
    }
    return true;
  } else if constexpr (quillrank::IsJsonRecord<T>) {
    return std::apply(
        [&](const auto&... field) {
          return (sameValue(left.*(field.member), right.*(field.member)) && ...);
        },
        quillrank::JsonRecord<T>::fields);
  } else {
    return left == right;
  }
}

// Calls visit(text) for every text in `value`, which may be const.
template <class T, class Visit>
void forEachText(T& value, Visit&& visit) {
  using Plain = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Plain, std::string>) {
    visit(value);
  } else if constexpr (kIsOptional<Plain>) {
    if (value) forEachText(*value, visit);
  } else if constexpr (kIsVector<Plain>) {
    for (auto& element : value) forEachText(element, visit);
  } else if constexpr (kIsPackedList<Plain>) {
    // Each element unpacked, visited and packed again.
    Plain visited = value.has_value() ? Plain(std::in_place) : Plain();
    for (const auto& unpacked : value) {
      typename Plain::value_type element(unpacked);
      forEachText(element, visit);
      visited.push_back(element);
    }
    if constexpr (!std::is_const_v<T>) value = std::move(visited);
  } else if constexpr (quillrank::IsJsonRecord<Plain>) {
    std::apply([&](const auto&... field) { (forEachText(value.*(field.member), visit), ...); },
               quillrank::JsonRecord<Plain>::fields);
  }
}

}  // namespace fuzz
