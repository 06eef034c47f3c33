// The tokenizer interface through which the index turns a document or a query
// into its ordered list of tokens, and that list.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillrank {

// An ordered list of non-empty tokens, repeats kept. Each token is a byte
// range of one text: either a text the list owns, or the text that was
// tokenized, which the list borrows (the caller then keeps that text alive
// and unchanged for as long as it uses the list). Ranges are kept as offsets,
// so moving the list never invalidates a token.
class TokenList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    Iterator(const TokenList* list, size_t position) : list_(list), position_(position) {}
    std::string_view operator*() const { return (*list_)[position_]; }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return position_ == other.position_; }

   private:
    const TokenList* list_;
    size_t position_;
  };

  size_t size() const { return ranges_.size(); }
  bool empty() const { return ranges_.empty(); }
  std::string_view operator[](size_t i) const {
    return std::string_view(base() + ranges_[i].offset, ranges_[i].length);
  }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, ranges_.size()); }

  // Building, for tokenizers. The tokens are ranges of `text`, borrowed.
  void borrow(std::string_view text) {
    borrowed_ = text;
    owns_ = false;
  }
  // The tokens are ranges of `text`, which the list keeps.
  void own(std::string text) {
    owned_ = std::move(text);
    owns_ = true;
  }
  // The owned text, to which a tokenizer may append assembled tokens.
  std::string& ownedText() { return owned_; }
  void reserve(size_t tokens) { ranges_.reserve(tokens); }
  void add(size_t offset, size_t length) {
    ranges_.push_back({offset, length});
  }

 private:
  struct Range {
    size_t offset;
    size_t length;
  };
  const char* base() const { return owns_ ? owned_.data() : borrowed_.data(); }

  std::vector<Range> ranges_;
  std::string_view borrowed_;
  std::string owned_;
  bool owns_ = false;
};

// Turns a text of any bytes into its tokens. Tokenize never fails, never
// changes the tokenizer, and may be called from several threads at once.
class Tokenizer {
 public:
  virtual ~Tokenizer() = default;
  virtual TokenList Tokenize(std::string_view text) const = 0;
};

}  // namespace quillrank
