// Folded comparison of member keys, one code point at a time and without
// building folded copies: it runs only for keys that matched no field exactly.
#include "json/key_fold.h"

#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace quillrank {
namespace {

class FoldedCodePoints {
 public:
  explicit FoldedCodePoints(std::string_view key)
      : at_(reinterpret_cast<const unsigned char*>(key.data())), end_(at_ + key.size()) {}

  bool done() const { return at_ == end_; }

  char32_t next() {
    DecodedCodePoint decoded = decodeUtf8(at_, end_);
    at_ += decoded.length;
    char32_t codePoint = decoded.codePoint;
    if (codePoint >= 0x80) return unicode::foldOrbitMinimum(codePoint);
    return codePoint >= 'a' && codePoint <= 'z' ? codePoint - ('a' - 'A') : codePoint;
  }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
};

}  // namespace

bool keysFoldAlike(std::string_view left, std::string_view right) {
  FoldedCodePoints leftFolded(left);
  FoldedCodePoints rightFolded(right);
  while (!leftFolded.done() && !rightFolded.done()) {
    if (leftFolded.next() != rightFolded.next()) return false;
  }
  return leftFolded.done() && rightFolded.done();
}

}  // namespace quillrank
