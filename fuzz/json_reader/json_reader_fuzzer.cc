// Reads any bytes as JSON into both values the library reads: a saved index
// and a list of texts. The syntax check must agree with an independent
// reading of the grammar; every text read must be valid UTF-8; and what was
// read must write and read back as itself.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "persist/index_data.h"
#include "json/reader.h"
#include "json/syntax.h"
#include "round_trip.h"

namespace {

// The grammar the reader accepts, read by recursive descent: one RFC 8259
// value with only space, tab, line feed and carriage return around it, and
// at most 10000 arrays and objects open at once. The recursion is as deep as
// the nesting, which the fuzzer's main thread affords at that depth.
class Grammar {
 public:
  static bool accepts(std::string_view text) {
    Grammar grammar(text);
    grammar.space();
    if (!grammar.value(0)) return false;
    grammar.space();
    return grammar.at_ == text.size();
  }

 private:
  explicit Grammar(std::string_view text) : text_(text) {}

  int peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  bool eat(char byte) {
    if (peek() != static_cast<unsigned char>(byte)) return false;
    ++at_;
    return true;
  }
  bool isDigit() const { return peek() >= '0' && peek() <= '9'; }
  void space() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++at_;
  }
  bool word(std::string_view literal) {
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }
  bool digits() {
    std::size_t start = at_;
    while (isDigit()) ++at_;
    return at_ > start;
  }
  bool number() {
    eat('-');
    if (!eat('0') && !digits()) return false;
    if (eat('.') && !digits()) return false;
    if (eat('e') || eat('E')) {
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    return true;
  }
  bool string() {
    if (!eat('"')) return false;
    while (true) {
      int byte = peek();
      if (byte < 0x20) return false;  // the end of the text too
      ++at_;
      if (byte == '"') return true;
      if (byte != '\\') continue;
      int escape = peek();
      ++at_;
      if (escape == 'u') {
        for (int i = 0; i < 4; ++i, ++at_) {
          if (!std::isxdigit(peek())) return false;
        }
      } else if (escape <= 0 || std::strchr("\"\\/bfnrt", escape) == nullptr) {
        return false;
      }
    }
  }
  bool value(int depth) {
    int first = peek();
    if (first == '[' || first == '{') return container(depth, first == '{');
    if (first == '"') return string();
    if (first == 't') return word("true");
    if (first == 'f') return word("false");
    if (first == 'n') return word("null");
    return number();
  }
  bool container(int depth, bool object) {
    if (depth == quillrank::kMaxJsonDepth) return false;
    ++at_;
    space();
    char close = object ? '}' : ']';
    if (eat(close)) return true;
    while (true) {
      if (object) {
        if (!string()) return false;
        space();
        if (!eat(':')) return false;
        space();
      }
      if (!value(depth + 1)) return false;
      space();
      if (eat(close)) return true;
      if (!eat(',')) return false;
      space();
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool valid = Grammar::accepts(text);
  FUZZ_CHECK(quillrank::checkJsonSyntax(text).ok() == valid);

  quillrank::IndexData record;
  bool recordRead = quillrank::readJson(text, record).ok();
  std::optional<std::vector<std::string>> texts;
  bool textsRead = quillrank::readJson(text, texts).ok();
  FUZZ_CHECK(valid || (!recordRead && !textsRead));

  auto validText = [](const std::string& read) { FUZZ_CHECK(fuzz::isValidUtf8(read)); };
  if (recordRead) {
    fuzz::forEachText(record, validText);
    fuzz::checkReadsBack(record);
  }
  if (textsRead) {
    fuzz::forEachText(texts, validText);
    fuzz::checkReadsBack(texts);
  }
  return 0;
}
