#include "corpus_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace quillrank::bench {
namespace {

// Picks one to four bytes by the code point's range. For example, 0xE9 is under 0x800, so it
// becomes 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The JSON string that starts at text[at] (its opening quote), decoded.
std::string decodeJsonString(std::string_view text, size_t at) {
  std::string out;
  // Stops at the first quote not preceded by a backslash, or at the end of the text. A backslash
  // that is the last byte is copied as it stands.
  for (++at; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      out += text[at];
      continue;
    }
    char escape = text[++at];
    switch (escape) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned codePoint = std::strtoul(std::string(text.substr(at + 1, 4)).c_str(), nullptr, 16);
        at += 4;
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && text.substr(at + 1, 2) == "\\u") {
          unsigned low = std::strtoul(std::string(text.substr(at + 3, 4)).c_str(), nullptr, 16);
          codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
          at += 6;
        }
        appendUtf8(out, codePoint);
        break;
      }
      // Escapes not listed above, such as \" or \\, yield the escaped byte itself.
      default: out += escape;
    }
  }
  return out;
}

}  // namespace

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Document> readDocuments(const std::string& path) {
  std::string all = readWhole(path);
  std::vector<Document> documents;
  std::string_view rest(all);
  while (!rest.empty()) {
    // On the last line find returns npos, and min clamps it to the remaining size, so a file need
    // not end with a newline.
    size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    // end + 1 also drops the newline; the min keeps remove_prefix in range on a last line that has
    // no newline.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    // Only the first tab splits the line; later tabs stay in the text, and so does a '\r' before
    // the newline.
    documents.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
  }
  return documents;
}

// The "q" member of every line of a queries.jsonl file.
std::vector<std::string> readQueries(const std::string& path) {
  std::istringstream lines(readWhole(path));
  std::vector<std::string> queries;
  std::string line;
  while (std::getline(lines, line)) {
    size_t key = line.find("\"q\"");
    if (key == std::string::npos) continue;
    // The value's opening quote is the first quote after the colon that follows "q". If there is
    // no colon, both finds yield npos and the line adds nothing.
    size_t quote = line.find('"', line.find(':', key + 3));
    if (quote != std::string::npos) queries.push_back(decodeJsonString(line, quote));
  }
  return queries;
}

}  // namespace quillrank::bench
