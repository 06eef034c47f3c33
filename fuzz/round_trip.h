// The promise of the JSON writer and reader together: a value that the
// library writes reads back as itself, both from the compact and from the
// indented text; its texts come back with each byte that begins no
// well-formed UTF-8 sequence replaced by U+FFFD, an empty list that the
// writer leaves out comes back absent, and every double keeps its bits.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "fuzz_support.h"
#include "json_values.h"
#include "json/reader.h"
#include "json/value_writer.h"

namespace fuzz {

// The text without the line breaks and spaces that the indented layout adds
// outside strings.
inline std::string withoutLayout(std::string_view indented) {
  std::string compact;
  bool inString = false;
  bool escaped = false;
  for (char byte : indented) {
    if (inString) {
      inString = escaped || byte != '"';
      escaped = !escaped && byte == '\\';
    } else if (byte == ' ' || byte == '\n') {
      continue;
    } else {
      inString = byte == '"';
    }
    compact += byte;
  }
  return compact;
}

// Makes absent each list that a record leaves out when it is empty.
template <class T>
void leaveOutEmptyMembers(T& value) {
  if constexpr (quillrank::IsJsonRecord<T>) {
    auto leaveOut = [](auto& member, bool omitWhenEmpty) {
      using Member = std::remove_reference_t<decltype(member)>;
      if constexpr (kIsOptional<Member>) {
        if (omitWhenEmpty && member && member->empty()) member.reset();
      } else if constexpr (kIsPackedList<Member>) {
        if (omitWhenEmpty && member.empty()) member.reset();
      }
    };
    std::apply(
        [&](const auto&... field) { (leaveOut(value.*(field.member), field.omitWhenEmpty), ...); },
        quillrank::JsonRecord<T>::fields);
  }
}

// Checks the promise for a value without NaN or infinite numbers.
template <class T>
void checkReadsBack(const T& value) {
  quillrank::Result<std::string> compact = quillrank::writeCompact(value);
  quillrank::Result<std::string> indented = quillrank::writeIndented(value, "", "  ");
  FUZZ_CHECK(compact.ok() && indented.ok());
  FUZZ_CHECK(withoutLayout(indented.value()) == compact.value());
  T expected = value;
  forEachText(expected, [](std::string& text) { text = replaceInvalidUtf8(text); });
  leaveOutEmptyMembers(expected);
  for (const std::string* text : {&compact.value(), &indented.value()}) {
    T read{};
    FUZZ_CHECK(quillrank::readJson(*text, read).ok());
    FUZZ_CHECK(sameValue(read, expected));
  }
}

}  // namespace fuzz
