// Token lengths count the bytes of the lower-cased UTF-8 text, not its
// characters: a one-byte token is a single ASCII character, while a single
// letter outside ASCII (two to four bytes) is long enough to be kept.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillrank {

inline constexpr std::size_t kMinTokenLength = 2;

// True for a piece long enough to become a token.
inline bool isLongEnough(std::string_view piece) { return piece.size() >= kMinTokenLength; }

}  // namespace quillrank
