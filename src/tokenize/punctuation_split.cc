// Cutting one field of a lower-cased text at punctuation: the smart
// tokenizer's rules for contractions, structural characters, dots and
// one-byte pieces.
#include <array>
#include <cstddef>
#include <cstring>

#include "tokenize/code_points.h"
#include "tokenize/smart_tokenizer.h"
#include "tokenize/trim.h"
#include "text/unicode_tables.h"

namespace quillrank {
namespace {

constexpr std::array<bool, 256> kStructural = [] {
  std::array<bool, 256> table{};
  for (char character : structuralPunctuation) table[static_cast<unsigned char>(character)] = true;
  return table;
}();

// Structural characters are ASCII, and an ASCII byte is never part of a
// longer UTF-8 sequence, so a field is cut byte by byte without decoding.
bool isStructural(char byte) { return kStructural[static_cast<unsigned char>(byte)]; }

// The dot stage for one trimmed piece of the structural split: a likely
// decimal or a piece without dots stays whole; any other piece is cut at
// every dot, and each edge-trimmed part that is left becomes a piece.
void addDotStagePieces(std::string_view piece, PieceList& pieces) {
  std::size_t pieceOffset = pieces.text.size();
  pieces.text.append(piece);
  auto add = [&](std::string_view part) {
    pieces.ranges.push_back({pieceOffset + (part.data() - piece.data()), part.size()});
  };
  if (piece.find('.') == std::string_view::npos || SmartTokenizer::isLikelyDecimal(piece)) {
    add(piece);
    return;
  }
  std::size_t partStart = 0;
  while (true) {
    std::size_t dot = piece.find('.', partStart);
    std::string_view part = edgeTrim(piece.substr(partStart, dot - partStart));
    if (!part.empty()) add(part);
    if (dot == std::string_view::npos) return;
    partStart = dot + 1;
  }
}

// A run of the field between structural characters (the piece being read);
// an empty run is what a structural character meets when nothing precedes it.
void endPiece(std::string_view run, PieceList& pieces) {
  std::string_view trimmed = edgeTrimKeepingDots(run);
  if (!trimmed.empty()) addDotStagePieces(trimmed, pieces);
}

}  // namespace

void SmartTokenizer::splitOnPunctuation(std::string_view field, PieceList& pieces) {
  pieces.ranges.clear();
  if (isLikelyContraction(field)) {
    pieces.append(field);
    return;
  }
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (!isStructural(field[i])) continue;
    endPiece(field.substr(runStart, i - runStart), pieces);
    runStart = i + 1;
  }
  endPiece(field.substr(runStart), pieces);
  mergeAdjacentLetters(pieces);
}

bool SmartTokenizer::isLikelyContraction(std::string_view field) {
  // Every pattern holds an apostrophe: most fields are done after one scan.
  if (field.find('\'') == std::string_view::npos) return false;
  for (std::string_view pattern : contractionPatterns) {
    if (field.find(pattern) != std::string_view::npos) return true;
  }
  return false;
}

bool SmartTokenizer::isLikelyDecimal(std::string_view token) {
  std::size_t dot = token.find('.');
  if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos) {
    return false;
  }
  // The dot is a code point of its own in UTF-8, so skipping it reads the
  // code points of the token without its dot.
  bool anyDigit = false;
  for (std::size_t i = 0; i < token.size();) {
    if (i == dot) {
      ++i;
      continue;
    }
    DecodedCodePoint decoded = codePointAt(token, i);
    if (!unicode::isDecimalDigit(decoded.codePoint)) return false;
    anyDigit = true;
    i += decoded.length;
  }
  return anyDigit;
}

void SmartTokenizer::mergeAdjacentLetters(PieceList& pieces) {
  std::vector<PieceRange>& ranges = pieces.ranges;
  std::size_t count = ranges.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++kept) {
    // Pieces are non-empty: exactly one of the pair is one byte long.
    bool joins = i + 1 < count && (ranges[i].length == 1) != (ranges[i + 1].length == 1);
    if (!joins) {
      ranges[kept] = ranges[i];
      i += 1;
      continue;
    }
    // Move the second piece's bytes to follow the first directly. Only bytes
    // between the two and the second's own are overwritten, as pieces are
    // disjoint and in text order.
    PieceRange first = ranges[i];
    PieceRange second = ranges[i + 1];
    char* bytes = pieces.text.data();
    std::memmove(bytes + first.offset + first.length, bytes + second.offset, second.length);
    ranges[kept] = {first.offset, first.length + second.length};
    i += 2;
  }
  ranges.resize(kept);
}

}  // namespace quillrank
