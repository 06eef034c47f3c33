// What the fuzzers share: a check that stops the run with a message (so that
// libFuzzer keeps the input), an independent reading of well-formed UTF-8,
// and a scratch folder on a fast file system.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when
// the byte there begins none: the ranges of the Unicode Standard's table of
// well-formed byte sequences, written out byte by byte.
inline std::size_t wellFormedLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) -> unsigned {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0x100;
  };
  auto in = [](unsigned value, unsigned low, unsigned high) {
    return value >= low && value <= high;
  };
  unsigned lead = byte(0);
  if (lead <= 0x7F) return 1;
  if (in(lead, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
  unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
  unsigned high = lead == 0xED ? 0x9F : 0xBF;
  if (in(lead, 0xE0, 0xEF)) return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
  low = lead == 0xF0 ? 0x90 : 0x80;
  high = lead == 0xF4 ? 0x8F : 0xBF;
  if (in(lead, 0xF0, 0xF4)) {
    return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

inline bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = wellFormedLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// `text` with each byte that begins no well-formed sequence replaced by
// U+FFFD, as a text comes back after a JSON write and read.
inline std::string replaceInvalidUtf8(std::string_view text) {
  std::string valid;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = wellFormedLength(text, at);
    if (length == 0) {
      valid += "\xEF\xBF\xBD";
      at += 1;
    } else {
      valid.append(text.substr(at, length));
      at += length;
    }
  }
  return valid;
}

// The folder for the files of this fuzzer process, made on first use and
// removed at exit; in memory where the machine has /dev/shm, since saves
// sync their files, which a disk makes slow.
inline const std::string& scratchFolder() {
  // Never destroyed: the removal at exit runs after static destructors.
  static const std::string* folder = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    auto* pattern = new std::string(std::string(base) + "/quillrank-fuzz-XXXXXX");
    FUZZ_CHECK(mkdtemp(pattern->data()) != nullptr);
    std::atexit([] { std::filesystem::remove_all(scratchFolder()); });
    return pattern;
  }();
  return *folder;
}

}  // namespace fuzz
