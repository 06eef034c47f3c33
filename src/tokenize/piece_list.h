// The pieces that punctuation splitting cuts from a field. A piece is a byte
// range of one text that the pieces are written into (the token list's own
// text), so splitting a whole document allocates per call, never per piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillrank {

struct PieceRange {
  std::size_t offset;
  std::size_t length;
};

struct PieceList {
  // Where the bytes of the pieces are written; outlives the list. Bytes stay
  // in it after their piece is dropped: only the ranges say what is a piece.
  std::string& text;
  // Non-empty, in text order and disjoint: each begins at or after the end of
  // the one before.
  std::vector<PieceRange> ranges;

  std::size_t size() const { return ranges.size(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text).substr(ranges[i].offset, ranges[i].length);
  }
  // Writes `bytes` to the end of the text and adds them as the last piece.
  void append(std::string_view bytes) {
    ranges.push_back({text.size(), bytes.size()});
    text.append(bytes);
  }
};

}  // namespace quillrank
