// A list kept in one buffer, its elements one after another in a compact
// binary form: how a load holds the lists of a saved index between reading
// the file and taking them into the index. An element costs about the bytes
// its values need (a record of default values, an empty text or an empty
// list a byte or two) rather than a heap object of its own, so a file of
// millions of tiny elements costs no more memory per byte than one of a few
// large ones. Like every list of the data model it may be absent (null), and
// an absent list costs nothing either.
//
// The elements are read in order only: iterating unpacks each one into the
// iterator's own element, which the next step overwrites; a text, and a list
// nested in an element, is given as a view of the list's bytes (a copy of
// such a list has bytes of its own). Element types are the library's JSON
// kinds (json/record.h): texts, ints, doubles, bools, records,
// references to records and packed lists.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/varint.h"
#include "json/record.h"

namespace quillrank {

namespace packing {

// The bytes of a packed list: a buffer from the C allocator, which grows by
// doubling through realloc (a large one is moved by remapping its pages,
// not copied), as the buffer that a file is read into does.
class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::string_view bytes) { append(bytes); }
  Bytes(const Bytes& other) : Bytes(other.view()) {}
  Bytes& operator=(const Bytes& other) {
    if (this != &other) {
      clear();
      append(other.view());
    }
    return *this;
  }
  Bytes(Bytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  Bytes& operator=(Bytes&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~Bytes() { std::free(data_); }

  std::string_view view() const { return {data_, size_}; }
  void clear() { size_ = 0; }
  void push_back(char byte) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = byte;
  }
  void append(std::string_view bytes) {
    if (bytes.empty()) return;
    if (bytes.size() > capacity_ - size_) grow(size_ + bytes.size());
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

 private:
  void grow(std::size_t least) {
    std::size_t capacity = std::max({least, 2 * capacity_, std::size_t{16}});
    char* grown = static_cast<char*>(std::realloc(data_, capacity));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

template <class T>
void pack(Bytes& bytes, const T& value);
template <class T>
void unpack(const char*& at, T& value);

// What iterating a list gives for an element: a text as a view of the
// list's bytes, any other value as a value of its own.
template <class T>
struct Unpacked {
  using type = T;
};
template <>
struct Unpacked<std::string> {
  using type = std::string_view;
};

inline void appendVarint(Bytes& bytes, uint64_t value) {
  if (value < 0x80) {
    bytes.push_back(static_cast<char>(value));
    return;
  }
  uint8_t encoded[10];
  bytes.append({reinterpret_cast<const char*>(encoded), varint::write(encoded, value)});
}

template <class Unsigned = uint32_t>
Unsigned readVarint(const char*& at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(at);
  Unsigned value = varint::read<Unsigned>(bytes);
  at = reinterpret_cast<const char*>(bytes);
  return value;
}

// Whether a record field holds what it holds when no member reaches it: such
// fields are left out of the packed record.
template <class T>
bool isDefault(const T& value) {
  if constexpr (std::is_same_v<T, double>) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0;  // -0 is not the default
  } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, bool>) {
    return !value;
  } else if constexpr (kIsOptional<T> || kIsPackedList<T>) {
    return !value.has_value();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value.empty();
  } else {
    static_assert(IsJsonRecord<T>, "not a JSON kind of a packed element");
    return false;
  }
}

// Gives `value` the default of its kind, keeping the room of its texts and
// packed lists.
template <class T>
void resetToDefault(T& value) {
  if constexpr (kIsOptional<T> || kIsPackedList<T>) {
    value.reset();
  } else if constexpr (std::is_same_v<T, std::string>) {
    value.clear();
  } else if constexpr (IsJsonRecord<T>) {
    std::apply([&](const auto&... field) { (resetToDefault(value.*(field.member)), ...); },
               JsonRecord<T>::fields);
  } else {
    value = T();
  }
}

// A record: a mask of the fields that differ from their default, then those
// fields in declaration order.
template <class Record>
void packRecord(Bytes& bytes, const Record& record) {
  uint32_t mask = 0;
  uint32_t bit = 1;
  std::apply(
      [&](const auto&... field) {
        ((mask |= isDefault(record.*(field.member)) ? 0 : bit, bit <<= 1), ...);
      },
      JsonRecord<Record>::fields);
  appendVarint(bytes, mask);
  std::apply(
      [&](const auto&... field) {
        ((mask & 1 ? pack(bytes, record.*(field.member)) : void(), mask >>= 1), ...);
      },
      JsonRecord<Record>::fields);
}

template <class Record>
void unpackRecord(const char*& at, Record& record) {
  uint32_t mask = readVarint(at);
  auto unpackField = [&](auto& member) {
    if (mask & 1) {
      unpack(at, member);
    } else {
      resetToDefault(member);
    }
    mask >>= 1;
  };
  std::apply([&](const auto&... field) { (unpackField(record.*(field.member)), ...); },
             JsonRecord<Record>::fields);
}

}  // namespace packing

template <class Element>
class PackedList {
 public:
  // Steps through the elements, each unpacked into the iterator's own
  // element: a reference to it holds until the next step.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = typename packing::Unpacked<Element>::type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const { return element_; }
    pointer operator->() const { return &element_; }
    const_iterator& operator++() {
      at_ = next_;
      load();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const const_iterator& left, const const_iterator& right) {
      return left.at_ == right.at_;
    }

   private:
    friend class PackedList;
    const_iterator(const char* at, const char* end) : at_(at), next_(at), end_(end) { load(); }
    void load() {
      if (at_ == end_) return;
      next_ = at_;
      packing::unpack(next_, element_);
    }

    const char* at_ = nullptr;    // the element unpacked, or end_
    const char* next_ = nullptr;  // the element after it
    const char* end_ = nullptr;
    value_type element_{};
  };
  using value_type = Element;
  using iterator = const_iterator;

  // Absent or present as std::optional is: absent, as a list that no member
  // reaches, unless made with elements or std::in_place (present, empty).
  PackedList() = default;
  PackedList(std::nullopt_t) {}
  explicit PackedList(std::in_place_t) : present_(true) {}
  PackedList(std::initializer_list<Element> elements) : present_(true) {
    for (const Element& element : elements) push_back(element);
  }
  PackedList(const PackedList& other)
      : bytes_(other.bytes()), size_(other.size_), present_(other.present_) {}
  PackedList& operator=(const PackedList& other) {
    if (this != &other) {
      bytes_.clear();
      bytes_.append(other.bytes());
      viewing_ = false;
      size_ = other.size_;
      present_ = other.present_;
    }
    return *this;
  }
  PackedList(PackedList&&) noexcept = default;
  PackedList& operator=(PackedList&&) noexcept = default;

  bool has_value() const { return present_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Makes the list present and empty, or absent; either keeps the room of
  // its buffer for the elements to come.
  void emplace() {
    bytes_.clear();
    viewing_ = false;
    size_ = 0;
    present_ = true;
  }
  void reset() {
    emplace();
    present_ = false;
  }
  // Appends to a present list.
  void push_back(const Element& element) {
    if (viewing_) *this = PackedList(*this);
    packing::pack(bytes_, element);
    ++size_;
  }
  void swap(PackedList& other) noexcept { std::swap(*this, other); }
  const_iterator begin() const {
    std::string_view all = bytes();
    return const_iterator(all.data(), all.data() + all.size());
  }
  const_iterator end() const {
    std::string_view all = bytes();
    return const_iterator(all.data() + all.size(), all.data() + all.size());
  }

  // Both absent, or the same elements, to the last bit of every double.
  friend bool operator==(const PackedList& left, const PackedList& right) {
    return left.present_ == right.present_ && left.size_ == right.size_ &&
           left.bytes() == right.bytes();
  }

  // A list nested in an element: whether it is present, its length, its
  // size in bytes, its bytes.
  void packInto(packing::Bytes& into) const {
    packing::appendVarint(into, present_ ? 1 : 0);
    if (!present_) return;
    std::string_view all = bytes();
    packing::appendVarint(into, size_);
    packing::appendVarint(into, all.size());
    into.append(all);
  }
  // Unpacked, the list is a view of the bytes at `at`.
  void unpackFrom(const char*& at) {
    if (packing::readVarint(at) == 0) {
      reset();
      return;
    }
    present_ = true;
    size_ = static_cast<std::size_t>(packing::readVarint<uint64_t>(at));
    std::size_t length = static_cast<std::size_t>(packing::readVarint<uint64_t>(at));
    view_ = std::string_view(at, length);
    viewing_ = true;
    at += length;
  }

 private:
  std::string_view bytes() const { return viewing_ ? view_ : bytes_.view(); }

  packing::Bytes bytes_;  // the list's own bytes, unless it is a view
  std::string_view view_;
  bool viewing_ = false;
  std::size_t size_ = 0;
  bool present_ = false;
};

namespace packing {

// Texts by their length, ints as signed varints (small magnitudes take a
// byte), doubles by their bits, references to records behind a byte that
// tells whether they are there.
template <class T>
void pack(Bytes& bytes, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    appendVarint(bytes, value.size());
    bytes.append(value);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    appendVarint(bytes, varint::fromSigned(value));
  } else if constexpr (std::is_same_v<T, double>) {
    bytes.append({reinterpret_cast<const char*>(&value), sizeof value});
  } else if constexpr (std::is_same_v<T, bool>) {
    appendVarint(bytes, value ? 1 : 0);
  } else if constexpr (kIsOptional<T>) {
    static_assert(IsJsonRecord<typename T::value_type>,
                  "a reference to a record; a list in an element is a PackedList");
    appendVarint(bytes, value.has_value() ? 1 : 0);
    if (value) packRecord(bytes, *value);
  } else if constexpr (kIsPackedList<T>) {
    value.packInto(bytes);
  } else {
    static_assert(IsJsonRecord<T>, "not a JSON kind of a packed element");
    packRecord(bytes, value);
  }
}

template <class T>
void unpack(const char*& at, T& value) {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    std::size_t size = static_cast<std::size_t>(readVarint<uint64_t>(at));
    if constexpr (std::is_same_v<T, std::string>) {
      value.assign(at, size);
    } else {
      value = T(at, size);
    }
    at += size;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    value = varint::toSigned(readVarint(at));
  } else if constexpr (std::is_same_v<T, double>) {
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
  } else if constexpr (std::is_same_v<T, bool>) {
    value = readVarint(at) != 0;
  } else if constexpr (kIsOptional<T>) {
    if (readVarint(at) == 0) {
      value.reset();
      return;
    }
    if (!value) value.emplace();
    unpackRecord(at, *value);
  } else if constexpr (kIsPackedList<T>) {
    value.unpackFrom(at);
  } else {
    static_assert(IsJsonRecord<T>, "not a JSON kind of a packed element");
    unpackRecord(at, value);
  }
}

}  // namespace packing

}  // namespace quillrank
