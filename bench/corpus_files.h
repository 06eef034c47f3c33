// The files of a benchmark corpus, as bench/make_corpus.py writes them:
// docs.tsv holds one document per line, its id, a tab and its text;
// queries.jsonl one JSON object per line whose "q" member is a query.
#pragma once

#include <string>
#include <vector>

namespace quillrank::bench {

struct Document {
  std::string id;
  std::string text;
};

// The whole file; a file that cannot be read ends the program (status 2).
std::string readWhole(const std::string& path);
// Lines without a tab are skipped.
std::vector<Document> readDocuments(const std::string& path);
std::vector<std::string> readQueries(const std::string& path);

}  // namespace quillrank::bench
